// The real game clearing levels in a loop, killed with SIGKILL at random moments. After every
// kill, the next start must find each value that the store had committed before it, and no
// file may be taken for damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/LevelScripts.h"
#include "engine/services/KeyValueStore.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, std::string>;

constexpr int kLevels = 150;
constexpr int kStagesPerRun = 4;

// The stages after `progress` completed ones; past the last level the game is replayed from
// the first, where only the best scores can change.
std::string playFrom(int progress) {
    std::string script;
    for (int stage = progress; stage < progress + kStagesPerRun; ++stage) {
        const int level = (stage / 2) % kLevels + 1;
        script += stage % 2 == 0 ? apptest::clearHiddenStage(level)
                                 : apptest::clearDifferenceStage(level);
        script += "dump\n";
    }
    return script;
}

// Counts that only grow while the game is played: the progress, best scores, starts.
bool onlyGrows(const std::string& key) {
    return key == "level" || key == "gameCounter" || key.find("_sub_score") != std::string::npos;
}

// Every committed value is found again, or a later one of the same key.
int expectKept(const Values& committed, const Values& found, const std::string& when) {
    int lost = 0;
    for (const auto& [key, value] : committed) {
        const auto there = found.find(key);
        const bool kept = there != found.end() &&
                          (onlyGrows(key) ? engine::KeyValueStore::parseInteger(there->second) >=
                                                engine::KeyValueStore::parseInteger(value)
                                          : there->second == value);
        if (!kept) {
            ++lost;
            ADD_FAILURE() << when << ": '" << key << "' was " << value << ", now "
                          << (there == found.end() ? "missing" : there->second);
        }
    }
    return lost;
}

struct Outcome {
    bool killed = false;
    std::vector<Values> dumped;  // the store of each complete dump, in order
    std::string err;
    Clock::duration took{};
};

// Runs the game on the store until it ends or `killAfter` has passed, then SIGKILLs it.
Outcome runGame(const testsupport::TempDir& dir, const std::string& store,
                const std::string& script, unsigned seed,
                std::optional<Clock::duration> killAfter) {
    const std::string scriptPath = dir.file("run.script");
    const std::string outPath = dir.file("out");
    const std::string errPath = dir.file("err");
    testsupport::writeFile(scriptPath, script);
    const std::string seedText = std::to_string(seed);
    const char* game = testsupport::gameBinary();
    const char* argv[] = {game,      "--headless",  "--script", scriptPath.c_str(),
                          "--store", store.c_str(), "--seed",   seedText.c_str(),
                          nullptr};
    Outcome run;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(127);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "cannot start the game";
        return run;
    }
    int status = 0;
    if (killAfter) {
        std::this_thread::sleep_until(start + *killAfter);
        kill(child, SIGKILL);
    }
    waitpid(child, &status, 0);
    run.took = Clock::now() - start;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!run.killed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        ADD_FAILURE() << "the game failed (status " << status
                      << "): " << testsupport::readFile(errPath);
    }
    std::istringstream lines(testsupport::readFile(outPath));
    std::string line;
    // A line cut short by the kill has no newline and does not parse; it is left out.
    while (std::getline(lines, line)) {
        const nlohmann::json dump = nlohmann::json::parse(line, nullptr, false);
        if (!dump.is_discarded() && dump.contains("store")) {
            run.dumped.push_back(dump["store"].get<Values>());
        }
    }
    run.err = testsupport::readFile(errPath);
    return run;
}

// What the next start finds, read the way the game reads it.
Values nextStart(const std::string& store, const std::string& when) {
    testsupport::LogCapture log;
    engine::KeyValueStore reader;
    EXPECT_TRUE(reader.open(store)) << when;
    Values values = reader.allValues();
    reader.close();
    EXPECT_TRUE(log.lines().empty()) << when << ": " << testing::PrintToString(log.lines());
    return values;
}

int movedAside(const testsupport::TempDir& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        count += entry.path().filename().string().find(".damaged-") != std::string::npos;
    }
    return count;
}

int killRounds() {
    const char* rounds = std::getenv("HS_KILL_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : HS_KILL_ROUNDS;
}

TEST(ProgressKillTest, KillsAtRandomMomentsLoseNoCommittedValueAndMoveNoFileAside) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    testsupport::TempDir dir;
    const std::string store = dir.file("player.db");

    // One whole run shows how long a run lasts, and that it clears its stages.
    const Outcome whole = runGame(dir, store, playFrom(0), seed, std::nullopt);
    ASSERT_FALSE(whole.killed);
    ASSERT_EQ(whole.dumped.size(), size_t(kStagesPerRun));
    ASSERT_EQ(whole.dumped.back().at("level"), std::to_string(kStagesPerRun)) << whole.err;
    // Kills land anywhere within the shortest run seen, so that a machine busier for the first
    // run than for the rest still kills nearly every run.
    Clock::duration shortest = whole.took;

    Values committed = nextStart(store, "after the whole run");
    const int target = killRounds();
    int kills = 0;
    int killsAfterAStage = 0;
    int stagesCleared = kStagesPerRun;
    int valuesChecked = 0;
    int lost = 0;
    for (int round = 0; kills < target && round < 3 * target; ++round) {
        const std::string when = "round " + std::to_string(round);
        const int progress = engine::KeyValueStore::parseInteger(committed["level"]);
        const Outcome run = runGame(
            dir, store, playFrom(progress), seed + unsigned(round),
            Clock::duration(std::uniform_int_distribution<Clock::rep>(0, shortest.count())(rng)));
        kills += run.killed;
        if (!run.killed) {
            shortest = std::min(shortest, run.took);
        }
        // With nothing failing, every set was committed when it returned, so each dump shows
        // committed values only; a store complaint would void that.
        EXPECT_EQ(run.err.find("KeyValueStore"), std::string::npos) << when << ": " << run.err;
        const Values found = nextStart(store, when);
        valuesChecked += int(committed.size());
        lost += expectKept(committed, found, when + ", the values before the start");
        if (!run.dumped.empty()) {
            killsAfterAStage += run.killed;
            stagesCleared += int(run.dumped.size());
            valuesChecked += int(run.dumped.back().size());
            lost += expectKept(run.dumped.back(), found, when + ", the values of the last dump");
        }
        committed = found;
        ASSERT_EQ(movedAside(dir), 0) << when;
        if (HasFailure()) {
            break;
        }
    }
    std::cout << kills << " kills (" << killsAfterAStage << " after a stage was cleared), "
              << stagesCleared << " stage completions seen in dumps, progress "
              << committed["level"] << ", " << valuesChecked << " committed values checked, "
              << lost << " lost, " << movedAside(dir) << " files moved aside\n";
    EXPECT_EQ(kills, target);
    EXPECT_EQ(lost, 0);
}

}  // namespace
