/*
 * Launches the app delegate in the test process and steps the director by hand, checking the
 * display setup, the defaults written on a first start, the start counter and the move to the
 * background and back. The store, audio engine, request log and game controller are singletons
 * that outlive a test, so the fixture puts them in a known state first and clears them afterwards.
 * A test calls launch() once its store is ready, since launching already reads and writes it, and
 * then run() to let game time pass.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HostRequestLog.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/RecordingAudioBackend.h"
#include "platform/Extras.h"
#include "support/DirectorFixture.h"
#include "support/ScratchDisk.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::KeyValueStore;
using game::GameController;

using testsupport::kFrame;

class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KeyValueStore::getInstance().open(store_.file("store.db"));
        auto audio = std::make_unique<engine::RecordingAudioBackend>();
        // The engine takes ownership of the backend, so this pointer is only good until TearDown
        // replaces the backend.
        audio_ = audio.get();
        engine::AudioEngine::getInstance().setBackend(std::move(audio));
        engine::HostRequestLog::getInstance().setRecording(true);
        // Taking the requests empties the log, so a test counts only its own.
        engine::HostRequestLog::getInstance().take();
        GameController* gc = GameController::getInstance();
        gc->currentSceneType = gc->previousSceneType = 0;
        gc->extras.reset();
    }
    void TearDown() override {
        // The director goes first, while the audio backend, the extras and the store are still in
        // place.
        Director::resetInstance();
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::HostRequestLog::getInstance().setRecording(false);
        GameController::getInstance()->extras.reset();
        KeyValueStore::getInstance().close();
    }
    // The frame size must be set before the delegate creates its view. A failing ASSERT here ends
    // launch() only, not the test that called it.
    void launch(engine::Size frame = {1024, 768}) {
        engine::GLView::setDefaultFrameSize(frame);
        app_ = std::make_unique<game::AppDelegate>();
        app_->initGLContextAttrs();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
    }
    // Steps whole frames at sixty a second: 1.95 gives 117 and 0.1 gives 6. Rounding keeps a
    // product such as 5.999 from losing a frame.
    void run(double seconds) {
        for (long i = 0; i < std::lround(seconds * 60); ++i) {
            Director::getInstance()->mainLoop(kFrame);
        }
    }
    // Starts the app as a fresh process would, on the same store file.
    void restart() {
        // The store stays open throughout, so values written by the earlier launch are there for
        // the next one.
        Director::resetInstance();
        app_.reset();
        launch();
    }

    testsupport::TempDir store_;
    std::unique_ptr<game::AppDelegate> app_;
    engine::RecordingAudioBackend* audio_ = nullptr;
};

TEST_F(LaunchTest, SetsUpTheDisplayForAWideScreen) {
    launch({1920, 1080});
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Game_Name");
    // The 1024x768 design is stretched by 1.875 across and 1.40625 down on this frame; 1.40625 /
    // 1.875 = 0.75 undoes the extra width.
    EXPECT_FLOAT_EQ(GameController::getInstance()->buttonScaleX, 0.75f);
    EXPECT_EQ(director->getWinSize(), engine::Size(1024, 768));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    const auto attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(director->getRunningScene()->getChildren().at(0)->getName(), "SplashScreen");
}

TEST_F(LaunchTest, FirstStartWritesTheDefaultsAndMovesOnAfterTwoSeconds) {
    launch();
    KeyValueStore& store = KeyValueStore::getInstance();
    EXPECT_EQ(store.getStringForKey("level"), "0");
    // A switch is stored as its own key followed by the state, so a bare "true" would not match.
    EXPECT_EQ(store.getStringForKey("isSFXEnable"), "isSFXEnabletrue");
    EXPECT_EQ(store.getStringForKey("isBGMEnable"), "isBGMEnabletrue");
    EXPECT_EQ(store.getStringForKey("isVibrateEnable"), "isVibrateEnabletrue");
    EXPECT_EQ(store.getStringForKey("gameCounter"), "1");
    EXPECT_TRUE(audio_->calls().empty()) << "the splash plays no sound";

    GameController* gc = GameController::getInstance();
    // 117 frames end just short of the two seconds; the six frames run later reach 2.05 s, so the
    // change must fall between them.
    run(1.95);
    EXPECT_EQ(gc->currentSceneType, 0);
    EXPECT_TRUE(engine::HostRequestLog::getInstance().take().empty());
    run(0.1);
    EXPECT_EQ(gc->currentSceneType, 1);
    EXPECT_EQ(gc->previousSceneType, 0);
    const auto requests = engine::HostRequestLog::getInstance().take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].name, "loadAd");
    EXPECT_EQ(requests[0].arg, 1);
}

TEST_F(LaunchTest, CountsStartsAndKeepsTheSwitches) {
    launch();
    GameController::getInstance()->setBGMEnabled(false);
    restart();
    restart();
    // One launch and two restarts make three starts.
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("gameCounter"), "3");
    EXPECT_FALSE(GameController::getInstance()->bgmEnabled);
    EXPECT_TRUE(GameController::getInstance()->sfxEnabled);
}

TEST_F(LaunchTest, AStartCounterAtItsLimitStaysThere) {
    // This is the largest 32-bit int, so one more start would overflow. It is set before launch()
    // because launching does the counting.
    KeyValueStore::getInstance().setStringForKey("gameCounter", "2147483647");
    launch();
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("gameCounter"), "2147483647");
}

TEST_F(LaunchTest, GoingToTheBackgroundWritesWhatAFullDiskRefusedDuringPlay) {
    testsupport::ScratchDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << "this case needs a real disk to fill, and " << disk.reason();
    }
    const std::string path = disk.file("player.db");
    KeyValueStore& store = KeyValueStore::getInstance();
    // Replaces the store opened in SetUp, and does so before launch() so that the defaults are
    // written while the disk still has room.
    ASSERT_TRUE(store.open(path));
    launch();
    disk.fill();
    GameController::getInstance()->setIntegerForKey("level", 1);
    // The refused value is kept in memory and counted as unsaved.
    EXPECT_EQ(store.unsavedCount(), 1u);
    disk.makeRoom();
    app_->applicationDidEnterBackground();
    EXPECT_EQ(store.unsavedCount(), 0u);
    store.close();

    // A second store object reads the file afresh, so the value found comes from the disk and not
    // from the first store's memory.
    KeyValueStore nextStart;
    ASSERT_TRUE(nextStart.open(path));
    EXPECT_EQ(nextStart.getStringForKey("level"), "1");
}

TEST_F(LaunchTest, BackgroundFreezesTheGameWithoutTouchingSound) {
    launch();
    run(1.0);
    // Drops the calls made so far, leaving only those made from the background switch on.
    audio_->take();
    app_->applicationDidEnterBackground();
    run(5.0);
    EXPECT_EQ(GameController::getInstance()->currentSceneType, 0) << "time stood still";
    app_->applicationWillEnterForeground();
    EXPECT_TRUE(audio_->calls().empty());
    // One second ran before the pause, so this reaches 2.05 s of game time. Had the five seconds
    // counted, the scene would have changed during them.
    run(1.05);
    EXPECT_EQ(GameController::getInstance()->currentSceneType, 1);
}

}  // namespace
