#include "engine/prefs/sqlite_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <utility>

#include "engine/device/one_line.h"

namespace bg {
namespace {

// WAL with synchronous=FULL: every commit is on disk before COMMIT returns, and a kill or power
// loss at any point leaves either the old or the new state, never a torn file.
constexpr const char* kPragmas =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;";
// The value column has no declared type, so SQLite keeps integers and text apart as written.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kSelect = "SELECT key, value FROM prefs;";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value;";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1;";
// Short, so that another process holding the file never stalls a frame for long.
constexpr int kBusyTimeoutMs = 200;
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Codes that say the file itself is bad: not a database or damaged. Anything else at opening
// (no permission, a lock, a failing disk, a folder in its place) says the file could not be
// reached, which is no reason to give up the values in it.
bool MeansCorrupt(int rc) {
  return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// Once the file was read and passed its integrity check, these say its tables are not ours (a
// foreign schema): unusable, but kept aside like a damaged file.
bool MeansForeignSchema(int rc) {
  return (rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_MISMATCH;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// A folder, pipe or device in the file's place: SQLite would fail on it or, for a pipe, wait
// forever.
bool ExistsAsNonRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

int Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc;
}

int QuickCheck(sqlite3* db, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string_view verdict = text ? text : "";
    rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    if (rc != SQLITE_OK) error = "integrity check: " + std::string(verdict);
  } else {
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

}  // namespace

SqlitePrefs::SqlitePrefs(const std::string& dataFolder, LogFn log)
    : path_(dataFolder + "/" + kFileName), log_(std::move(log)) {
  if (!log_) log_ = [](std::string_view) {};
  Open();
}

SqlitePrefs::~SqlitePrefs() {
  Save();
  Close();
}

const SqlitePrefs::Entry* SqlitePrefs::Find(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return nullptr;
  return &it->second;
}

int SqlitePrefs::GetInt(std::string_view key) const {
  const Entry* entry = Find(key);
  const int* value = entry ? std::get_if<int>(&entry->value) : nullptr;
  return value ? *value : 0;
}

std::string SqlitePrefs::GetString(std::string_view key) const {
  const Entry* entry = Find(key);
  const std::string* value = entry ? std::get_if<std::string>(&entry->value) : nullptr;
  return value ? *value : std::string();
}

bool SqlitePrefs::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

void SqlitePrefs::SetInt(std::string_view key, int value) {
  Store(key, value);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    auto* current = std::get_if<std::string>(&it->second.value);
    if (current && it->second.present && *current == value) return;
    if (current) {
      // Reuses the string's buffer: rewriting a text key allocates nothing.
      current->assign(value);
      it->second.present = true;
      MarkDirty(it->second);
      return;
    }
  }
  Store(key, std::string(value));
}

void SqlitePrefs::Store(std::string_view key, Value value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(value)}).first;
  } else if (it->second.present && it->second.value == value) {
    // Some keys are rewritten every physics step with the same value.
    return;
  } else {
    it->second.value = std::move(value);
    it->second.present = true;
  }
  MarkDirty(it->second);
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return;
  it->second.present = false;
  MarkDirty(it->second);
}

void SqlitePrefs::MarkDirty(Entry& entry) {
  if (entry.dirty) return;
  entry.dirty = true;
  ++dirtyCount_;
}

void SqlitePrefs::Save() {
  if (Flush()) flushScheduled_ = false;
}

void SqlitePrefs::Update(double nowSeconds) {
  if (!dirty()) {
    flushScheduled_ = false;
    return;
  }
  if (!flushScheduled_) {
    flushScheduled_ = true;
    flushDueAt_ = nowSeconds + kFlushInterval;
  }
  // A clock that jumped backwards must not postpone the flush indefinitely.
  bool due = nowSeconds >= flushDueAt_ || nowSeconds < flushDueAt_ - kFlushInterval;
  if (!due) return;
  if (Flush()) {
    flushScheduled_ = false;
  } else {
    flushDueAt_ = nowSeconds + kFlushInterval;
  }
}

bool SqlitePrefs::Open() {
  if (ExistsAsNonRegularFile(path_)) {
    LogOnce("prefs: " + path_ + " is not a regular file; keeping preferences in memory");
    return false;
  }
  std::string error;
  bool fileRead = false;
  int rc = TryOpen(error, fileRead);
  if (rc == SQLITE_OK) return true;
  bool unusable = MeansCorrupt(rc) || (fileRead && MeansForeignSchema(rc));
  if (unusable && PathExists(path_)) {
    log_("prefs: cannot use " + path_ + " (" + error + "); starting with an empty store");
    MoveAside();
    rc = TryOpen(error, fileRead);
    if (rc == SQLITE_OK) return true;
  }
  LogOnce("prefs: cannot open " + path_ + " (" + error + "); keeping preferences in memory");
  return false;
}

