// Two copies of the game started at the same moment on a store that does not exist yet (two
// windows, a double click on the launcher): both use the one file, neither starts from made-up
// values or counts the other's start away, and nothing is taken for damage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <iostream>

#include "engine/services/KeyValueStore.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

constexpr int kRounds = 60;

// The tables of the file, by name.
std::vector<std::string> tables(const std::string& path) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                           &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

// Starts the game twice on the store; both wait on one pipe, so that they go at once.
std::array<std::string, 2> startTwice(const testsupport::TempDir& dir, const std::string& store,
                                      const std::string& script, std::array<int, 2>& status) {
    int go[2];
    if (pipe(go) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::array<pid_t, 2> children{};
    std::array<std::string, 2> errors;
    for (int i = 0; i < 2; ++i) {
        errors[size_t(i)] = dir.file("err" + std::to_string(i));
        children[size_t(i)] = fork();
        if (children[size_t(i)] == 0) {
            close(go[1]);
            char c = 0;
            const int out = open("/dev/null", O_WRONLY);
            const int err = open(errors[size_t(i)].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (read(go[0], &c, 1) != 0 || out < 0 || err < 0 || dup2(out, 1) < 0 ||
                dup2(err, 2) < 0) {
                _exit(127);
            }
            const char* argv[] = {testsupport::gameBinary(),
                                  "--headless",
                                  "--script",
                                  script.c_str(),
                                  "--store",
                                  store.c_str(),
                                  nullptr};
            execv(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
    }
    // Closing the write end lets both read their end of file at once.
    close(go[0]);
    close(go[1]);
    for (int i = 0; i < 2; ++i) {
        waitpid(children[size_t(i)], &status[size_t(i)], 0);
        errors[size_t(i)] = testsupport::readFile(errors[size_t(i)]);
    }
    return errors;
}

bool anyMovedAside(const testsupport::TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(TwoFirstStartsTest, BothStartsUseTheOneNewFileAndBothAreCounted) {
    const std::map<std::string, std::string> bothCounted = {
        {"level", "0"},
        {"gameCounter", "2"},
        {"isSFXEnable", "isSFXEnabletrue"},
        {"isBGMEnable", "isBGMEnabletrue"},
        {"isVibrateEnable", "isVibrateEnabletrue"}};
    int round = 0;
    for (; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testsupport::TempDir dir;
        const std::string script = dir.file("start.script");
        testsupport::writeFile(script, "wait 2.5\n");
        const std::string store = dir.file("player.db");
        std::array<int, 2> status{};
        const std::array<std::string, 2> errors = startTwice(dir, store, script, status);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(WIFEXITED(status[size_t(i)]) && WEXITSTATUS(status[size_t(i)]) == 0)
                << errors[size_t(i)];
            // A set may find the other start's commit under way and wait in memory for the
            // next; a start that could not use the file would play from values of its own.
            for (const char* trouble : {"cannot use", "other data", "damaged", "not saved"}) {
                EXPECT_EQ(errors[size_t(i)].find(trouble), std::string::npos) << errors[size_t(i)];
            }
        }
        EXPECT_EQ(tables(store), std::vector<std::string>{"kv"});
        engine::KeyValueStore next;
        EXPECT_TRUE(next.open(store));
        EXPECT_EQ(next.allValues(), bothCounted);
        next.close();
        EXPECT_FALSE(anyMovedAside(dir));
    }
    std::cout << round << " rounds of two first starts\n";
}

}  // namespace
