/*
 * Exercises KeyValueStore as a typed string store over SQLite, from plain round trips in memory to
 * files that are missing, damaged or cut off by a kill. The value tests open ":memory:", while the
 * fixture gives each disk test a temporary folder, a path and an unopened store. Disk results are
 * checked from outside the store, through a second SQLite connection, raw file bytes and the names
 * left in the folder. Log lines are captured as well, because when the store speaks, and how
 * often, is part of what is expected.
 */
#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <random>
#include <regex>
#include <thread>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFile;

// First column of each row of sql, run on a connection of its own.
std::vector<std::string> rawQuery(const std::string& path, const char* sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Opening creates the file when it does not exist, which databaseFrom relies on to build its
    // databases.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The lambda captures nothing, so it converts to the plain function pointer sqlite3_exec
    // takes; the rows travel through the void pointer instead. An SQL NULL arrives as a null
    // pointer and becomes the text NULL, and a nonzero return would abort the query.
    const auto collect = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "NULL");
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, sql, collect, &rows, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be released with its own function, which accepts
    // null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

class KeyValueStoreTest : public testing::Test {
  protected:
    // Moved-aside stores in the folder, oldest first (companions left out).
    std::vector<std::string> movedAside() const {
        // The whole file name has to match, so store.db.damaged-12345678-123456-1 counts but the
        // same name ending in -wal does not.
        const std::regex pattern(R"(store\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (std::regex_match(entry.path().filename().string(), pattern)) {
                found.push_back(entry.path().string());
            }
        }
        // Directory order is unspecified. The digit groups have a fixed width, so text order
        // follows the stamps, and a name without a suffix sorts before the same name with one.
        // Suffixes compare as text too, so -10 would come before -2; the tests here leave at most
        // two such files.
        std::sort(found.begin(), found.end());
        return found;
    }

    // The order of these members matters: path is built from dir, and store is destroyed before
    // the folder it may have a file open in.
    TempDir dir;
    const std::string path = dir.file("store.db");
    KeyValueStore store;
};

class TextRoundTripTest : public testing::TestWithParam<std::string> {};

// The same text serves as key and value, so quotes, SQL fragments, multibyte characters and format
// specifiers must pass unchanged through both. Comparing the whole map also shows that no second
// row appeared.
TEST_P(TextRoundTripTest, KeyAndValueComeBackUnchanged) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(":memory:"));
    const std::string& text = GetParam();
    ASSERT_TRUE(store.setStringForKey(text, text));
    EXPECT_EQ(store.getRaw(text), text);
    EXPECT_EQ(store.allValues(), (std::map<std::string, std::string>{{text, text}}));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTripTest,
                         testing::Values("", "plain", "it's a \"quote\"", "'); DROP TABLE kv; --",
                                         "ünïcødé ✓ 日本語 🎉", "line\nbreak\ttab", "%s %n"));

class IntegerRoundTripTest : public testing::TestWithParam<int> {};

TEST_P(IntegerRoundTripTest, StoredAsDecimalTextAndReadBack) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(":memory:"));
    ASSERT_TRUE(store.setIntegerForKey("score", GetParam()));
    EXPECT_EQ(store.getRaw("score"), std::to_string(GetParam()));
    // The default 7 is not among the parameters, so a read that wrongly fell back to it would fail
    // every case.
    EXPECT_EQ(store.getIntegerForKey("score", 7), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Integers, IntegerRoundTripTest,
                         testing::Values(0, 1, -1, 42, -42, INT_MAX, INT_MIN));

struct ParseCase {
    const char* text;
    int expected;
};

class ParseIntegerTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntegerTest, ReadsLeadingDecimal) {
    EXPECT_EQ(KeyValueStore::parseInteger(GetParam().text), GetParam().expected)
        << '"' << GetParam().text << '"';
}

// The cases pin down the parsing rules: leading whitespace and one sign are accepted, reading
// stops at the first non-digit, no digits give 0, and values out of range clamp to INT_MAX or
// INT_MIN. The long run of zeros ending in 42 shows that length alone must not count as overflow,
// while the 30-digit number is too big even for 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntegerTest,
    testing::Values(ParseCase{"12", 12}, ParseCase{" -3", -3}, ParseCase{"+7", 7},
                    ParseCase{"\t\n 5", 5}, ParseCase{"12abc", 12}, ParseCase{"1 2", 1},
                    ParseCase{"abc", 0}, ParseCase{"", 0}, ParseCase{"-", 0}, ParseCase{"- 3", 0},
                    ParseCase{"2147483647", INT_MAX}, ParseCase{"2147483648", INT_MAX},
                    ParseCase{"-2147483648", INT_MIN}, ParseCase{"-2147483649", INT_MIN},
                    ParseCase{"99999999999", INT_MAX}, ParseCase{"-99999999999", INT_MIN},
                    ParseCase{"000000000000000000000042", 42},
                    ParseCase{"123456789012345678901234567890", INT_MAX}));

