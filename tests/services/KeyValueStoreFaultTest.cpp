// The store on real files that fail the way a player's can: a full disk, a read-only file or
// folder, another program holding the lock, damage that only shows once the store is in use.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "engine/services/KeyValueStore.h"
#include "support/ScratchDisk.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::ScratchDisk;
using testsupport::TempDir;
using Values = std::map<std::string, std::string>;

// What a player has saved before the trouble starts.
const Values kSaved = {{"level", "7"},
                       {"isSFXEnable", "isSFXEnabletrue"},
                       {"3_sub_score1", "1200"},
                       {"gameCounter", "4"}};

std::string readFile(const std::string& path) {
    // Read in binary so that files can be compared byte for byte. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Returns void because the ASSERT macros need it. A failure in here ends only this function; the
// caller goes on unless it checks for it. The store is local, so no connection of its own is left
// when it returns.
void save(const std::string& path, const Values& values) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(store.setStringForKey(key, value));
    }
}

// The values a fresh start finds in the file.
Values nextStart(const std::string& path) {
    KeyValueStore store;
    // EXPECT and not ASSERT, since this function returns a value; after a failed open the caller
    // still compares whatever the store holds.
    EXPECT_TRUE(store.open(path));
    return store.allValues();
}

// Moved-aside stores in the folder (companions left out).
std::vector<std::string> movedAside(const std::string& storePath) {
    const fs::path folder = fs::path(storePath).parent_path();
    // Eight digits, six digits and an optional counter. The whole name has to match, so a
    // companion such as one ending in -wal is left out.
    const std::regex pattern(R"(player\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (std::regex_match(entry.path().filename().string(), pattern)) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

long linesWith(const LogCapture& log, const std::string& fragment) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        // A line counts once however often the fragment occurs in it, so a result of 1 means that
        // the message was logged a single time.
        return line.find(fragment) != std::string::npos;
    });
}

// Takes values as a copy, so kSaved stays as it is; a change replaces the key's value or adds the
// key.
Values with(Values values, const Values& changes) {
    for (const auto& [key, value] : changes) {
        values[key] = value;
    }
    return values;
}

// Another process that takes a lock on the store and holds it until released, or for at most
// maxHoldMs. It is forked before the test opens the file: a child must not inherit a live
// SQLite connection to the file it locks.
class LockHolder {
  public:
    enum class Kind {
        Writer,     // a write transaction: others may read but not write
        Exclusive,  // exclusive locking: others may not even read
    };

