/*
 * Checks a preference store against real SQLite files: what it keeps in memory, when it writes,
 * and what it does with a file it cannot use. Most tests follow one path: set values through the
 * store, let Update, Save or destruction write them, then reopen the store or look at the file
 * through a second connection. The fixture supplies a folder and a list of logged lines, so
 * several stores opened in one test share the same file. Time is passed to Update as a number,
 * which lets interval tests run without sleeping, while the kill tests fork a real child process.
 */
#include "engine/prefs/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
using test::AnyLineContains;
using test::TempFolder;

// A file that cannot be opened yields an empty string, so callers that compare contents check
// separately that the file exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// For failure messages: every line, also when there are none.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// The stream is a temporary, so it is flushed and closed before the function returns, and the
// bytes are in the file when a store opens it next.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A second, plain SQLite connection: what another process would see in the file.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  // Closing a connection rolls back its open transaction. Tests that drop a RawDb to end a lock
  // rely on this to discard the uncommitted update.
  ~RawDb() { sqlite3_close(db_); }
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // Returns -1 when the table cannot be queried: a failed prepare leaves the statement null,
  // stepping it does not give a row, and finalizing null does nothing. An expected count of 0
  // therefore also proves that the table exists.
  int Count(const std::string& table) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, ("SELECT count(*) FROM " + table).c_str(), -1, &stmt, nullptr);
    int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Seconds on a steady clock, so a change of the system time cannot shorten or stretch the flush
// interval. The starting point is arbitrary and only differences between two calls mean something.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class SqlitePrefsTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqlitePrefs> Open() {
    // The callback captures the fixture, which outlives the stores made inside a test body, so
    // lines logged during a store's destruction still land in the list. Each view is copied into a
    // string, since its text need not outlast the call.
    return std::make_unique<SqlitePrefs>(folder.path(),
                                         [this](std::string_view line) { log.emplace_back(line); });
  }
  std::string DbPath() const { return folder / "prefs.sqlite"; }
  bool Logged(const std::string& fragment) const { return AnyLineContains(log, fragment); }

  TempFolder folder;
  std::vector<std::string> log;
};

TEST_F(SqlitePrefsTest, MissingAndMismatchedKeysReadDefaultsBeforeAndAfterReopen) {
  auto prefs = Open();
  prefs->SetInt("number", 7);
  prefs->SetString("text", "7");  // text that looks like a number must stay text
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
    EXPECT_EQ(prefs->GetInt("absent"), 0);
    EXPECT_EQ(prefs->GetString("absent"), "");
    EXPECT_FALSE(prefs->HasKey("absent"));
    EXPECT_EQ(prefs->GetString("number"), "");
    EXPECT_EQ(prefs->GetInt("text"), 0);
    EXPECT_EQ(prefs->GetInt("number"), 7);
    EXPECT_EQ(prefs->GetString("text"), "7");
    EXPECT_TRUE(prefs->HasKey("number"));
    // The old store must be gone before the new one opens. Assigning Open() directly would
    // construct the new store first, and it would read the file before the old one's destructor
    // had written to it.
    prefs.reset();
    prefs = Open();
  }
  // Reading an absent key or a key of the other type is ordinary use and must not log anything.
  EXPECT_TRUE(log.empty());
}

TEST_F(SqlitePrefsTest, KeysAndValuesRoundTripThroughTheFile) {
  struct IntCase {
    std::string key;
    int value;
  };
  struct TextCase {
    std::string key;
    std::string value;
  };
  // The key with a zero byte needs its length spelled out: built from the literal alone, the
  // string would stop at "nul". The quotes, wildcards and SQL fragments check that keys are stored
  // as plain data and matched exactly.
  const std::vector<IntCase> ints = {
      {"money", 0},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"neg", -50},
      {"it's", 1},
      {"", 2},
      {"a\"b", 3},
      {"'; DROP TABLE prefs; --", 4},
      {"%_*?[", 5},
      {"ключ", 6},
      {std::string("nul\0key", 7), 7},
  };
  const std::vector<TextCase> texts = {
      {"skin0", "active"},
      {"empty", ""},
      {"quote", "it's \"quoted\"; DELETE FROM prefs;"},
      {"FCP_sc_paint", "#FF0000FF"},
      {"nul", std::string("a\0b", 3)},
      {"lines", "one\r\ntwo\n"},
  };
  {
    auto prefs = Open();
    for (const auto& c : ints)
      prefs->SetInt(c.key, c.value);
    for (const auto& c : texts)
      prefs->SetString(c.key, c.value);
    // The key is saved before it is deleted, so the row is already in the file and the deletion
    // has to reach the file too, not just cancel a pending write.
    prefs->SetInt("gone", 1);
    prefs->Save();
    prefs->DeleteKey("gone");
    // Both writes fall between two flushes, and the later type has to win.
    prefs->SetInt("retyped", 1);
    prefs->SetString("retyped", "now text");
  }
  auto prefs = Open();
  for (const auto& c : ints)
    EXPECT_EQ(prefs->GetInt(c.key), c.value) << c.key;
  for (const auto& c : texts)
    EXPECT_EQ(prefs->GetString(c.key), c.value) << c.key;
  EXPECT_FALSE(prefs->HasKey("gone"));
  EXPECT_EQ(prefs->GetString("retyped"), "now text");
  // The extra one is "retyped": 11 integers, 6 texts and that key make 18 rows. A leftover "gone"
  // row, or two keys merged into one, would change the count.
  EXPECT_EQ(RawDb(DbPath()).Count("prefs"), static_cast<int>(ints.size() + texts.size()) + 1);
}