TEST(KeyValueStoreTypesTest, BooleansAreTrueAndFalseText) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(":memory:"));
    ASSERT_TRUE(store.setBoolForKey("sound", true));
    EXPECT_EQ(store.getRaw("sound"), "true");
    // Each read passes the opposite of the stored value as default, so falling back would be
    // noticed.
    EXPECT_TRUE(store.getBoolForKey("sound", false));
    ASSERT_TRUE(store.setBoolForKey("sound", false));
    EXPECT_EQ(store.getRaw("sound"), "false");
    EXPECT_FALSE(store.getBoolForKey("sound", true));
}

TEST(KeyValueStoreTypesTest, BooleanOnOtherTextGivesDefaultAndNamesKeyAndText) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(":memory:"));
    ASSERT_TRUE(store.setStringForKey("music", "yes"));
    // Capturing starts after the set, so the two lines expected below come from the two reads, one
    // each.
    LogCapture log;
    // Trying both defaults proves that "yes" is not taken for true: the result follows the default
    // each time.
    EXPECT_TRUE(store.getBoolForKey("music", true));
    EXPECT_FALSE(store.getBoolForKey("music", false));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("'music'")) << log.lines()[0];
    EXPECT_TRUE(log.contains("yes")) << log.lines()[0];
}

TEST(KeyValueStoreTypesTest, MissingKeysGiveDefaultsQuietly) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(":memory:"));
    LogCapture log;
    EXPECT_EQ(store.getRaw("none"), std::nullopt);
    EXPECT_EQ(store.getStringForKey("none", "fallback"), "fallback");
    EXPECT_TRUE(store.getBoolForKey("none", true));
    EXPECT_EQ(store.getIntegerForKey("none", -5), -5);
    EXPECT_TRUE(log.lines().empty());
    // The key now exists, so its text is parsed and the default -5 plays no part: " 12 coins"
    // gives 12.
    ASSERT_TRUE(store.setStringForKey("coins", " 12 coins"));
    EXPECT_EQ(store.getIntegerForKey("coins", -5), 12);
}

TEST(KeyValueStoreTypesTest, FirstUseWithoutOpenGivesMemoryStoreAndLogsOnce) {
    LogCapture log;
    KeyValueStore store;
    EXPECT_TRUE(store.setStringForKey("a", "1"));
    EXPECT_EQ(store.getStringForKey("a"), "1");
    EXPECT_EQ(store.path(), ":memory:");
    // Only lines mentioning in-memory are counted, and the three uses above must produce exactly
    // one.
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) {
                                return line.find("in-memory") != std::string::npos;
                            }),
              1);
}

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.path(), path);
    ASSERT_TRUE(store.setStringForKey("name", "Ann"));
    ASSERT_TRUE(store.setBoolForKey("sound", false));
    ASSERT_TRUE(store.setIntegerForKey("level", 3));
    ASSERT_TRUE(store.setIntegerForKey("level", 4));
    store.close();
    EXPECT_EQ(store.path(), "");

    // A separate object does the reading, so nothing can come from values the first one held in
    // memory. Setting level to 3 and then 4 must have left a single row with 4.
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.allValues(), (std::map<std::string, std::string>{
                                        {"level", "4"}, {"name", "Ann"}, {"sound", "false"}}));
    EXPECT_EQ(reopened.getIntegerForKey("level"), 4);
    EXPECT_FALSE(reopened.getBoolForKey("sound", true));
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(KeyValueStoreTest, UnusableLocationFallsBackToMemoryAndSaysSo) {
    // The parent folder does not exist, and SQLite creates files but not folders.
    const std::string unreachable = dir.file("missing/store.db");
    LogCapture log;
    EXPECT_FALSE(store.open(unreachable));
    EXPECT_TRUE(log.contains(unreachable));
    EXPECT_TRUE(log.contains("trying the file again"));
    EXPECT_EQ(store.path(), ":memory:");
    // False here means the value did not reach the file, not that it was lost: the next read still
    // returns 2.
    EXPECT_FALSE(store.setIntegerForKey("level", 2)) << "kept in memory only";
    EXPECT_EQ(store.getIntegerForKey("level"), 2);
    EXPECT_FALSE(fs::exists(dir.file("missing")));
}