    LockHolder(const std::string& path, Kind kind, int maxHoldMs) {
        int go[2];
        int ready[2];
        // The go pipe carries the parent's commands and the ready pipe the child's answer. If
        // either cannot be made, child_ stays -1 and lock() reports false.
        if (pipe(go) != 0 || pipe(ready) != 0) {
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            // The child has to drop its copy of the write end. With it open, the parent's close in
            // release() would not end the pipe, and the child would hold the lock for all of
            // maxHoldMs.
            close(go[1]);
            close(ready[0]);
            // Does not return, so the child never runs on into the test's code.
            hold(path, kind, maxHoldMs, go[0], ready[1]);
        }
        close(go[0]);
        // With the parent's copy closed, a child that dies without answering makes the read in
        // lock() return 0 instead of blocking.
        close(ready[1]);
        go_ = go[1];
        ready_ = ready[0];
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True once the child holds the lock.
    bool lock() {
        char c = 0;
        // Sends one byte and blocks until the child has tried for the lock and answers '1' or '0'.
        // Call it once for each holder: the child waits on the same pipe afterwards, and a second
        // byte would end the hold.
        return child_ > 0 && write(go_, "g", 1) == 1 && read(ready_, &c, 1) == 1 && c == '1';
    }
    // May be called more than once; the destructor relies on that, as it also covers a test that
    // stopped early.
    void release() {
        if (child_ <= 0) {
            return;
        }
        // Closing the pipe wakes the child, whether it still waits for the go or already holds the
        // lock.
        close(go_);
        close(ready_);
        // Waits until the process is gone, as its locks go with it. The test may count on a free
        // file once this returns.
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }

  private:
    [[noreturn]] static void hold(const std::string& path, Kind kind, int maxHoldMs, int go,
                                  int ready) {
        char c = 0;
        // Reads nothing when the parent released the holder without calling lock(); the child then
        // leaves without touching the file.
        if (read(go, &c, 1) != 1) {
            _exit(1);
        }
        sqlite3* db = nullptr;
        // IMMEDIATE takes the write lock now and not at the first write. With a write-ahead log,
        // BEGIN EXCLUSIVE alone would still let others read; the locking mode set before the first
        // access keeps them out, and the SELECT makes the connection use the file.
        const char* sql = kind == Kind::Writer ? "BEGIN IMMEDIATE"
                                               : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                                 "SELECT count(*) FROM kv";
        const bool locked = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        if (write(ready, locked ? "1" : "0", 1) != 1 || !locked) {
            _exit(1);
        }
        pollfd released{go, POLLIN, 0};
        // Returns when the parent closes its end or the time is up, so the lock goes even if
        // nobody releases it. _exit then skips the exit handlers and destructors copied from the
        // parent.
        poll(&released, 1, maxHoldMs);
        // Exiting drops the locks; the transaction never wrote anything.
        _exit(0);
    }

    // -1 means no child, before a successful fork and again after release(). go_ is the end the
    // parent writes to, ready_ the one it reads from.
    pid_t child_ = -1;
    int go_ = -1;
    int ready_ = -1;
};

// A store file on a small disk of its own, holding the player's values.
class StoreOnDiskTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!disk.mounted()) {
            // A skip in SetUp also keeps the test body from running, so no case goes on without
            // its disk.
            GTEST_SKIP() << "these cases need a real disk to fill or make read-only, and "
                         << disk.reason();
        }
        save(path, kSaved);
    }

    // The order matters: path is made from disk, and members are destroyed in reverse, so the
    // store goes before the disk its file is on.
    ScratchDisk disk;
    const std::string path = disk.file("player.db");
    KeyValueStore store;
};

// One kind of trouble at launch, as a pair of plain function pointers; the lambdas that fill them
// therefore capture nothing and get all they need as arguments.
struct OpenFault {
    const char* name;
    // Starts the trouble before the store opens, and ends it after the session.
    void (*begin)(ScratchDisk& disk, const std::string& path, std::unique_ptr<LockHolder>& holder);
    void (*end)(ScratchDisk& disk, std::unique_ptr<LockHolder>& holder);
};

void PrintTo(const OpenFault& fault, std::ostream* os) {
    *os << fault.name;
}

class OpenFaultTest : public StoreOnDiskTest, public testing::WithParamInterface<OpenFault> {
  protected:
    // Set only by the case that locks the file. It belongs to the derived class and is destroyed
    // before the store and the disk, which frees the lock even if an assertion ended the test
    // early.
    std::unique_ptr<LockHolder> holder;
};