TEST_F(SqlitePrefsTest, WritesCoalesceIntoOneTransactionPerSecond) {
  auto prefs = Open();
  prefs->SetInt("hora", 1);
  // The first Update that sees a change starts the interval. The change at 10.2 joins it without
  // restarting it, so both keys go out together at 11.0.
  prefs->Update(10.0);
  prefs->SetInt("minuto", 2);
  prefs->Update(10.2);
  prefs->Update(10.9);
  EXPECT_EQ(prefs->flushCount(), 0);
  // The count is 0 rather than -1, so opening the store has already created the table, before any
  // flush.
  EXPECT_EQ(RawDb(DbPath()).Count("prefs"), 0);

  prefs->Update(11.0);
  EXPECT_EQ(prefs->flushCount(), 1);
  EXPECT_FALSE(prefs->dirty());
  EXPECT_EQ(RawDb(DbPath()).Count("prefs"), 2);

  // Rewriting a value unchanged (the clock does so every physics step) is not a change.
  prefs->SetInt("hora", 1);
  EXPECT_FALSE(prefs->dirty());
  // With nothing changed, neither a long gap nor an explicit Save may count as a flush.
  prefs->Update(13.0);
  prefs->Save();
  EXPECT_EQ(prefs->flushCount(), 1);

  prefs->SetInt("hora", 2);
  // The interval runs from the Update that first sees the change, not from the last flush at 11.0.
  // At 14.4 only 0.9 s have passed, and at 14.5 the full second is reached.
  prefs->Update(13.5);
  prefs->Update(14.4);
  EXPECT_EQ(prefs->flushCount(), 1);
  prefs->Update(14.5);
  EXPECT_EQ(prefs->flushCount(), 2);
}

TEST_F(SqlitePrefsTest, SaveAndDestructionFlushAtOnce) {
  auto prefs = Open();
  prefs->SetInt("IdBike", 3);
  prefs->Save();
  EXPECT_EQ(prefs->flushCount(), 1);
  EXPECT_EQ(RawDb(DbPath()).Count("prefs"), 1);
  // No Save or Update follows this change, so the 4 can reach the file only through the
  // destructor.
  prefs->SetInt("IdBike", 4);
  prefs.reset();
  EXPECT_EQ(Open()->GetInt("IdBike"), 4);
}

