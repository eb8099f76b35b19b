// The store on real files that fail the way a player's can: a full disk, a read-only file or
// folder, another program holding the lock, damage that only shows once the store is in use.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "engine/services/KeyValueStore.h"
#include "support/ScratchDisk.h"
#include "support/StoreLockHolder.h"
#include "support/StoreValues.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::ScratchDisk;
using testsupport::TempDir;
using LockHolder = testsupport::StoreLockHolder;
using Values = std::map<std::string, std::string>;

// What a player has saved before the trouble starts.
const Values kSaved = {{"level", "7"},
                       {"isSFXEnable", "isSFXEnabletrue"},
                       {"3_sub_score1", "1200"},
                       {"gameCounter", "4"}};

const auto save = testsupport::saveValues;
// Called only after the store under test is closed, so it shows what reached the file and not what
// the session merely held in memory.
const auto nextStart = testsupport::nextStartValues;

// Moved-aside stores in the folder (companions left out).
std::vector<std::string> movedAside(const std::string& storePath) {
    const fs::path folder = fs::path(storePath).parent_path();
    // The name is the store's own, eight digits, six digits and an optional counter. regex_match
    // needs the whole name to fit, so a file with a further suffix such as -wal is not counted.
    // The store's name is fixed in the pattern, so a test using this has to call its store
    // player.db.
    const std::regex pattern(R"(player\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (std::regex_match(entry.path().filename().string(), pattern)) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Counts lines rather than just finding one, so a test can demand that a message comes once and is
// not repeated at every failing set.
long linesWith(const LogCapture& log, const std::string& fragment) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

// The first map is taken by value, so kSaved itself stays as it is. A change to a key that is
// there replaces it and a new key is added: with "level" and "4_sub_score1" the four saved values
// become five.
Values with(Values values, const Values& changes) {
    for (const auto& [key, value] : changes) {
        values[key] = value;
    }
    return values;
}

// A store file on a small disk of its own, holding the player's values.
class StoreOnDiskTest : public testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no case touches a disk that
        // is not there.
        if (!disk.mounted()) {
            GTEST_SKIP() << "these cases need a real disk to fill or make read-only, and "
                         << disk.reason();
        }
        save(path, kSaved);
    }

    // The order of these members matters: path is built from disk, and destruction runs backwards,
    // so the store lets go of its file before the disk goes away.
    ScratchDisk disk;
    const std::string path = disk.file("player.db");
    KeyValueStore store;
};

struct OpenFault {
    // The faults are plain functions without captures, so all they work on is passed in.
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
    // Stays empty except in the lock case, where begin fills it and end releases it. It is a
    // member so that the lock lasts across the whole session.
    std::unique_ptr<LockHolder> holder;
};

TEST_P(OpenFaultTest, LeavesTheFileAloneAndRunsTheSessionInMemoryFromItsValues) {
    // Read before the trouble starts, as the reference for the unchanged file at the end.
    const std::string bytes = testsupport::readFile(path);
    GetParam().begin(disk, path, holder);
    // An ASSERT inside begin returns only from that function, so the test has to stop here itself
    // if the fault could not be set up.
    ASSERT_FALSE(HasFatalFailure());

    LogCapture log;
    // A failed open still leaves a store that works: it runs in memory under the path ":memory:",
    // filled with the values read from the file.
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.path(), ":memory:");
    EXPECT_EQ(linesWith(log, "cannot use " + path), 1) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("left it as it is"));
    EXPECT_TRUE(log.contains("trying the file again"));
    EXPECT_EQ(store.allValues(), kSaved) << "the session starts from the player's progress";
    // The result of a set tells whether the value reached the file. It is false here, yet the next
    // read gives 8.
    EXPECT_FALSE(store.setIntegerForKey("level", 8)) << "nothing reaches the file";
    EXPECT_EQ(store.getIntegerForKey("level"), 8);
    EXPECT_FALSE(store.flush());
    store.close();
    // One value, because only "level" was set; the four the session started with are not counted
    // as unsaved.
    EXPECT_TRUE(log.contains("closing " + path + " with 1 values not saved"));

    // The trouble has to end before the checks below, since the last of them starts a new session
    // on the file.
    GetParam().end(disk, holder);
    EXPECT_TRUE(movedAside(path).empty());
    // Compared inside EXPECT_TRUE so that a failure does not print the whole file.
    EXPECT_TRUE(testsupport::readFile(path) == bytes) << "the file was changed";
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
                      // The time is in milliseconds. A minute is far longer than the case should
                      // take, so it is release() that frees the file.
                      holder =
                          std::make_unique<LockHolder>(path, LockHolder::Kind::Exclusive, 60000);
                      ASSERT_TRUE(holder->lock());
                  },
                  [](ScratchDisk&, std::unique_ptr<LockHolder>& holder) { holder->release(); }}),
    [](const auto& param) { return std::string(param.param.name); });

