#include "engine/prefs/sqlite_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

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
// The first 16 bytes of every SQLite database file.
constexpr char kHeader[16] = "SQLite format 3";
// The journals of our own connection (the store runs in WAL mode), and a rollback journal, which
// only a file that is not ours can leave behind.
const char* const kWalSuffixes[] = {"-wal", "-shm"};
constexpr const char* kRollbackSuffix = "-journal";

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
    : SqlitePrefs(dataFolder, std::move(log), Options{}) {}

SqlitePrefs::SqlitePrefs(const std::string& dataFolder, LogFn log, Options options)
    : path_(dataFolder + "/" + kFileName), log_(std::move(log)) {
  if (!log_) log_ = [](std::string_view) {};
  OpenAtStart(options.startWaitSeconds);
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

bool SqlitePrefs::HoldsText(std::string_view key) const {
  const Entry* entry = Find(key);
  return entry && std::holds_alternative<std::string>(entry->value);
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
  if (Flush(true)) flushScheduled_ = false;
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
  if (Flush(false)) {
    flushScheduled_ = false;
  } else {
    flushDueAt_ = nowSeconds + kFlushInterval;
  }
}

// A store that exists but cannot be read now is waited for a while (another process may hold it
// locked for a moment); if it stays out of reach, this run must not write over it.
void SqlitePrefs::OpenAtStart(double waitSeconds) {
  if (ExistsAsNonRegularFile(path_)) {
    notSaving_ = "the save file is not a regular file";
    LogOnce("prefs: " + path_ +
            " is not a regular file; keeping preferences in memory and saving nothing in this run");
    return;
  }
  const bool existed = PathExists(path_);
  const double waitMs = std::clamp(waitSeconds * 1000.0, 0.0, 3600e3);
  std::string error;
  Reached reached;
  const int rc = OpenOrSetAside(error, reached, std::max(kBusyTimeoutMs, static_cast<int>(waitMs)));
  if (rc == SQLITE_OK) return;
  if (existed && !reached.rowsLoaded && PathExists(path_)) {
    const bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    notSaving_ = locked ? "the save file is in use by another program"
                        : "the save file could not be read (" + error + ")";
    LogOnce("prefs: cannot read " + path_ + " (" + error +
            "); keeping preferences in memory and saving nothing in this run, so that the stored "
            "values stay as they are");
    return;
  }
  LogOnce("prefs: cannot open " + path_ + " (" + error + "); keeping preferences in memory");
}

// Later opens: a file missing at start that can be created now (or that appeared meanwhile).
bool SqlitePrefs::Open() {
  if (ExistsAsNonRegularFile(path_)) {
    LogOnce("prefs: " + path_ + " is not a regular file; keeping preferences in memory");
    return false;
  }
  std::string error;
  Reached reached;
  if (OpenOrSetAside(error, reached, kBusyTimeoutMs) == SQLITE_OK) return true;
  LogOnce("prefs: cannot open " + path_ + " (" + error + "); keeping preferences in memory");
  return false;
}

// A file that is damaged or holds tables that are not ours is moved aside for an empty one.
int SqlitePrefs::OpenOrSetAside(std::string& error, Reached& reached, int busyTimeoutMs) {
  const int rc = TryOpen(error, reached, busyTimeoutMs);
  const bool unusable = MeansCorrupt(rc) || (reached.fileRead && MeansForeignSchema(rc));
  if (rc == SQLITE_OK || !unusable || !PathExists(path_)) return rc;
  log_("prefs: cannot use " + path_ + " (" + error + "); starting with an empty store");
  const std::string aside = MoveAside(true);
  if (!aside.empty()) log_("prefs: moved the unreadable store to " + aside);
  return TryOpen(error, reached);
}

int SqlitePrefs::TryOpen(std::string& error, Reached& reached, int busyTimeoutMs) {
  Close();
  reached = {};
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    // Retrying a locked file for busyTimeoutMs; short after the start, so that another process
    // holding the file never stalls a frame for long.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    rc = QuickCheck(db_, error);
    reached.fileRead = rc == SQLITE_OK;
  } else {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  // Everything that could reject the file runs before the journal mode is changed, so that a
  // rejected file is moved aside exactly as it was found.
  if (rc == SQLITE_OK) rc = Exec(db_, kSchema, error);
  if (rc == SQLITE_OK && (rc = Prepare()) != SQLITE_OK) error = sqlite3_errmsg(db_);
  if (rc == SQLITE_OK) rc = LoadRows(error);
  reached.rowsLoaded = reached.fileRead && rc == SQLITE_OK;
  if (rc == SQLITE_OK) rc = Exec(db_, kPragmas, error);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  struct stat st {};
  if (rc == SQLITE_OK && stat(path_.c_str(), &st) == 0) fileId_ = {st.st_dev, st.st_ino};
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

// Keeps a bad file for inspection under the first free "corrupt-N" name.
std::string SqlitePrefs::MoveAside(bool withWal) {
  Close();
  std::string target;
  for (int n = 1;; ++n) {
    target = path_ + ".corrupt-" + std::to_string(n);
    if (!PathExists(target)) break;
  }
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    log_("prefs: could not move " + path_ + " aside to " + target);
    return "";
  }
  std::vector<const char*> suffixes = {kRollbackSuffix};
  if (withWal) suffixes.insert(suffixes.end(), std::begin(kWalSuffixes), std::end(kWalSuffixes));
  for (const char* suffix : suffixes) {
    std::string companion = path_ + suffix;
    if (PathExists(companion)) std::rename(companion.c_str(), (target + suffix).c_str());
  }
  return target;
}

void SqlitePrefs::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

const char* SqlitePrefs::LostFile() const {
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0) return errno == ENOENT ? "was deleted" : nullptr;
  if (st.st_dev != fileId_.device || st.st_ino != fileId_.inode) return "was replaced";
  // Read through SQLite's own handle: closing a second descriptor of the file would drop the
  // locks SQLite holds on it.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return nullptr;
  char header[sizeof kHeader] = {};
  const int rc = file->pMethods->xRead(file, header, sizeof header, 0);
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return nullptr;  // the write will say
  return std::memcmp(header, kHeader, sizeof header) == 0 ? nullptr : "was overwritten";
}

