/*
 * Checks the stored settings, random numbers, sound switches and scene bookkeeping of the game
 * controller, and one layout calculation. The controller, key-value store, audio engine and
 * director are process-wide objects, so the fixture gives them a known state before each of its
 * tests and releases the backend, store and director afterwards. Several tests write through the
 * controller and read the raw text from the store, or the other way round, which pins down the
 * stored format. Sounds are checked through a backend that records operations.
 */
#include "app/GameController.h"

#include <set>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/RecordingAudioBackend.h"
#include "platform/Extras.h"

namespace {

using engine::KeyValueStore;
using game::GameController;

class GameControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An in-memory store keeps the tests off the disk and free of settings saved by earlier
        // runs.
        KeyValueStore::getInstance().open(":memory:");
        auto audio = std::make_unique<engine::RecordingAudioBackend>();
        // The audio engine takes ownership in the next step, so this pointer is only good until
        // TearDown replaces the backend.
        audio_ = audio.get();
        engine::AudioEngine::getInstance().setBackend(std::move(audio));
        gc_ = GameController::getInstance();
        // The controller outlives the single test, so fields changed by an earlier one have to be
        // reset by hand.
        gc_->currentSceneType = gc_->previousSceneType = 0;
        gc_->sfxEnabled = gc_->bgmEnabled = gc_->vibrateEnabled = false;
    }
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AudioEngine::getInstance().setBackend(nullptr);
        KeyValueStore::getInstance().close();
    }
    // Turns the recorded operations into short texts such as "sfx:click.mp3", or just "stopBgm"
    // when no file is involved. Recorded operations are taken out, so each call reports only what
    // happened since the previous one.
    std::vector<std::string> ops() {
        std::vector<std::string> out;
        for (const auto& c : audio_->take()) {
            out.push_back(c.op + (c.file.empty() ? "" : ":" + c.file));
        }
        return out;
    }

    GameController* gc_ = nullptr;
    engine::RecordingAudioBackend* audio_ = nullptr;
};

TEST(ButtonScaleX, FollowsTheFrameAspect) {
    struct Case {
        float w, h, expected;
    };
    // The expected values equal 4/3 divided by the frame's aspect: 1920x1080 gives 1.3333 / 1.7778
    // = 0.75, and 2560x1600 gives 1.3333 / 1.6 = 0.83333.
    for (const Case c : {Case{1024, 768, 1.0f}, Case{2048, 1536, 1.0f}, Case{1920, 1080, 0.75f},
                         Case{1280, 720, 0.75f}, Case{2560, 1600, 0.833333f}}) {
        EXPECT_NEAR(game::AppDelegate::computeButtonScaleX(c.w, c.h), c.expected, 1e-5)
            << c.w << "x" << c.h;
    }
    // At 4:3 the result has to be exactly 1, without the tolerance used above.
    EXPECT_EQ(game::AppDelegate::computeButtonScaleX(1024, 768), 1.0f);
}

TEST_F(GameControllerTest, BooleansAreStoredAsKeyPlusWord) {
    // Nothing is stored yet, so the given default comes back in both directions.
    EXPECT_TRUE(gc_->getBoolForKey("isSFXEnable", true));
    EXPECT_FALSE(gc_->getBoolForKey("isSFXEnable", false));
    gc_->setBGMEnabled(false);
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("isBGMEnable"), "isBGMEnablefalse");
    EXPECT_FALSE(gc_->getBoolForKey("isBGMEnable", true));

    struct Case {
        const char* stored;
        bool expected;
    };
    // Only the key followed by lowercase "true" counts as true. Any other stored text, even an
    // empty one or another key's value, gives false although the default passed below is true; the
    // default is for missing values only.
    for (const Case c :
         {Case{"isSFXEnabletrue", true}, Case{"isSFXEnablefalse", false}, Case{"true", false},
          Case{"isSFXEnableTRUE", false}, Case{"isBGMEnabletrue", false}, Case{"", false}}) {
        KeyValueStore::getInstance().setStringForKey("isSFXEnable", c.stored);
        EXPECT_EQ(gc_->getBoolForKey("isSFXEnable", true), c.expected) << "'" << c.stored << "'";
    }
}

TEST_F(GameControllerTest, IntegersAreDecimalText) {
    EXPECT_EQ(gc_->getIntegerForKey("level", 0), 0);
    EXPECT_EQ(gc_->getIntegerForKey("level", 7), 7);
    gc_->setIntegerForKey("12_sub_score1", 250);
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("12_sub_score1"), "250");
    // The level popup reads best scores through the store's own typed getter.
    EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("12_sub_score1", 0), 250);

    struct Case {
        const char* stored;
        int expected;
    };
    // Leading spaces are skipped and reading stops at the first character that is not a digit, so
    // "12abc" gives 12. Text without a leading number gives 0 and not the default of 5, and a
    // value too large for int is cut to the maximum.
    for (const Case c : {Case{"12", 12}, Case{"-3", -3}, Case{"  42", 42}, Case{"12abc", 12},
                         Case{"abc", 0}, Case{"", 0}, Case{"99999999999", 2147483647}}) {
        KeyValueStore::getInstance().setStringForKey("level", c.stored);
        EXPECT_EQ(gc_->getIntegerForKey("level", 5), c.expected) << "'" << c.stored << "'";
    }
}