struct WriteFault {
    const char* name;
    bool readOnlyFile;  // else the disk fills up once the store is open
};

void PrintTo(const WriteFault& fault, std::ostream* os) {
    *os << fault.name;
}

class WriteFaultTest : public StoreOnDiskTest, public testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, WrittenValuesAreReadBackForTheSessionAndTheLogSaysSoOnce) {
    if (GetParam().readOnlyFile) {
        // Made read-only before the open, which still succeeds: the trouble shows only at the
        // first write.
        ASSERT_TRUE(disk.makeFileReadOnly(path));
    }
    ASSERT_TRUE(store.open(path));
    if (!GetParam().readOnlyFile) {
        // Filled only after the open, because a disk that is full beforehand makes the open itself
        // fail, as OpenFaultTest shows.
        disk.fill();
    }

    LogCapture log;
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    EXPECT_FALSE(store.setIntegerForKey("4_sub_score1", 900));
    // A second set of the same key replaces the waiting value, so three failed sets leave two
    // unsaved values and "level" at 9.
    EXPECT_FALSE(store.setIntegerForKey("level", 9));
    EXPECT_EQ(store.getIntegerForKey("level", 0), 9) << "the next stage opens";
    EXPECT_EQ(store.getIntegerForKey("4_sub_score1", 0), 900);
    const Values played = with(kSaved, {{"level", "9"}, {"4_sub_score1", "900"}});
    EXPECT_EQ(store.allValues(), played);
    EXPECT_EQ(store.unsavedCount(), 2u);
    // One line for three failed sets: the store complains when saving stops working, not at each
    // value.
    EXPECT_EQ(linesWith(log, "progress is not being saved"), 1)
        << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains(path));

    if (GetParam().readOnlyFile) {
        store.close();
        EXPECT_TRUE(log.contains("closing " + path + " with 2 values not saved"));
        // The file never became writable, so closing could not save the two values and they are
        // lost with the session.
        EXPECT_EQ(nextStart(path), kSaved) << "the file is as the player left it";
    } else {
        disk.makeRoom();
        // The successful set takes the two waiting values along with its own. The file then holds
        // six: the four saved ones with "level" at 9, the new score and RateDone.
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
    // The store opens before the lock is taken, so the open is undisturbed and only the sets meet
    // the lock.
    ASSERT_TRUE(store.open(path));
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
    // Once the lock is gone, the waiting values are written by the next set or by an explicit
    // flush; nothing in the test waits for them to be written by themselves.
    if (GetParam() == Retry::NextSet) {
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

// WAL mode is recorded in the database file, so switching to or from it here also counts for
// connections opened later. The connection is closed again so that it does not get in the way of
// the lock. The ASSERT returns only from this function, which is why callers check
// HasFatalFailure().
void setJournalMode(const std::string& path, const char* mode) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("PRAGMA journal_mode=") + mode;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

enum class LaterSave { NextSet, Flush, Close };

// The kind of lock decides how the session begins: beside a writer on a rollback journal the store
// opens on the file, while an exclusive lock keeps it out and the session starts in memory.
struct LaunchLock {
    const char* name;
    const char* journalMode;
    LockHolder::Kind kind;
    LaterSave save;
    // A writer lets the file be read: the store opens on it, and only its sets wait.
    bool opens;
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
    // The mode has to be set before the holder takes its lock, since changing it needs access to
    // the file.
    setJournalMode(path, GetParam().journalMode);
    ASSERT_FALSE(HasFatalFailure());
    LockHolder holder(path, GetParam().kind, 60000);
    ASSERT_TRUE(holder.lock());

    KeyValueStore store;
    LogCapture log;
    EXPECT_EQ(store.open(path), GetParam().opens);
    // The saved 4 can be read in both situations, from the file or from the values the session
    // took over at launch.
    EXPECT_EQ(store.getIntegerForKey("gameCounter"), 4);
    EXPECT_FALSE(store.setIntegerForKey("gameCounter", 5)) << "the launch count waits in memory";
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    // A flush that cannot reach the file reports false and keeps the values, so the later save
    // still has them.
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
        // Nothing is done here: close() itself has to write the waiting values.
        case LaterSave::Close:
            break;
    }
    // In the Close case the values are still waiting at this point, so what these checks expect is
    // not yet true.
    if (GetParam().save != LaterSave::Close) {
        EXPECT_EQ(store.unsavedCount(), 0u);
        EXPECT_EQ(store.path(), path);
        EXPECT_TRUE(log.contains("saving to " + path + " again"));
        EXPECT_EQ(store.allValues(), expected);
    }
    store.close();
    EXPECT_FALSE(log.contains("not saved")) << testing::PrintToString(log.lines());
    // A store that opened complains at its first failed set, one that could not open complains at
    // the open. Either message may come only once, however many sets fail.
    const char* complaint = GetParam().opens ? "progress is not being saved" : "cannot use ";
    EXPECT_EQ(linesWith(log, complaint), 1) << testing::PrintToString(log.lines());
    EXPECT_EQ(nextStart(path), expected);
    EXPECT_TRUE(movedAside(path).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockedAtLaunchTest,
    testing::Values(LaunchLock{"RollbackJournalWriterThenNextSet", "DELETE",
                               LockHolder::Kind::Writer, LaterSave::NextSet, true},
                    LaunchLock{"RollbackJournalWriterThenFlush", "DELETE", LockHolder::Kind::Writer,
                               LaterSave::Flush, true},
                    LaunchLock{"ExclusiveThenClose", "WAL", LockHolder::Kind::Exclusive,
                               LaterSave::Close, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The values a session starts from when another process holds the file at launch are those
// committed to it, wherever SQLite keeps them: a killed run's commits still in the write-ahead
// log count; a writer's transaction whose pages are already in a rollback-journal file does not.
struct NewestBesideTheFile {
    const char* name;
    const char* journalMode;
    LockHolder::Kind kind;
    // Empty when no run is killed.
    Values killedRunSets;  // a run killed before the lock is taken, setting these
    Values committed;      // what the file's true values are then
};

void PrintTo(const NewestBesideTheFile& c, std::ostream* os) {
    *os << c.name;
}

class NewestBesideTheFileTest : public testing::TestWithParam<NewestBesideTheFile> {
  protected:
    TempDir dir;
    const std::string path = dir.file("player.db");
};

TEST_P(NewestBesideTheFileTest, TheSessionStartsFromTheCommittedValuesAndCountsOnThem) {
    const NewestBesideTheFile& c = GetParam();
    save(path, kSaved);
    setJournalMode(path, c.journalMode);
    ASSERT_FALSE(HasFatalFailure());
    if (!c.killedRunSets.empty()) {
        // The killed run never closes the database, so its commits stay in the write-ahead log
        // instead of being copied into the main file.
        ASSERT_TRUE(testsupport::setAndDie(path, c.killedRunSets));
    }
    LockHolder holder(path, c.kind, 60000);
    ASSERT_TRUE(holder.lock());
    // Proves that the case can tell a right reader from a wrong one. With the write-ahead log, the
    // main file alone lacks the killed run's "level" of 8. With the rollback journal, it already
    // has pages of a transaction that was not committed, and the old pages are in the journal.
    ASSERT_NE(testsupport::fileAlone(path), c.committed)
        << "the file alone shows its true values: the case shows nothing";

    KeyValueStore store;
    LogCapture log;
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.allValues(), c.committed);
    EXPECT_TRUE(log.contains("started this session from the " + std::to_string(c.committed.size()) +
                             " values it holds"))
        << testing::PrintToString(log.lines());
    // Counting up from a wrong start would save a wrong number. The write-ahead log case goes from
    // 5 to 6, the rollback journal case from 4 to 5.
    const int starts = store.getIntegerForKey("gameCounter") + 1;
    EXPECT_FALSE(store.setIntegerForKey("gameCounter", starts));
    holder.release();

    EXPECT_TRUE(store.flush());
    store.close();
    EXPECT_EQ(nextStart(path), with(c.committed, {{"gameCounter", std::to_string(starts)}}));
    EXPECT_TRUE(movedAside(path).empty());
}

INSTANTIATE_TEST_SUITE_P(
    JournalModes, NewestBesideTheFileTest,
    testing::Values(NewestBesideTheFile{"WriteAheadLog",
                                        "WAL",
                                        LockHolder::Kind::Exclusive,
                                        {{"level", "8"}, {"gameCounter", "5"}},
                                        with(kSaved, {{"level", "8"}, {"gameCounter", "5"}})},
                    NewestBesideTheFile{
                        "RollbackJournal", "DELETE", LockHolder::Kind::SpilledWriter, {}, kSaved}),
    [](const auto& param) { return std::string(param.param.name); });

// What another process writes while the session cannot reach the file meets what the session set
// over its older view: the merge rule gets both with that view, keys the session did not set
// take the file's value, and a key the file did not change takes the session's.
enum class Blocked { AtLaunch, InPlay };

class MergeTest : public testing::TestWithParam<Blocked> {
  protected:
    TempDir dir;
    const std::string path = dir.file("player.db");
};

TEST_P(MergeTest, WhatTheFileGotMeanwhileIsMergedWithWhatTheSessionSet) {
    save(path, kSaved);
    const bool atLaunch = GetParam() == Blocked::AtLaunch;
    // At launch the lock has to keep the store from opening at all, so it is exclusive and taken
    // before the open. In play it is a writer's lock taken after the open, which blocks only the
    // sets.
    LockHolder holder(path, atLaunch ? LockHolder::Kind::Exclusive : LockHolder::Kind::Writer,
                      60000);
    KeyValueStore store;
    struct Call {
        std::string key;
        std::optional<std::string> base;
        std::string ours;
        std::string theirs;
        // Lets the recorded calls be compared as a whole vector further down.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    store.setMergeRule([&](const std::string& key, const std::optional<std::string>& base,
                           const std::string& ours, const std::string& theirs) {
        calls.push_back({key, base, ours, theirs});
        // Joins both sides, so the result "8+9" can come only from this rule and not from picking
        // either value. It also shows which side was passed as ours.
        return ours + "+" + theirs;
    });
    if (atLaunch) {
        ASSERT_TRUE(holder.lock());
        EXPECT_FALSE(store.open(path));
    } else {
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(holder.lock());
    }
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    EXPECT_FALSE(store.setIntegerForKey("3_sub_score1", 1300));
    EXPECT_FALSE(store.setBoolForKey("RateDone", true));
    holder.release();
    {
        // The block closes this second store before the first one flushes. It changes "level",
        // which the session set too, and "gameCounter", which the session left alone.
        KeyValueStore other;
        ASSERT_TRUE(other.open(path));
        ASSERT_TRUE(other.setIntegerForKey("level", 9));
        ASSERT_TRUE(other.setIntegerForKey("gameCounter", 6));
    }

    EXPECT_TRUE(store.flush());
    // Only "level" was changed on both sides, from 7 to 8 here and to 9 in the file. The score is
    // still 1200 in the file, so 1300 goes in without the rule. RateDone is missing from the file
    // and is simply added, and "gameCounter" takes the file's 6.
    EXPECT_EQ(calls, (std::vector<Call>{{"level", "7", "8", "9"}}));
    const Values merged = with(
        kSaved,
        {{"level", "8+9"}, {"3_sub_score1", "1300"}, {"RateDone", "true"}, {"gameCounter", "6"}});
    EXPECT_EQ(store.allValues(), merged);
    // After the flush the session's view is the merged one, so 10 is a plain change on top of it
    // and the rule is not asked again.
    EXPECT_TRUE(store.setIntegerForKey("level", 10)) << "the file holds what the session saw";
    EXPECT_EQ(calls.size(), 1u);
    store.close();
    EXPECT_EQ(nextStart(path), with(merged, {{"level", "10"}}));
}

INSTANTIATE_TEST_SUITE_P(Blocks, MergeTest, testing::Values(Blocked::AtLaunch, Blocked::InPlay),
                         [](const auto& param) {
                             return param.param == Blocked::AtLaunch ? "AtLaunch" : "InPlay";
                         });

// The file the session could not open at launch turns out damaged once it is free: the fresh
// store that takes its place gets what the session started from as well as what it set.
TEST(DamageFoundOnceFreeTest, AFreshStoreTakesThePlaceWithTheSessionsValues) {
    TempDir dir;
    const std::string path = dir.file("player.db");
    save(path, kSaved);
    // The exclusive lock makes the open fail, so the session has the saved values in memory before
    // the file is ruined.
    LockHolder holder(path, LockHolder::Kind::Exclusive, 60000);
    ASSERT_TRUE(holder.lock());
    KeyValueStore store;
    LogCapture log;
    EXPECT_FALSE(store.open(path));
    EXPECT_FALSE(store.setIntegerForKey("level", 8));
    holder.release();
    // Written only after the release. A file of 4096 x's lacks the header that SQLite looks for,
    // so it is not a database any more.
    testsupport::writeFile(path, std::string(4096, 'x'));

    // This set is the first attempt to reach the file again, so it is the one that meets the
    // damage, and it still succeeds because a fresh store takes the file's place.
    EXPECT_TRUE(store.setBoolForKey("RateDone", true));
    EXPECT_EQ(movedAside(path).size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains(path + " is damaged"));
    store.close();
    // "3_sub_score1" and "gameCounter" were never set in this session, so finding them shows that
    // the starting values were written too.
    EXPECT_EQ(nextStart(path), with(kSaved, {{"level", "8"}, {"RateDone", "true"}}));
}

// Reads a varint of the file format at p, moving p past it.
uint64_t varint(const std::string& bytes, size_t& p) {
    uint64_t value = 0;
    // A varint has at most nine bytes: the first eight give seven bits each, highest first, and
    // the ninth gives all eight, 64 bits together. The bytes 0x81 0x00 give 1, then 1 * 128 + 0 =
    // 128, and the clear top bit of the second ends the number.
    for (int i = 0; i < 9; ++i) {
        // A plain char may be signed, and 0x81 would then be negative and pass for a last byte.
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
    // The index named here is the one SQLite makes by itself for a unique or primary key of the
    // table kv. The schema table gives the number of its root page.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                 "FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const size_t root = size_t(sqlite3_column_int(statement, 0));
    const size_t pageSize = size_t(sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    // Closed before the file is read as bytes, so that no connection of this function is open
    // while the file is rewritten.
    sqlite3_close(db);

    std::string bytes = testsupport::readFile(path);
    // Pages are numbered from 1, so page 3 of 4096 bytes each starts at byte 8192.
    const size_t page = (root - 1) * pageSize;
    // 0x0a marks a leaf page of an index. With a deeper tree the root would hold child pointers
    // and the offsets below would not fit.
    ASSERT_EQ(bytes[page], 0x0a) << "the index fits one leaf page";
    // The number of entries is stored high byte first: 0x00 0x04 means four.
    const int cells = (static_cast<unsigned char>(bytes[page + 3]) << 8) |
                      static_cast<unsigned char>(bytes[page + 4]);
    int damaged = 0;
    for (int i = 0; i < cells; ++i) {
        // A leaf page has a header of 8 bytes, followed by one two-byte pointer per entry. The
        // pointer of the third entry, i = 2, is therefore at page + 12, and it counts from the
        // start of the page.
        const size_t pointer = page + 8 + 2 * size_t(i);
        size_t p = page + size_t((static_cast<unsigned char>(bytes[pointer]) << 8) |
                                 static_cast<unsigned char>(bytes[pointer + 1]));
        const uint64_t payload = varint(bytes, p);
        // p is now just past the length, at the first byte of the record, so end is one past its
        // last byte.
        const size_t end = p + payload;
        // These reads are made only to move p along; their order is the order in the record.
        varint(bytes, p);  // record header size
        varint(bytes, p);  // the key's type
        // A one-byte row id is the last byte of the entry; rows 0 and 1 have no byte of their own.
        if (varint(bytes, p) == 1) {
            // Overwrites one byte in place, so no length or pointer changes. The fourth entry, i =
            // 3, now points at row 103, far beyond the few rows saved here.
            bytes[end - 1] = static_cast<char>(100 + i);
            ++damaged;
        }
    }
    // Fails if no entry could be changed, since the test would then run on a sound file.
    ASSERT_GT(damaged, 0);
    testsupport::writeFile(path, bytes);
}

TEST(DamageFoundInUseTest, MovesTheFileAsideAndKeepsTheSessionsValuesInAFreshStore) {
    TempDir dir;
    const std::string path = dir.file("player.db");
    save(path, kSaved);
    damageKeyIndex(path);
    ASSERT_FALSE(HasFatalFailure());
    // Taken after the damage is done, so the file moved aside can be compared with what the store
    // was given.
    const std::string bytes = testsupport::readFile(path);

    KeyValueStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(path)) << "the damage passes the check at open";
    EXPECT_TRUE(movedAside(path).empty());
    // This read is what uncovers the damage, because it looks the key up through the index. It
    // still answers 7, and by the time it returns the file has been moved.
    EXPECT_EQ(store.getStringForKey("level"), "7");
    const std::vector<std::string> aside = movedAside(path);
    ASSERT_EQ(aside.size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(testsupport::readFile(aside[0]) == bytes) << "the moved file was changed";
    EXPECT_EQ(linesWith(log, path + " is damaged"), 1) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("malformed"));
    EXPECT_TRUE(log.contains(aside[0]));

    // A key not read before the move, which shows that the other values were carried over as well.
    EXPECT_EQ(store.getStringForKey("3_sub_score1"), "1200");
    EXPECT_TRUE(store.setIntegerForKey("level", 8));
    EXPECT_EQ(store.getIntegerForKey("level"), 8);
    store.close();
    EXPECT_EQ(nextStart(path), with(kSaved, {{"level", "8"}}));
    // Still one after another start: the fresh store is opened without being moved aside in its
    // turn.
    EXPECT_EQ(movedAside(path).size(), 1u);
}

}  // namespace