TEST_F(KeyValueStoreTest, AFileThatStopsAnsweringLeavesTheSessionItsValuesAndLogsOnceEach) {
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setStringForKey("name", "Ann"));
    // The table disappears through another connection while the store has the file open, so its
    // later statements fail in the middle of a session.
    rawQuery(path, "DROP TABLE kv");
    LogCapture log;
    EXPECT_EQ(store.getStringForKey("name", "fallback"), "Ann");
    // The key is still known with the text "Ann", which parses to 0; the default 9 would apply
    // only to a missing key.
    EXPECT_EQ(store.getIntegerForKey("name", 9), 0);
    EXPECT_FALSE(store.setStringForKey("name", "Bob"));
    EXPECT_FALSE(store.setStringForKey("city", "Oslo"));
    EXPECT_EQ(store.getStringForKey("name"), "Bob");
    EXPECT_EQ(store.getStringForKey("other", "fallback"), "fallback");
    // Several reads and sets failed above, but only the first of each kind is logged, which is why
    // both lines mention 'name' and neither 'city' nor 'other' appears.
    ASSERT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.lines());
    EXPECT_NE(log.lines()[0].find("reading 'name'"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("storing 'name'"), std::string::npos) << log.lines()[1];
    for (const std::string& line : log.lines()) {
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find("no such table"), std::string::npos) << line;
    }
    EXPECT_TRUE(movedAside().empty()) << "a missing table is no damage to the file";
}

// One way of spoiling a store: make returns the bytes to place at the store's path, and
// withStaleLog adds a leftover -wal file beside them.
struct DamageCase {
    const char* name;
    std::string (*make)(const TempDir& dir);
    bool withStaleLog;
};

std::string garbage(const TempDir&) {
    std::string bytes;
    // The fixed seed yields the same bytes on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) {
        bytes.push_back(static_cast<char>(rng()));
    }
    return bytes;
}

// Builds a real store through KeyValueStore and returns its file as bytes. The inner block ends
// the store's life before the file is read. The 300 values of 200 bytes come to 60000 bytes, and
// the size check guarantees that the offsets used by the damaging helpers lie inside the file. The
// name source.db does not match the moved-aside pattern, so leaving it in the folder does not
// disturb the count.
std::string healthyStore(const TempDir& dir) {
    const std::string source = dir.file("source.db");
    {
        KeyValueStore store;
        EXPECT_TRUE(store.open(source));
        for (int i = 0; i < 300; ++i) {
            store.setStringForKey("key" + std::to_string(i), std::string(200, 'v'));
        }
    }
    const std::string bytes = testsupport::readFile(source);
    EXPECT_GT(bytes.size(), 40000u);
    return bytes;
}

std::string truncatedStore(const TempDir& dir) {
    const std::string bytes = healthyStore(dir);
    return bytes.substr(0, bytes.size() / 2);
}

// Header and schema intact, so only the integrity check can tell.
std::string scribbledStore(const TempDir& dir) {
    std::string bytes = healthyStore(dir);
    // Overwrites bytes 12488 to 12687 with the same number of bytes, so the file keeps its length
    // and everything before that offset.
    bytes.replace(3 * 4096 + 200, 200, std::string(200, '\xff'));
    return bytes;
}

std::string databaseFrom(const TempDir& dir, const char* sql) {
    const std::string source = dir.file("source.db");
    rawQuery(source, sql);
    return testsupport::readFile(source);
}

// A perfectly valid database that lacks the kv table. Found at open it counts as damage, unlike a
// table that vanishes during a session.
std::string otherApplication(const TempDir& dir) {
    return databaseFrom(dir, "CREATE TABLE scores(id INTEGER); INSERT INTO scores VALUES(1)");
}

// Readable with the store's statements, but sets would pile up duplicates instead of replacing.
std::string kvWithoutKey(const TempDir& dir) {
    return databaseFrom(dir, "CREATE TABLE kv(key TEXT, value TEXT)");
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedStoreTest : public KeyValueStoreTest,
                         public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideUntouchedAndReplacedByAnEmptyStore) {
    const std::string bytes = GetParam().make(dir);
    const std::string staleLog = "stale write-ahead log";
    writeFile(path, bytes);
    if (GetParam().withStaleLog) {
        // The companion has to move along with its database; left behind, it would sit next to the
        // new, unrelated store.
        writeFile(path + "-wal", staleLog);
    }

    LogCapture log;
    ASSERT_TRUE(store.open(path));
    const std::vector<std::string> aside = movedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testsupport::readFile(aside[0]), bytes);
    if (GetParam().withStaleLog) {
        EXPECT_EQ(testsupport::readFile(aside[0] + "-wal"), staleLog);
    }
    EXPECT_TRUE(log.contains(path + " is damaged")) << testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains(aside[0]));

    EXPECT_TRUE(store.allValues().empty());
    EXPECT_EQ(store.getIntegerForKey("level", 3), 3);
    EXPECT_TRUE(store.setIntegerForKey("level", 4));
    store.close();
    // Reading the closed file directly shows that the replacement is a real store on disk and not
    // the in-memory fallback.
    EXPECT_EQ(rawQuery(path, "SELECT value FROM kv WHERE key = 'level'"),
              std::vector<std::string>{"4"});
}

