// The preference store on SQLite: an in-memory map in front of a write-behind database file.
#pragma once

#include <sys/types.h>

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
// logged, renamed to "prefs.sqlite.corrupt-N" and replaced by an empty one.
//
// A file that exists but cannot be read at start (locked by another process past
// Options::startWaitSeconds, no permission, a folder or pipe in its place) is never written in
// this run: the game runs from defaults in memory, which must not replace the values it could
// not read. The store says so in one line, notSavingBecause() gives the reason, and dirty() stays
// true after Save(). Only a file that was missing at start may be created later.
//
// Before each flush (and at every Save, even with nothing changed) the file is checked to still
// be the one opened: deleted, replaced or overwritten by another program, it is set aside if
// anything is in its place and every value in memory goes to a fresh file, with one log line.
// Main thread only.
class SqlitePrefs : public Prefs {
 public:
  using LogFn = std::function<void(std::string_view)>;
  static constexpr double kFlushInterval = 1.0;  // seconds between two flushes, at least
  static constexpr const char* kFileName = "prefs.sqlite";

  struct Options {
    // How long a store another process holds locked at start is waited for, retrying the read.
    double startWaitSeconds = 1.0;
  };

  SqlitePrefs(const std::string& dataFolder, LogFn log);
  SqlitePrefs(const std::string& dataFolder, LogFn log, Options options);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int GetInt(std::string_view key) const override;
  std::string GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  bool HoldsText(std::string_view key) const override;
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
  // Empty while changes can be saved; otherwise why nothing is written in this run (the file
  // could not be read at start), in a few words for the player.
  const std::string& notSavingBecause() const { return notSaving_; }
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

  struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
  };
  // What TryOpen got to.
  struct Reached {
    bool fileRead = false;    // opened and passed its integrity check (later errors: content)
    bool rowsLoaded = false;  // every row is in memory
  };

  void OpenAtStart(double waitSeconds);
  bool Open();
  int OpenOrSetAside(std::string& error, Reached& reached, int busyTimeoutMs);
  int TryOpen(std::string& error, Reached& reached, int busyTimeoutMs = kBusyTimeoutMs);
  int Prepare();
  int LoadRows(std::string& error);
  void LoadRow(sqlite3_stmt* row);
  // Renames the file (and its journals when `withJournals`) to the first free "corrupt-N" name;
  // that name, or "" when it could not be moved.
  std::string MoveAside(bool withJournals);
  void Close();
  // Why the file in place is no longer the one opened ("was deleted", ...), or null.
  const char* LostFile() const;
  // Sets aside whatever is in place, with one line saying `what` happened, and opens a fresh
  // file that every value in memory is written to at the next flush.
  void StartFresh(const std::string& what);
  bool Flush(bool verifyFile);
  int WriteDirty(std::string& error);
  int WriteEntry(const std::string& key, const Entry& entry);
  void ClearDirty();
  void MarkAllDirty();
  void LogOnce(const std::string& message);

  static constexpr int kBusyTimeoutMs = 200;

  std::string path_;
  LogFn log_;
  FileId fileId_;
  std::string notSaving_;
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
