// The game started on a store file another process holds: the start reads the progress the file
// holds, and once the file is free, what this run changed is merged with what the file got
// meanwhile, so that no value the player earned goes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "screens/ScreenFixture.h"
#include "support/StoreLockHolder.h"
#include "support/StoreValues.h"
#include "support/TestSupport.h"

namespace {

using engine::KeyValueStore;
using game::GameController;
using testsupport::StoreLockHolder;
using testsupport::StoreValues;

class LockedLaunchTest : public screentest::ScreenFixture {
  protected:
    void TearDown() override {
        ScreenFixture::TearDown();
        KeyValueStore::getInstance().close();
    }
    // The host opens the store, which another process holds, then launches the game and runs
    // it onto the main menu.
    void launchLocked() {
        ASSERT_TRUE(holder.lock());
        EXPECT_FALSE(KeyValueStore::getInstance().open(path));
        app_ = std::make_unique<game::AppDelegate>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        run(2.1f);
        ASSERT_EQ(gc_->currentSceneType, GameController::kMainMenu);
    }

    testsupport::TempDir dir;
    const std::string path = dir.file("player.db");
    StoreLockHolder holder{path, StoreLockHolder::Kind::Exclusive, 60000};
    std::unique_ptr<game::AppDelegate> app_;
};

// The last run was killed before it closed the store, so its values are in the file's log; a
// backup tool holds the file as the game starts.
TEST_F(LockedLaunchTest, TheStartReadsTheProgressInTheLogAndWritesItBack) {
    ASSERT_TRUE(testsupport::setAndDie(
        path, {{"level", "4"}, {"gameCounter", "2"}, {"isBGMEnable", "isBGMEnablefalse"}}));
    launchLocked();
    EXPECT_EQ(gc_->getLevelProgress(), 4) << "the run plays as a first start";
    EXPECT_FALSE(gc_->bgmEnabled);

    holder.release();
    app_->applicationDidEnterBackground();
    EXPECT_EQ(KeyValueStore::getInstance().unsavedCount(), 0u);
    KeyValueStore::getInstance().close();
    const StoreValues saved = testsupport::nextStartValues(path);
    EXPECT_EQ(saved.at("level"), "4");
    EXPECT_EQ(saved.at("gameCounter"), "3");
    EXPECT_EQ(saved.at("isBGMEnable"), "isBGMEnablefalse");
}

// Another copy of the game got the file first and played on while this run waited for it.
TEST_F(LockedLaunchTest, WhatAnotherRunSavedMeanwhileMeetsThisRunsChangesWithoutLoss) {
    testsupport::saveValues(path, {{"level", "4"}, {"gameCounter", "2"}, {"3_sub_score1", "500"}});
    launchLocked();
    tap(findNode(engine::Director::getInstance()->getRunningScene(), "soundButton"));
    ASSERT_FALSE(gc_->sfxEnabled) << "the player turned the sound off";
    holder.release();
    testsupport::saveValues(path, {{"level", "6"},
                                   {"gameCounter", "3"},
                                   {"3_sub_score1", "800"},
                                   {"isVibrateEnable", "isVibrateEnablefalse"}});

    app_->applicationDidEnterBackground();
    EXPECT_EQ(gc_->getLevelProgress(), 6);
    EXPECT_FALSE(gc_->sfxEnabled) << "the player's change";
    EXPECT_FALSE(gc_->vibrateEnabled) << "the other run's setting, which this run did not touch";
    KeyValueStore::getInstance().close();
    EXPECT_EQ(testsupport::nextStartValues(path),
              (StoreValues{{"level", "6"},
                           {"gameCounter", "4"},
                           {"3_sub_score1", "800"},
                           {"isSFXEnable", "isSFXEnablefalse"},
                           {"isBGMEnable", "isBGMEnablefalse"},
                           {"isVibrateEnable", "isVibrateEnablefalse"}}));
}

// The player turned the music off in another copy of the game while this run waited for the
// file: once merged, this run is silent too and the settings agree with the file.
TEST_F(LockedLaunchTest, AMergedSwitchTakesEffectInThisRun) {
    testsupport::saveValues(path, {{"level", "2"}});
    launchLocked();
    ASSERT_TRUE(gc_->bgmEnabled);
    holder.release();
    testsupport::saveValues(path, {{"isBGMEnable", "isBGMEnablefalse"}});
    sounds();

    app_->applicationDidEnterBackground();
    EXPECT_FALSE(gc_->bgmEnabled);
    EXPECT_EQ(sounds(), std::vector<std::string>{"stopBgm"});
    EXPECT_TRUE(gc_->sfxEnabled);
}

}  // namespace