// The last argument names each case after its name field, which therefore has to be a valid test
// name without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         testing::Values(DamageCase{"Garbage", garbage, true},
                                         DamageCase{"TruncatedStore", truncatedStore, true},
                                         DamageCase{"ScribbledStore", scribbledStore, false},
                                         DamageCase{"OtherApplication", otherApplication, false},
                                         DamageCase{"KvWithoutKey", kvWithoutKey, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeyValueStoreTest, SecondDamagedOpenKeepsTheFirstMovedAsideFile) {
    writeFile(path, "first damaged store");
    ASSERT_TRUE(store.open(path));
    store.close();
    // Overwrites the fresh store that the first open left at the path. The second move may fall
    // within the same second as the first, and must still pick a free name.
    writeFile(path, "second damaged store");
    ASSERT_TRUE(store.open(path));

    const std::vector<std::string> aside = movedAside();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(testsupport::readFile(aside[0]), "first damaged store");
    EXPECT_EQ(testsupport::readFile(aside[1]), "second damaged store");
}

// Reads one whole int from the pipe, looping because read may deliver fewer bytes than asked. It
// returns false at end of file or on an error; when nothing arrived, value keeps what it held, and
// the kill test depends on that.
bool readValue(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = read(fd, out + got, sizeof value - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// Runs in the forked child. Each value is reported only after its set has succeeded, so the file
// is never behind the reports and at most one ahead. It leaves through _exit so that the exit
// handlers and buffered output copied from the parent do not run a second time.
[[noreturn]] void countUntilKilled(const std::string& path, int out) {
    KeyValueStore store;
    if (!store.open(path)) {
        _exit(1);
    }
    for (int value = 1;; ++value) {
        if (!store.setIntegerForKey("counter", value) ||
            write(out, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            _exit(2);
        }
    }
}

// Each round forks a child that keeps raising the counter, kills it at a random moment and
// compares the file with what the child last reported. The store must come back by itself, with no
// file moved aside and nothing logged.
TEST_F(KeyValueStoreTest, KillDuringSetsLeavesTheOldOrTheNewValue) {
    const unsigned seed = std::random_device{}();
    // Any failure message carries the seed, so the same sequence of delays can be run again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    LogCapture log;

    for (int round = 0; round < 100; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            countUntilKilled(path, fds[1]);
        }
        // The parent must drop its copy of the write end, or the draining loop below would never
        // see end of file and would hang.
        close(fds[1]);
        int reported = 0;
        const bool started = readValue(fds[0], reported);
        if (started) {
            // Waiting starts only after the first report, so the 0 to 30 ms delay falls while sets
            // are under way and not during startup.
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        }
        kill(child, SIGKILL);
        // Reaps the child and makes sure it is gone before the parent opens the same file.
        waitpid(child, nullptr, 0);
        // Reports written before the kill stay in the pipe. Draining it leaves the last one in
        // reported, since the final failed read does not change it.
        while (readValue(fds[0], reported)) {
        }
        close(fds[0]);
        // Children count from 1 again, so without a first set the file would still hold the
        // previous round's counter and the comparison would mean nothing. The check comes after
        // the cleanup, so a failure leaves no child or descriptor behind.
        ASSERT_TRUE(started) << "round " << round << ": the child stopped before its first set";

        ASSERT_TRUE(store.open(path)) << "round " << round;
        const int stored = store.getIntegerForKey("counter", -1);
        // If 57 was the last report, the kill came either before set 58 was committed, leaving 57,
        // or between that set and its report, leaving 58.
        EXPECT_TRUE(stored == reported || stored == reported + 1)
            << "round " << round << ": reported " << reported << ", stored " << stored;
        EXPECT_EQ(rawQuery(path, "PRAGMA quick_check"), std::vector<std::string>{"ok"});
        // Closing before the next fork matters, because an open SQLite connection must not be
        // carried into a child process.
        store.close();
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

}  // namespace