// The child writes like the game does and is killed without warning; the parent reopens.
// A child process that writes "money" and then keeps writing. It reports through a pipe once
// the first write is done, so a kill timed from that report does not depend on how long the
// child took to start on a loaded machine.
pid_t StartWriter(const std::string& folder, bool saveEveryFrame) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  // The parent's branch, also taken when fork fails with -1. Closing the write end here matters:
  // if no child holds the other copy, read returns 0 at end of file instead of blocking for good.
  // KillAfter then rejects the pid of a failed fork.
  if (pid != 0) {
    close(ready[1]);
    char byte;
    while (read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(ready[0]);
    return pid;
  }
  close(ready[0]);
  // From here on this is the child, which never returns into the test runner: it loops until it is
  // killed, or leaves through _exit, which skips the exit handlers and stream buffers inherited
  // from the parent.
  SqlitePrefs prefs(folder, nullptr);
  prefs.SetInt("money", 4242);
  // Without this Save the report means only that the value is in memory, and the Update loop below
  // has to bring it to the file.
  if (saveEveryFrame) prefs.Save();
  const char byte = 1;
  if (write(ready[1], &byte, 1) != 1) _exit(1);
  for (int frame = 0;; ++frame) {
    if (saveEveryFrame) {
      prefs.SetInt("frame", frame);
      // The payload's length repeats the frame number, so a reader can tell whether both keys come
      // from the same Save. Frame 3005, for example, goes with 5 characters.
      prefs.SetString("payload", std::string(static_cast<size_t>(frame % 3000), 'x'));
      prefs.Save();
    } else {
      prefs.Update(Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

void KillAfter(pid_t pid, std::chrono::milliseconds delay) {
  // A fatal assertion leaves only this helper, not the calling test. It also keeps kill from being
  // called with -1, which would signal every process the user may signal.
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting reaps the child, so its locks and file handles are gone before the test reopens the
  // store. The status check then fails if the child had ended by itself instead of by the signal.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(SqlitePrefsTest, ValueWrittenOverASecondBeforeAKillSurvives) {
  // The child passes its first Update right after reporting, so its flush falls due about 1 s
  // later. The kill at 1.5 s leaves roughly half a second of slack.
  KillAfter(StartWriter(folder.path(), false), std::chrono::milliseconds(1500));
  EXPECT_EQ(Open()->GetInt("money"), 4242);
  EXPECT_TRUE(log.empty());
}

TEST_F(SqlitePrefsTest, KillDuringFlushesNeverCorruptsTheFile) {
  // All rounds share one folder, so each later child opens the file that the previous kill left
  // behind, and its frame counter starts again from 0.
  for (int delayMs : {50, 130, 270, 410}) {
    SCOPED_TRACE(delayMs);
    KillAfter(StartWriter(folder.path(), true), std::chrono::milliseconds(delayMs));
    auto prefs = Open();
    EXPECT_EQ(prefs->GetInt("money"), 4242);
    // Holds only if the two keys are written in one transaction. Split in two, a kill could leave
    // frame 12 beside a payload of 11 characters. If no frame was saved yet, both sides are 0.
    EXPECT_EQ(prefs->GetString("payload").size() % 3000,
              static_cast<size_t>(prefs->GetInt("frame") % 3000));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_FALSE(fs::exists(DbPath() + ".corrupt-1"));
  }
}

TEST_F(SqlitePrefsTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::string& path) { WriteBytes(path, std::string(5000, '\x9c')); }},
      {"truncated header", [](const std::string& path) { WriteBytes(path, "SQLite format 3"); }},
      {"foreign schema",
       [](const std::string& path) { RawDb(path).Exec("CREATE TABLE prefs(a INTEGER, b BLOB);"); }},
      {"damaged pages",
       [](const std::string& path) {
         {
           // The inner scope closes the store before its file is damaged, so nothing it still has
           // to write can land on top of the damage.
           SqlitePrefs filled(fs::path(path).parent_path(), nullptr);
           for (int i = 0; i < 300; ++i)
             filled.SetString("k" + std::to_string(i), std::string(200, 'v'));
         }
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         // Leaves the start of the file intact, so it still looks like a database when opened.
         // With 4096-byte pages the overwritten bytes, 4196 to 10195, lie in the second and third
         // pages.
         file.seekp(4096 + 100);
         file << std::string(6000, '\xff');
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    fs::remove(DbPath());
    c.make(DbPath());
    std::string before = fs::is_regular_file(DbPath()) ? ReadBytes(DbPath()) : "";
    auto prefs = Open();
    // The cases share one folder and earlier files set aside stay there, so the suffix rises by
    // one with each case, from 1 to 4.
    std::string aside = DbPath() + ".corrupt-" + std::to_string(++n);
    EXPECT_TRUE(Logged(DbPath())) << "log names the file";
    EXPECT_TRUE(Logged(aside));
    ASSERT_TRUE(fs::exists(aside));
    if (!before.empty()) {
      EXPECT_TRUE(ReadBytes(aside) == before) << "moved aside unchanged";
    }
    // The damaged file did hold "k0", so this also shows that no rows are salvaged from a file
    // that was set aside.
    EXPECT_FALSE(prefs->HasKey("k0"));
    // Writing and reopening proves that the replacement is a working store, and a value that
    // differs per case cannot be mistaken for one left by an earlier case.
    prefs->SetInt("money", n);
    prefs.reset();
    EXPECT_EQ(Open()->GetInt("money"), n);
  }
}

void FillWithMoney7(const std::string& path) {
  RawDb(path).Exec(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
      "INSERT INTO prefs VALUES('money', 7);");
}

// Unreadable is not corrupt: a store that cannot be reached is kept as it is, the run goes on
// from memory with one line, and a save that cannot happen leaves the values dirty (the game
// reports that at exit). Root ignores permission bits, so the lock and the folder cases are the
// ones that run everywhere.
TEST_F(SqlitePrefsTest, UnreachableFilesAreKeptAndTheStoreRunsFromMemory) {
  struct Case {
    const char* name;
    bool needsNonRoot;
    void (*make)(const std::string& path, std::unique_ptr<RawDb>& holder);
  };
  const Case cases[] = {
      {"a folder in its place", false,
       [](const std::string& path, std::unique_ptr<RawDb>&) { fs::create_directory(path); }},
      {"a named pipe in its place", false,
       [](const std::string& path, std::unique_ptr<RawDb>&) { mkfifo(path.c_str(), 0600); }},
      {"locked by another process", false,
       [](const std::string& path, std::unique_ptr<RawDb>& holder) {
         FillWithMoney7(path);
         holder = std::make_unique<RawDb>(path);
         // The 8 is never committed. It only keeps a write pending under the lock, and dropping
         // the holder rolls it back, which is why the last check expects 7.
         holder->Exec("BEGIN EXCLUSIVE; UPDATE prefs SET value = 8;");
       }},
      {"no permission", true,
       [](const std::string& path, std::unique_ptr<RawDb>&) {
         FillWithMoney7(path);
         fs::permissions(path, fs::perms::none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;
    TempFolder dir;
    const std::string path = dir / "prefs.sqlite";
    std::unique_ptr<RawDb> holder;
    c.make(path, holder);
    // Contents are read only from regular files: opening a named pipe for reading would block
    // until a writer appears.
    const bool wasFile = fs::is_regular_file(path);
    const std::string before = wasFile ? ReadBytes(path) : "";
    std::vector<std::string> lines;
    {
      SqlitePrefs prefs(dir.path(), [&](std::string_view line) { lines.emplace_back(line); });
      EXPECT_FALSE(prefs.hasDatabase());
      prefs.SetInt("money", 9);
      prefs.Save();
      EXPECT_TRUE(prefs.dirty()) << "the save did not happen";
      EXPECT_EQ(prefs.GetInt("money"), 9);
    }
    // Checked after the store is destroyed, so the failed Save and the final attempt at
    // destruction must not add lines to the one from opening.
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("keeping preferences in memory"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    if (wasFile) {
      // The "no permission" case took away read access, so it is given back before the contents
      // are compared and the store is reopened.
      fs::permissions(path, fs::perms::owner_all);
      EXPECT_EQ(ReadBytes(path), before) << "kept as it was";
    }
    holder.reset();  // the lock ends: the kept value is there for the next run
    if (wasFile) {
      EXPECT_EQ(SqlitePrefs(dir.path(), nullptr).GetInt("money"), 7);
    }
  }
}

// The game at start reads its progress, changes it, and saves: what a store it could not read
// at start must never see. "IdUnlock1" stands for a value read with a default when absent.
void PlayOneRun(SqlitePrefs& prefs) {
  // With 1234 and 0 in the file, a run that read them ends at 1334 and 0. A run that could not
  // read them computes 100 and 1, and writing those would destroy the player's progress.
  prefs.SetInt("money", prefs.GetInt("money") + 100);
  prefs.SetInt("IdUnlock1", prefs.HasKey("IdUnlock1") ? prefs.GetInt("IdUnlock1") : 1);
}

// Another process holding the store as the game starts. SQLite's locks work between two
// connections of one process as between processes, so a second connection stands in for it.
TEST_F(SqlitePrefsTest, AStoreLockedAtStartIsWaitedForAndOtherwiseNeverWrittenOver) {
  struct Case {
    const char* name;
    bool walStore;      // as the game leaves it; otherwise a rollback-journal file
    bool releasedSoon;  // within the wait at start; otherwise only once the run is under way
  };
  const Case cases[] = {
      {"released within the wait", true, true},
      {"held past the wait, then released", true, false},
      {"a rollback-journal store held past the wait", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir / "prefs.sqlite";
    if (c.walStore) {
      // Destroyed at the end of this block, which writes the three values without a Save and
      // closes the file before the holder locks it.
      SqlitePrefs first(dir.path(), nullptr);
      first.SetInt("money", 1234);
      first.SetInt("IdUnlock1", 0);
      first.SetString("skin0", "active");
    } else {
      RawDb(path).Exec(
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('money', 1234), ('IdUnlock1', 0), ('skin0', 'active');");
    }
    auto holder = std::make_unique<RawDb>(path);
    // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read; exclusive locking mode
    // shuts readers out as well. The update writes each value back unchanged, so it takes the
    // write lock without altering any data.
    ASSERT_EQ(holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "UPDATE prefs SET value = value;"),
              SQLITE_OK);
    std::thread release;
    if (c.releasedSoon) {
      release = std::thread([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.reset();
      });
    }
    std::vector<std::string> lines;
    {
      SqlitePrefs prefs(
          dir.path(), [&](std::string_view line) { lines.emplace_back(line); },
          SqlitePrefs::Options{1.0});
      // The thread resets the holder, so it has to finish before this thread touches the same
      // pointer below. When the thread ran, the later reset finds a null pointer and does nothing.
      if (release.joinable()) release.join();
      PlayOneRun(prefs);
      holder.reset();  // the lock goes while the game still runs
      // Tries each way to flush after the lock is gone: the timed one, an explicit Save, and
      // destruction at the end of the block. A store that was not read at start must still refuse
      // all of them.
      prefs.Update(0);
      prefs.Update(SqlitePrefs::kFlushInterval);
      prefs.Save();
      EXPECT_EQ(prefs.dirty(), !c.releasedSoon);
      EXPECT_EQ(prefs.notSavingBecause().empty(), c.releasedSoon) << prefs.notSavingBecause();
    }
    SqlitePrefs after(dir.path(), nullptr);
    EXPECT_EQ(after.GetInt("money"), c.releasedSoon ? 1334 : 1234);
    EXPECT_EQ(after.GetInt("IdUnlock1"), 0);
    EXPECT_EQ(after.GetString("skin0"), "active");
    if (c.releasedSoon) {
      EXPECT_TRUE(lines.empty()) << Joined(lines);
    } else {
      ASSERT_EQ(lines.size(), 1u) << Joined(lines);
      EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find("saving nothing in this run"), std::string::npos) << lines[0];
    }
  }
}

// Another program deletes or replaces the store while the game runs: the next flush, or the
// Save at exit with nothing changed, writes every value to a fresh file, with one line.
TEST_F(SqlitePrefsTest, AStoreLostDuringTheRunIsWrittenAfreshAtTheNextFlush) {
  struct Case {
    const char* name;
    const char* logged;
    void (*act)(const std::string& path);
  };
  const Case cases[] = {
      {"deleted", "was deleted", [](const std::string& path) { fs::remove(path); }},
      {"deleted with its journals", "was deleted",
       [](const std::string& path) {
         for (const char* suffix : {"", "-wal", "-shm"})
           fs::remove(path + suffix);
       }},
      {"overwritten in place", "was overwritten",
       [](const std::string& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         // Opened for reading and writing, the file is not truncated: its first 3000 bytes change
         // in place and it stays the same file. The rename cases instead put a different file
         // under the same path.
         file << std::string(3000, '\x5a');
       }},
      {"emptied", "was overwritten", [](const std::string& path) { fs::resize_file(path, 0); }},
      {"replaced by another file", "was replaced",
       [](const std::string& path) {
         WriteBytes(path + ".new", "not a store");
         fs::rename(path + ".new", path);
       }},
      {"replaced by another database", "was replaced",
       [](const std::string& path) {
         RawDb(path + ".new").Exec("CREATE TABLE other(a); INSERT INTO other VALUES(1);");
         fs::rename(path + ".new", path);
       }},
      {"replaced by a folder", "was replaced",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       }},
  };
  for (const Case& c : cases) {
    for (bool changedAfter : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (changedAfter ? ", then a change" : ", then no change"));
      TempFolder dir;
      const std::string path = dir / "prefs.sqlite";
      std::vector<std::string> lines;
      std::string inPlace;
      {
        SqlitePrefs prefs(dir.path(), [&](std::string_view line) { lines.emplace_back(line); });
        prefs.SetInt("money", 1234);
        prefs.SetString("skin0", "active");
        prefs.Save();
        c.act(path);
        // Taken before the next flush, which moves this content aside. It stays empty for a
        // deleted file, a folder and an emptied file, and the byte comparison is then skipped.
        inPlace = fs::is_regular_file(path) ? ReadBytes(path) : "";
        if (changedAfter) {
          prefs.SetInt("hora", 5);
          prefs.Update(0);
          prefs.Update(SqlitePrefs::kFlushInterval);
          EXPECT_FALSE(prefs.dirty());
          // One flush for the Save before the loss and one for the fresh store. Only "hora" had
          // changed by then, yet the later checks find "money" and "skin0" in the new file too.
          EXPECT_EQ(prefs.flushCount(), 2);
        }
      }
      // Checked after destruction, because without a change it is the destructor that notices the
      // loss and writes the fresh store.
      ASSERT_EQ(lines.size(), 1u) << Joined(lines);
      EXPECT_NE(lines[0].find(path + " " + c.logged), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find("fresh store"), std::string::npos) << lines[0];
      const std::string aside = path + ".corrupt-1";
      EXPECT_EQ(fs::exists(aside), std::string(c.logged) != "was deleted");
      if (!inPlace.empty()) {
        EXPECT_TRUE(ReadBytes(aside) == inPlace) << "what was put in place is kept as it was";
      }
      SqlitePrefs after(dir.path(), nullptr);
      EXPECT_EQ(after.GetInt("money"), 1234);
      EXPECT_EQ(after.GetString("skin0"), "active");
      EXPECT_EQ(after.GetInt("hora"), changedAfter ? 5 : 0);
    }
  }
}

TEST_F(SqlitePrefsTest, RowsOfUnsupportedTypeAreSkippedWithALogLine) {
  {
    auto prefs = Open();
    prefs->SetInt("money", 10);
  }
  // The value 4294967296 is 2 to the power 32: it does not fit an int, and cutting it to 32 bits
  // would give 0, so the row has to be skipped rather than narrowed.
  RawDb(DbPath()).Exec(
      "INSERT INTO prefs VALUES('real', 1.5), ('blob', x'00ff'), ('big', 4294967296), "
      "('null', NULL);");
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("money"), 10);
  for (const char* key : {"real", "blob", "big", "null"}) {
    EXPECT_FALSE(prefs->HasKey(key)) << key;
    EXPECT_TRUE(Logged(std::string("\"") + key + "\"")) << key;
  }
}

TEST_F(SqlitePrefsTest, FailedFlushKeepsKeysDirtyAndRetries) {
  auto prefs = Open();
  RawDb other(DbPath());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE;"), SQLITE_OK);
  prefs->SetInt("money", 99);
  // Starts the interval at 0.0, so the flush falls due at 1.0 and fails on the other connection's
  // lock. The failed attempt starts a new interval, which puts the retry at 2.0 and leaves 1.5
  // without a second attempt or log line.
  prefs->Update(0.0);
  prefs->Update(1.0);
  EXPECT_TRUE(prefs->dirty());
  EXPECT_EQ(prefs->flushCount(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("will retry"), std::string::npos);
  prefs->Update(1.5);  // the retry waits its interval
  EXPECT_EQ(log.size(), 1u);

  other.Exec("COMMIT;");
  prefs->Update(2.0);
  EXPECT_FALSE(prefs->dirty());
  EXPECT_EQ(prefs->flushCount(), 1);
  prefs.reset();
  EXPECT_EQ(Open()->GetInt("money"), 99);
}

TEST_F(SqlitePrefsTest, MissingFolderKeepsValuesInMemoryUntilItAppears) {
  std::string later = folder / "later";
  SqlitePrefs prefs(later, [this](std::string_view line) { log.emplace_back(line); });
  EXPECT_FALSE(prefs.hasDatabase());
  EXPECT_TRUE(Logged(later));
  prefs.SetInt("money", 5);
  prefs.Save();
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(prefs.GetInt("money"), 5);

  fs::create_directory(later);
  // This connection is a temporary and closes at the end of the statement, so it holds no lock
  // when Save opens the file.
  RawDb(later + "/prefs.sqlite")
      .Exec(
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('money', 1), ('diamantes', 3);");
  // Save opens the store that has appeared and merges it: "money" was changed in memory, so 5
  // replaces the file's 1, while "diamantes" exists only in the file and is taken from there.
  prefs.Save();
  EXPECT_TRUE(prefs.hasDatabase());
  EXPECT_FALSE(prefs.dirty());
  EXPECT_EQ(prefs.GetInt("money"), 5) << "the newer value in memory wins";
  EXPECT_EQ(prefs.GetInt("diamantes"), 3);
}

}  // namespace
}  // namespace bg