int SqlitePrefs::TryOpen(std::string& error, bool& fileRead) {
  Close();
  fileRead = false;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    rc = QuickCheck(db_, error);
    fileRead = rc == SQLITE_OK;
  } else {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  // Everything that could reject the file runs before the journal mode is changed, so that a
  // rejected file is moved aside exactly as it was found.
  if (rc == SQLITE_OK) rc = Exec(db_, kSchema, error);
  if (rc == SQLITE_OK && (rc = Prepare()) != SQLITE_OK) error = sqlite3_errmsg(db_);
  if (rc == SQLITE_OK) rc = LoadRows(error);
  if (rc == SQLITE_OK) rc = Exec(db_, kPragmas, error);
  if (rc != SQLITE_OK) Close();
  return rc;
}

int SqlitePrefs::Prepare() {
  int rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kErase, -1, &erase_, nullptr);
  return rc;
}

// Rows of keys changed in memory meanwhile are skipped: memory is newer than the file.
int SqlitePrefs::LoadRows(std::string& error) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
    LoadRow(select);
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc != SQLITE_OK) error = sqlite3_errmsg(db_);
  sqlite3_finalize(select);
  return rc;
}

void SqlitePrefs::LoadRow(sqlite3_stmt* row) {
  std::string_view key = ColumnText(row, 0);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.dirty) return;
  Value value;
  int type = sqlite3_column_type(row, 1);
  sqlite3_int64 number = sqlite3_column_int64(row, 1);
  if (type == SQLITE_INTEGER && number >= std::numeric_limits<int>::min() &&
      number <= std::numeric_limits<int>::max()) {
    value = static_cast<int>(number);
  } else if (type == SQLITE_TEXT) {
    value = std::string(ColumnText(row, 1));
  } else {
    log_("prefs: ignoring key \"" + OneLine(key) + "\" in " + path_ +
         ": value is neither a 32-bit integer nor text");
    return;
  }
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), Entry{std::move(value)});
  } else {
    it->second.value = std::move(value);
    it->second.present = true;
  }
}

// Keeps the bad file (and its journal) for inspection under the first free "corrupt-N" name.
void SqlitePrefs::MoveAside() {
  Close();
  std::string target;
  for (int n = 1;; ++n) {
    target = path_ + ".corrupt-" + std::to_string(n);
    if (!PathExists(target)) break;
  }
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    log_("prefs: could not move " + path_ + " aside to " + target);
    return;
  }
  for (const char* suffix : kCompanionSuffixes) {
    std::string companion = path_ + suffix;
    if (PathExists(companion)) std::rename(companion.c_str(), (target + suffix).c_str());
  }
  log_("prefs: moved the unreadable store to " + target);
}

void SqlitePrefs::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqlitePrefs::Flush() {
  if (!dirty()) return true;
  if (!db_ && !Open()) return false;
  std::string error;
  int rc = WriteDirty(error);
  if (rc == SQLITE_OK) {
    ClearDirty();
    ++flushCount_;
    lastError_.clear();
    return true;
  }
  LogOnce("prefs: saving to " + path_ + " failed (" + error + "); will retry");
  if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
    // Memory holds every value, so a fresh file loses nothing.
    MoveAside();
    Open();
    MarkAllDirty();
  }
  return false;
}

int SqlitePrefs::WriteDirty(std::string& error) {
  int rc = Exec(db_, "BEGIN IMMEDIATE;", error);
  for (auto it = entries_.begin(); rc == SQLITE_OK && it != entries_.end(); ++it) {
    if (it->second.dirty) rc = WriteEntry(it->first, it->second);
  }
  if (rc != SQLITE_OK && error.empty()) error = sqlite3_errmsg(db_);
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT;", error);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
    std::string ignored;
    Exec(db_, "ROLLBACK;", ignored);
  }
  return rc;
}

int SqlitePrefs::WriteEntry(const std::string& key, const Entry& entry) {
  sqlite3_stmt* stmt = entry.present ? upsert_ : erase_;
  int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (rc == SQLITE_OK && entry.present) {
    if (const int* number = std::get_if<int>(&entry.value)) {
      rc = sqlite3_bind_int(stmt, 2, *number);
    } else {
      const auto& text = std::get<std::string>(entry.value);
      rc = sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

void SqlitePrefs::ClearDirty() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    it->second.dirty = false;
    it = it->second.present ? std::next(it) : entries_.erase(it);
  }
  dirtyCount_ = 0;
}

void SqlitePrefs::MarkAllDirty() {
  for (auto& [key, entry] : entries_)
    MarkDirty(entry);
}

void SqlitePrefs::LogOnce(const std::string& message) {
  if (message == lastError_) return;
  lastError_ = message;
  log_(message);
}

}  // namespace bg