TEST_P(OpenFaultTest, LeavesTheFileAloneAndRunsTheSessionInMemoryFromItsValues) {
    // Taken before the trouble starts, to compare the file byte for byte at the end.
    const std::string bytes = readFile(path);
    GetParam().begin(disk, path, holder);
    // An ASSERT inside begin leaves only that function; this line stops the test if the trouble
    // could not be set up.
    ASSERT_FALSE(HasFatalFailure());

    LogCapture log;
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.path(), ":memory:");
    EXPECT_EQ(linesWith(log, "cannot use " + path), 1) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("left it as it is"));
    EXPECT_TRUE(log.contains("trying the file again"));
    EXPECT_EQ(store.allValues(), kSaved) << "the session starts from the player's progress";
    // False tells that the value is not in the file, yet it counts for the session: the read below
    // gives 8.
    EXPECT_FALSE(store.setIntegerForKey("level", 8)) << "nothing reaches the file";
    EXPECT_EQ(store.getIntegerForKey("level"), 8);
    EXPECT_FALSE(store.flush());
    store.close();
    // Only level was set, so one value is unsaved; the other three were read from the file and do
    // not count.
    EXPECT_TRUE(log.contains("closing " + path + " with 1 values not saved"));

    // Ended only after the store has closed, so the close cannot write the 8 after all. The file
    // must then match its first bytes, and the next start finds the old level 7.
    GetParam().end(disk, holder);
    EXPECT_TRUE(movedAside(path).empty());
    EXPECT_TRUE(readFile(path) == bytes) << "the file was changed";
    EXPECT_EQ(nextStart(path), kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OpenFaultTest,
    testing::Values(
        OpenFault{"FullDisk",
                  [](ScratchDisk& disk, const std::string&, std::unique_ptr<LockHolder>&) {
                      disk.fill();
                  },
                  [](ScratchDisk& disk, std::unique_ptr<LockHolder>&) { disk.makeRoom(); }},
        OpenFault{"ReadOnlyFolder",
                  [](ScratchDisk& disk, const std::string&, std::unique_ptr<LockHolder>&) {
                      ASSERT_TRUE(disk.setReadOnly(true));
                  },
                  [](ScratchDisk& disk, std::unique_ptr<LockHolder>&) {
                      ASSERT_TRUE(disk.setReadOnly(false));
                  }},
        OpenFault{"LockedByAnotherProgram",
                  [](ScratchDisk&, const std::string& path, std::unique_ptr<LockHolder>& holder) {
                      holder =
                          std::make_unique<LockHolder>(path, LockHolder::Kind::Exclusive, 60000);
                      ASSERT_TRUE(holder->lock());
                  },
                  [](ScratchDisk&, std::unique_ptr<LockHolder>& holder) { holder->release(); }}),
    [](const auto& param) { return std::string(param.param.name); });

// Trouble that lets the store open and only stops it from writing, unlike the launch faults, which
// make open() fail.
struct WriteFault {
    const char* name;
    bool readOnlyFile;  // else the disk fills up once the store is open
};

void PrintTo(const WriteFault& fault, std::ostream* os) {
    *os << fault.name;
}

class WriteFaultTest : public StoreOnDiskTest, public testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, WrittenValuesAreReadBackForTheSessionAndTheLogSaysSoOnce) {
    // The two faults start at different times: the file becomes read-only before the open, the
    // disk fills after it. The open must succeed in both cases.
    if (GetParam().readOnlyFile) {
        ASSERT_TRUE(disk.makeFileReadOnly(path));
    }
    ASSERT_TRUE(store.open(path));
    if (!GetParam().readOnlyFile) {
        disk.fill();
    }