void SqlitePrefs::StartFresh(const std::string& what) {
  // The old connection must not copy its journal into whatever is in place now, and its journal
  // files must not be replayed into the fresh file.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Close();
  for (const char* suffix : kWalSuffixes)
    unlink((path_ + suffix).c_str());
  const std::string aside = PathExists(path_) ? MoveAside(false) : "";
  log_("prefs: " + path_ + " " + what + (aside.empty() ? "" : " (set aside as " + aside + ")") +
       "; writing every preference to a fresh store");
  MarkAllDirty();
  std::string error;
  Reached reached;
  TryOpen(error, reached);  // if this fails, the flush tries again and says why
}

// `evenIfClean`: check that the file is still ours although nothing changed (a Save at a scene
// change or at exit), so that a store deleted meanwhile is written again.
bool SqlitePrefs::Flush(bool evenIfClean) {
  if (!notSaving_.empty()) return !dirty();
  if (db_ && (dirty() || evenIfClean)) {
    if (const char* lost = LostFile())
      StartFresh(std::string(lost) + " by another program during the run");
  }
  if (!dirty()) return true;
  if (!db_ && !Open()) return false;
  std::string error;
  int rc = WriteDirty(error);
  if (MeansCorrupt(rc)) {
    // Memory holds every value, so a fresh file loses nothing.
    StartFresh("is damaged (" + error + ")");
    if (db_) rc = WriteDirty(error);
  }
  if (rc == SQLITE_OK) {
    ClearDirty();
    ++flushCount_;
    lastError_.clear();
    return true;
  }
  LogOnce("prefs: saving to " + path_ + " failed (" + error + "); will retry");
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
