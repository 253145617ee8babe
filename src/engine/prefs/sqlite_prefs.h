// The preference store on SQLite: an in-memory map in front of a write-behind database file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bg {

// Reads and writes touch only the map. Changed keys are written to "prefs.sqlite" in the data
// folder in one transaction, by Update() at most once per kFlushInterval, or by Save() at once.
// A file that is not a database, fails its integrity check or holds tables that are not ours is
// logged, renamed to "prefs.sqlite.corrupt-N" and replaced by an empty one. A file out of reach
// (no permission, locked, a folder in its place) is left alone: the store keeps working in memory
// and says so in one line; dirty() then stays true after Save().
// Main thread only.
class SqlitePrefs : public Prefs {
 public:
  using LogFn = std::function<void(std::string_view)>;
  static constexpr double kFlushInterval = 1.0;  // seconds between two flushes, at least
  static constexpr const char* kFileName = "prefs.sqlite";

  SqlitePrefs(const std::string& dataFolder, LogFn log);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int GetInt(std::string_view key) const override;
  std::string GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void Save() override;

  // Call every frame with a monotonic clock. A change is flushed kFlushInterval after the first
  // Update that sees it, so a burst of writes becomes one transaction and a kill loses at most
  // about the last second. A failed flush is retried kFlushInterval later.
  void Update(double nowSeconds);

  bool dirty() const { return dirtyCount_ > 0; }
  // Committed flush transactions since construction.
  int64_t flushCount() const { return flushCount_; }
  // False while the store runs from memory only (the file could not be opened or created).
  bool hasDatabase() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, std::string>;
  struct Entry {
    Value value;
    bool present = true;  // false: deleted, kept until the deletion is flushed
    bool dirty = false;
  };
  using Map = std::map<std::string, Entry, std::less<>>;

  const Entry* Find(std::string_view key) const;
  void Store(std::string_view key, Value value);
  void MarkDirty(Entry& entry);

  bool Open();
  // `fileRead`: the file was opened and passed its integrity check (later errors are its content).
  int TryOpen(std::string& error, bool& fileRead);
  int Prepare();
  int LoadRows(std::string& error);
  void LoadRow(sqlite3_stmt* row);
  void MoveAside();
  void Close();
  bool Flush();
  int WriteDirty(std::string& error);
  int WriteEntry(const std::string& key, const Entry& entry);
  void ClearDirty();
  void MarkAllDirty();
  void LogOnce(const std::string& message);

  std::string path_;
  LogFn log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  Map entries_;
  int dirtyCount_ = 0;
  int64_t flushCount_ = 0;
  bool flushScheduled_ = false;
  double flushDueAt_ = 0;
  std::string lastError_;  // suppresses repeating the same failure every second
};

}  // namespace bg