    LogCapture log;
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    EXPECT_FALSE(store.setIntegerForKey("4_sub_score1", 900));
    EXPECT_FALSE(store.setIntegerForKey("level", 9));
    EXPECT_EQ(store.getIntegerForKey("level", 0), 9) << "the next stage opens";
    EXPECT_EQ(store.getIntegerForKey("4_sub_score1", 0), 900);
    const Values played = with(kSaved, {{"level", "9"}, {"4_sub_score1", "900"}});
    EXPECT_EQ(store.allValues(), played);
    // Three sets but two keys: the second value for level replaces the first, so each key counts
    // once.
    EXPECT_EQ(store.unsavedCount(), 2u);
    EXPECT_EQ(linesWith(log, "progress is not being saved"), 1)
        << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains(path));

    // A read-only file stays that way, so the values end with the session. The full disk gets room
    // again while the store is still open, and the values can be saved.
    if (GetParam().readOnlyFile) {
        store.close();
        EXPECT_TRUE(log.contains("closing " + path + " with 2 values not saved"));
        EXPECT_EQ(nextStart(path), kSaved) << "the file is as the player left it";
    } else {
        disk.makeRoom();
        // One successful set must carry the two earlier values along with its own, which the next
        // start below confirms.
        EXPECT_TRUE(store.setBoolForKey("RateDone", true)) << "the next set saves them all";
        EXPECT_EQ(store.unsavedCount(), 0u);
        EXPECT_TRUE(log.contains("saving to " + path + " again"));
        store.close();
        EXPECT_EQ(nextStart(path), with(played, {{"RateDone", "true"}}));
    }
    EXPECT_TRUE(movedAside(path).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest,
                         testing::Values(WriteFault{"ReadOnlyFile", true},
                                         WriteFault{"DiskFillsUpInPlay", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// What brings the waiting values to the file once the lock is gone: the next value set, or a flush
// with nothing new.
enum class Retry { NextSet, Flush };

class LockedStoreTest : public testing::TestWithParam<Retry> {
  protected:
    TempDir dir;
    const std::string path = dir.file("player.db");
};

TEST_P(LockedStoreTest, SetsDoNotWaitForTheLockAndAreSavedOnceItIsFree) {
    save(path, kSaved);
    // The holder keeps the lock for a second unless released: a set that waited for it would
    // get it and succeed.
    LockHolder holder(path, LockHolder::Kind::Writer, 1000);
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    // Taken only after the store has opened, so the open meets a free file and just the sets run
    // into the lock.
    ASSERT_TRUE(holder.lock());

    LogCapture log;
    EXPECT_FALSE(store.setIntegerForKey("level", 8)) << "the set waited for the lock";
    EXPECT_FALSE(store.setIntegerForKey("4_sub_score1", 900));
    EXPECT_EQ(store.getIntegerForKey("level", 0), 8);
    EXPECT_EQ(store.getIntegerForKey("4_sub_score1", 0), 900);
    EXPECT_EQ(linesWith(log, "progress is not being saved"), 1)
        << testing::PrintToString(log.lines());
    holder.release();

    Values expected = with(kSaved, {{"level", "8"}, {"4_sub_score1", "900"}});
    if (GetParam() == Retry::NextSet) {
        // This set adds a key of its own, so the expected values grow by one. The flush must reach
        // the same state without it.
        EXPECT_TRUE(store.setBoolForKey("RateDone", true));
        expected["RateDone"] = "true";
    } else {
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(store.unsavedCount(), 0u);
    store.close();
    EXPECT_EQ(nextStart(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Retries, LockedStoreTest, testing::Values(Retry::NextSet, Retry::Flush),
                         [](const auto& param) {
                             return param.param == Retry::NextSet ? "NextSet" : "Flush";
                         });

// Runs on a connection of its own while no other is open, because a change to or from the
// write-ahead log needs the file to itself.
void setJournalMode(const std::string& path, const char* mode) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("PRAGMA journal_mode=") + mode;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// What saves the session's values after the lock is gone. Close stands for a player who just
// quits: nothing but close() itself is left to write them.
enum class LaterSave { NextSet, Flush, Close };

struct LaunchLock {
    const char* name;
    const char* journalMode;
    LockHolder::Kind kind;
    LaterSave save;
};

void PrintTo(const LaunchLock& lock, std::ostream* os) {
    *os << lock.name;
}

class LockedAtLaunchTest : public testing::TestWithParam<LaunchLock> {
  protected:
    TempDir dir;
    const std::string path = dir.file("player.db");
};

// A backup tool holds the file past the wait at open; the session's values reach the file once
// it lets go, as they do after a lock taken in play.
TEST_P(LockedAtLaunchTest, TheSessionsValuesReachTheFileOnceItIsFree) {
    save(path, kSaved);
    setJournalMode(path, GetParam().journalMode);
    ASSERT_FALSE(HasFatalFailure());
    // A minute is far longer than the test runs, so the lock ends at release() and not by itself
    // in the middle of the checks.
    LockHolder holder(path, GetParam().kind, 60000);
    ASSERT_TRUE(holder.lock());

    KeyValueStore store;
    LogCapture log;
    EXPECT_FALSE(store.open(path));
    // The saved 4 must be there even in the case where the holder lets no other SQLite connection
    // read.
    EXPECT_EQ(store.getIntegerForKey("gameCounter"), 4);
    EXPECT_FALSE(store.setIntegerForKey("gameCounter", 5)) << "the launch count waits in memory";
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    // Shows that a retry under the lock fails without losing anything: the values set above are
    // still expected after the release.
    EXPECT_FALSE(store.flush()) << "still locked";
    holder.release();

    Values expected = with(kSaved, {{"gameCounter", "5"}, {"level", "8"}});
    switch (GetParam().save) {
        case LaterSave::NextSet:
            EXPECT_TRUE(store.setIntegerForKey("4_sub_score1", 900));
            expected["4_sub_score1"] = "900";
            break;
        case LaterSave::Flush:
            EXPECT_TRUE(store.flush());
            break;
        case LaterSave::Close:
            break;
    }
    // With Close nothing has been retried yet at this point, so the store has not gone back to the
    // file and these checks would come too early.
    if (GetParam().save != LaterSave::Close) {
        EXPECT_EQ(store.unsavedCount(), 0u);
        EXPECT_EQ(store.path(), path);
        EXPECT_TRUE(log.contains("saving to " + path + " again"));
        EXPECT_EQ(store.allValues(), expected);
    }
    store.close();
    // close() logs this when it has to drop values, so its absence covers the Close case, which
    // skipped the checks above.
    EXPECT_FALSE(log.contains("not saved")) << testing::PrintToString(log.lines());
    // The failed flush and the later save must not repeat the warning from the open.
    EXPECT_EQ(linesWith(log, "cannot use " + path), 1) << testing::PrintToString(log.lines());
    EXPECT_EQ(nextStart(path), expected);
    EXPECT_TRUE(movedAside(path).empty());
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedAtLaunchTest,
                         testing::Values(LaunchLock{"RollbackJournalWriterThenNextSet", "DELETE",
                                                    LockHolder::Kind::Writer, LaterSave::NextSet},
                                         LaunchLock{"RollbackJournalWriterThenFlush", "DELETE",
                                                    LockHolder::Kind::Writer, LaterSave::Flush},
                                         LaunchLock{"ExclusiveThenClose", "WAL",
                                                    LockHolder::Kind::Exclusive, LaterSave::Close}),
                         [](const auto& param) { return std::string(param.param.name); });

// The file the session could not open at launch turns out damaged once it is free: the fresh
// store that takes its place gets what the session started from as well as what it set.
TEST(DamageFoundOnceFreeTest, AFreshStoreTakesThePlaceWithTheSessionsValues) {
    TempDir dir;
    const std::string path = dir.file("player.db");
    save(path, kSaved);
    LockHolder holder(path, LockHolder::Kind::Exclusive, 60000);
    ASSERT_TRUE(holder.lock());
    KeyValueStore store;
    LogCapture log;
    EXPECT_FALSE(store.open(path));
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    holder.release();
    // Written after the release, over the whole store. A run of 'x' has no SQLite header, so the
    // file can no longer be read as a database.
    testsupport::writeFile(path, std::string(4096, 'x'));

    // This set is the first to go back to the file. It finds the damage, and still returns true
    // because a fresh store takes the value in the same call.
    EXPECT_TRUE(store.setBoolForKey("RateDone", true));
    EXPECT_EQ(movedAside(path).size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains(path + " is damaged"));
    store.close();
    // The keys from kSaved are no longer in the file, so they must come from what the session kept
    // in memory since the launch.
    EXPECT_EQ(nextStart(path), with(kSaved, {{"level", "8"}, {"RateDone", "true"}}));
}

// Reads a varint of the file format at p, moving p past it.
uint64_t varint(const std::string& bytes, size_t& p) {
    // Seven bits a byte, highest first, and a set top bit means that another byte follows: 0x81
    // 0x00 gives (1 << 7) | 0 = 128. The ninth byte, if reached, adds all its eight bits. bytes is
    // indexed unchecked, so p has to lie on a varint inside it.
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[p++]);
        if (i == 8) {
            return (value << 8) | byte;
        }
        value = (value << 7) | (byte & 0x7f);
        if (byte < 0x80) {
            break;
        }
    }
    return value;
}

// Points the key index's entries at rows that do not exist. The pages stay well formed, so
// the quick check at open passes; a lookup by key then answers "malformed".
void damageKeyIndex(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                 "FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    // The name is the one SQLite gives to the index it makes for a key constraint on kv; no row
    // here would mean that the table has none.
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const size_t root = size_t(sqlite3_column_int(statement, 0));
    const size_t pageSize = size_t(sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    // Closed before the bytes are read, since closing the last connection brings any write-ahead
    // log back into the main file.
    sqlite3_close(db);

    std::string bytes = readFile(path);
    // SQLite numbers pages from 1: root 3 with pages of 4096 bytes starts at 8192.
    const size_t page = (root - 1) * pageSize;
    // 0x0a marks a leaf page of an index. The offsets below hold for a leaf only; an inner page
    // has a longer header and child pointers in its entries.
    ASSERT_EQ(bytes[page], 0x0a) << "the index fits one leaf page";
    // The number of entries, two bytes with the high one first.
    const int cells = (static_cast<unsigned char>(bytes[page + 3]) << 8) |
                      static_cast<unsigned char>(bytes[page + 4]);
    int damaged = 0;
    for (int i = 0; i < cells; ++i) {
        // The offsets of the entries follow the 8-byte leaf header, two bytes each and counted
        // from the start of the page.
        const size_t pointer = page + 8 + 2 * size_t(i);
        size_t p = page + size_t((static_cast<unsigned char>(bytes[pointer]) << 8) |
                                 static_cast<unsigned char>(bytes[pointer + 1]));
        const uint64_t payload = varint(bytes, p);
        // p now stands at the start of the payload, so end is the position just past the entry's
        // last byte.
        const size_t end = p + payload;
        varint(bytes, p);  // record header size
        varint(bytes, p);  // the key's type
        // A one-byte row id is the last byte of the entry; rows 0 and 1 have no byte of their own.
        if (varint(bytes, p) == 1) {
            // Replaces one byte by one byte, so no length or offset changes. Entry 2 gets row id
            // 102, far beyond the four rows that were saved.
            bytes[end - 1] = static_cast<char>(100 + i);
            ++damaged;
        }
    }
    // Without a changed entry the file would be intact, and the test using it would prove nothing.
    ASSERT_GT(damaged, 0);
    testsupport::writeFile(path, bytes);
}

TEST(DamageFoundInUseTest, MovesTheFileAsideAndKeepsTheSessionsValuesInAFreshStore) {
    TempDir dir;
    const std::string path = dir.file("player.db");
    save(path, kSaved);
    damageKeyIndex(path);
    ASSERT_FALSE(HasFatalFailure());
    // Read after the damage was done, as this is the state in which the file has to be moved
    // aside.
    const std::string bytes = readFile(path);

    KeyValueStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(path)) << "the damage passes the check at open";
    EXPECT_TRUE(movedAside(path).empty());
    // The first lookup by key meets the bad index. Within this one call the value must still come
    // out right and the file be moved, as nothing was aside a line earlier.
    EXPECT_EQ(store.getStringForKey("level"), "7");
    const std::vector<std::string> aside = movedAside(path);
    ASSERT_EQ(aside.size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(readFile(aside[0]) == bytes) << "the moved file was changed";
    EXPECT_EQ(linesWith(log, path + " is damaged"), 1) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("malformed"));
    EXPECT_TRUE(log.contains(aside[0]));

    // Never read before the move, so its value must have been carried over to the fresh store.
    EXPECT_EQ(store.getStringForKey("3_sub_score1"), "1200");
    EXPECT_TRUE(store.setIntegerForKey("level", 8));
    EXPECT_EQ(store.getIntegerForKey("level"), 8);
    store.close();
    EXPECT_EQ(nextStart(path), with(kSaved, {{"level", "8"}}));
    // Still one after another start: the fresh store opens cleanly and is not moved aside in its
    // turn.
    EXPECT_EQ(movedAside(path).size(), 1u);
}

}  // namespace