TEST_F(GameControllerTest, AddingToAStoredIntegerStopsAtTheLimits) {
    struct Case {
        const char* stored;  // null: no value yet
        int amount;
        const char* expected;
    };
    // Both the reading and the sum stay within int: "99999999999" is read as 2147483647, and
    // adding 1 leaves it there. "junk" reads as 0, so adding 5 stores "5".
    for (const Case c :
         {Case{nullptr, 1, "1"}, Case{"41", 1, "42"}, Case{"2147483646", 1, "2147483647"},
          Case{"2147483647", 1, "2147483647"}, Case{"99999999999", 1, "2147483647"},
          Case{"-2147483648", -1, "-2147483648"}, Case{"junk", 5, "5"}}) {
        // The case without a value comes first, so it meets a key that this test has not written
        // yet.
        KeyValueStore::getInstance().open(":memory:");
        if (c.stored) {
            KeyValueStore::getInstance().setStringForKey("gameCounter", c.stored);
        }
        // The returned number and the stored text have to agree, so both are compared with the
        // same expectation.
        EXPECT_EQ(gc_->addToIntegerForKey("gameCounter", c.amount), std::stoi(c.expected))
            << (c.stored ? c.stored : "no value") << " + " << c.amount;
        EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("gameCounter"), c.expected);
    }
}

TEST_F(GameControllerTest, RandomStaysInItsRange) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(GameController::getRandom(3, 3), 3);
        const int r = GameController::getRandom(0, 9);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 9);
        seen.insert(r);
    }
    // Both ends of the range are included. With 2000 draws, the chance of missing one of ten
    // equally likely values is negligible.
    EXPECT_EQ(seen.size(), 10u);
    // An empty range must not divide by zero.
    EXPECT_EQ(GameController::getRandom(5, 4), 5);
    // The full int range must not overflow (the sanitizer build checks the arithmetic).
    for (int i = 0; i < 100; ++i) {
        // The range holds 2^32 values, one more than a 32-bit unsigned number can express. The
        // result is not checked because any int is valid. The minimum is written as a subtraction
        // because 2147483648 does not fit an int.
        GameController::getRandom(-2147483647 - 1, 2147483647);
    }
}

TEST_F(GameControllerTest, SeedOverrideMakesRandomReproducible) {
    GameController::setRandomSeedOverride(1234u);
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(GameController::getRandom(0, 1000));
    // Setting the same seed again restarts the sequence, even though eight numbers have been drawn
    // since.
    GameController::setRandomSeedOverride(1234u);
    std::vector<int> second;
    for (int i = 0; i < 8; ++i) second.push_back(GameController::getRandom(0, 1000));
    // The override is static and would otherwise carry over into tests that run later in this
    // process.
    GameController::setRandomSeedOverride(std::nullopt);
    EXPECT_EQ(first, second);
}

TEST_F(GameControllerTest, SoundsObeyTheSwitches) {
    // SetUp leaves both switches off, so neither request may reach the backend.
    gc_->playSFX("click.mp3");
    gc_->playBGM("screens.mp3", true);
    EXPECT_TRUE(ops().empty());

    gc_->sfxEnabled = true;
    gc_->bgmEnabled = true;
    gc_->playSFX("click.mp3");
    gc_->playBGM("screens.mp3", true);
    EXPECT_EQ(ops(), (std::vector<std::string>{"sfx:click.mp3", "bgm:screens.mp3"}));

    // Turning a switch off plays and stops nothing; stopping is the caller's business.
    gc_->setBGMEnabled(false);
    gc_->setSFXEnabled(false);
    EXPECT_TRUE(ops().empty());
    // Stopping works although both switches are off, and it stops the music before the effects.
    gc_->stopSounds();
    EXPECT_EQ(ops(), (std::vector<std::string>{"stopBgm", "stopSfx"}));
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("isSFXEnable"), "isSFXEnablefalse");
}

TEST_F(GameControllerTest, UnknownSceneTypeOnlyRecordsTheTypes) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    gc_->currentSceneType = 1;
    gc_->createScene(9, 0, 0);
    EXPECT_EQ(gc_->currentSceneType, 9);
    EXPECT_EQ(gc_->previousSceneType, 1);
    // A scene replacement would take effect in the next frame, so one has to pass before the
    // running scene is compared.
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
}

TEST_F(GameControllerTest, CallersShareOneExtras) {
    game::Extras* first = &gc_->getExtras();
    game::Extras* second = &gc_->getExtras();
    EXPECT_EQ(first, second);
    // The reference leads to the object held by the controller itself, so callers must not keep it
    // beyond that.
    EXPECT_EQ(gc_->extras.get(), first);
}

TEST_F(GameControllerTest, RadialProgressIsAddedAtZ100) {
    auto parent = engine::Node::create();
    auto* timer = gc_->GetRadialProgress(parent.get(), "diffShow.png", true, 0, {0.5f, 0.5f});
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getParent(), parent.get());
    EXPECT_EQ(timer->getLocalZOrder(), 100);
    // Without a parent there is nothing to attach the timer to, so the caller gets null and has to
    // be ready for it.
    EXPECT_EQ(gc_->GetRadialProgress(nullptr, "diffShow.png", false, 0, {0.5f, 0.5f}), nullptr);
}

}  // namespace
