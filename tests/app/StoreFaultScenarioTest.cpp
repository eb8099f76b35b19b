// The game on a store the disk will not write, played through the headless runner: the session
// goes on with the player's progress, and the file keeps what it had.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/LevelScripts.h"
#include "engine/services/KeyValueStore.h"
#include "support/GameRun.h"
#include "support/ScratchDisk.h"

namespace {

using testsupport::GameRun;
using testsupport::ScratchDisk;
using Values = std::map<std::string, std::string>;

// Returns void because ASSERT needs it. The store object ends with the function, before the game
// process is started on the same file.
void save(const std::string& path, const Values& values) {
    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(store.setStringForKey(key, value));
    }
}

// Opens the file with a store of its own, so it shows what reached the disk rather than what the
// game held in memory.
Values readStore(const std::string& path) {
    engine::KeyValueStore store;
    EXPECT_TRUE(store.open(path));
    return store.allValues();
}

// Moving on by one character also counts overlapping matches: "aa" is found twice in "aaa".
size_t countOf(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

// Looks only in the folder that holds the store, where a file moved aside has ".damaged-" in its
// name.
bool anyMovedAside(const std::string& path) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

class StoreFaultScenarioTest : public testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all.
        if (!disk.mounted()) {
            GTEST_SKIP() << "these cases need a real disk to fill or make read-only, and "
                         << disk.reason();
        }
    }

    ScratchDisk disk;
    // Must stay declared after disk, which it is built from.
    const std::string path = disk.file("player.db");
};

TEST_F(StoreFaultScenarioTest, OnAReadOnlyStoreClearingAStageStillOpensTheNext) {
    // Progress counts completed stages, so "1" means that the hidden stage of level 1 is done and
    // its difference stage comes next.
    save(path, {{"level", "1"}, {"1_sub_score1", "1500"}});
    ASSERT_TRUE(disk.makeFileReadOnly(path));

    const GameRun run =
        GameRun::run(apptest::clearDifferenceStage(1) + "dump\nscene 3 0\nwait 0.1\ndump\n",
                     {"--store", path, "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["store"]["level"], "2") << "the difference stage of level 1 counted";
    EXPECT_TRUE(run.dumps[0]["store"].contains("1_sub_score2"));
    // Boxes are numbered from 0, so this is level 2. The box must be found first, or a missing
    // lock would prove nothing.
    const auto* box = testsupport::findNode(run.dumps[1]["root"], "levelBox[1]");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(testsupport::findNode(*box, "lock"), nullptr) << "level 2 is open";
    // Several values are refused during the run, yet the complaint appears once.
    EXPECT_EQ(countOf(run.err, "progress is not being saved"), 1u) << run.err;

    EXPECT_EQ(readStore(path), (Values{{"level", "1"}, {"1_sub_score1", "1500"}}));
    EXPECT_FALSE(anyMovedAside(path));
}

TEST_F(StoreFaultScenarioTest, AFullDiskAtLaunchKeepsTheProgressForThisAndTheNextStart) {
    const Values saved = {{"level", "40"}, {"gameCounter", "6"}, {"12_sub_score2", "1400"}};
    save(path, saved);
    // Filled after saving, so the file is whole but nothing new fits.
    disk.fill();

    const GameRun full = GameRun::run("dump\n", {"--store", path});
    ASSERT_EQ(full.status, 0) << full.err;
    ASSERT_EQ(full.dumps.size(), 1u);
    EXPECT_EQ(full.dumps[0]["store"]["level"], "40") << full.err;
    EXPECT_EQ(full.dumps[0]["store"]["12_sub_score2"], "1400");
    EXPECT_NE(full.err.find("left it as it is"), std::string::npos) << full.err;
    EXPECT_FALSE(anyMovedAside(path));

    disk.makeRoom();
    const GameRun next = GameRun::run("dump\n", {"--store", path});
    ASSERT_EQ(next.dumps.size(), 1u) << next.err;
    EXPECT_EQ(next.dumps[0]["store"]["level"], "40");
    // The file still says 6 after the full-disk start, so this start makes it 7; had that start
    // been saved, it would be 8.
    EXPECT_EQ(next.dumps[0]["store"]["gameCounter"], "7")
        << "the start on the full disk was not kept";
    EXPECT_EQ(next.dumps[0]["store"]["12_sub_score2"], "1400");
    EXPECT_FALSE(anyMovedAside(path));
}

}  // namespace
