// The router's wait for a screen's files over the screen that runs: the sign, the input it takes
// (taps, fingers already down, the back key, a tap across its end), the splash's wait that the
// back key cannot give up, and a failed file asked for again.
#include "screens/ScreenDownload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/DownloadRules.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItemSprite.h"
#include "screens/HeldPrefetcher.h"
#include "screens/MainScreen.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::Director;
using game::GameController;
using game::ScreenDownload;

// Tests name the group of files to hold, ask for a screen by a tap or by createScene, and look at
// the running scene while the wait is up. They then end the request through files_, or give the
// wait up, and run a few frames so that the router can build the next screen. A group is named
// after its scene type: "scene1" is the main menu, "scene2" the chapter selection.
class ScreenDownloadTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The prefetcher is owned by the engine. files_ is good until TearDown sets another
        // instance.
        files_ = screentest::HeldPrefetcher::install();
    }

    void TearDown() override {
        engine::AssetPrefetcher::setInstance(nullptr);
        ScreenFixture::TearDown();
    }

    // The main menu, running and taking input, with the chapter selection's files held.
    game::MainScreen* openMainMenu() {
        // The menu is built before its next screen's files are held, since a hold affects only
        // requests made after it.
        gc_->createScene(GameController::kMainMenu, 0, 0);
        run(0.1f);
        files_->held.insert("scene2");
        return static_cast<game::MainScreen*>(screenLayer());
    }

    // This stays the old screen during a wait and becomes the new one once its files have come,
    // which is how the tests tell the two apart.
    engine::Node* screenLayer() const {
        return Director::getInstance()->getRunningScene()->getChildren().front();
    }

    engine::Node* node(const std::string& name) const {
        return findNode(Director::getInstance()->getRunningScene(), name);
    }

    // The sign can be there but hidden in the first moments of a wait; that counts as not shown,
    // and so does having no sign at all.
    bool signShown() const {
        const engine::Node* sign = node("loadingSign");
        return sign && sign->isVisible();
    }

    // One half of a tap, so that a test can let something happen while the finger is down. The id
    // ties it to its fingerUp.
    void fingerDown(int id, const engine::Node* on) {
        const engine::Size size = on->getContentSize();
        Director::getInstance()->getEventDispatcher()->handleTouchesBegin(
            {{id, on->convertToWorldSpace({size.width / 2, size.height / 2})}});
    }

    void fingerUp(int id, const engine::Node* on) {
        const engine::Size size = on->getContentSize();
        Director::getInstance()->getEventDispatcher()->handleTouchesEnd(
            {{id, on->convertToWorldSpace({size.width / 2, size.height / 2})}});
    }

    screentest::HeldPrefetcher* files_ = nullptr;
};

TEST_F(ScreenDownloadTest, PlayWaitsOverTheMenuWhichTheBackKeyGivesBack) {
    game::MainScreen* menu = openMainMenu();
    tap(menu->playButton);
    run(0.1f);
    EXPECT_EQ(screenLayer(), menu) << "no screen is built before its files are there";
    EXPECT_EQ(gc_->currentSceneType, GameController::kMainMenu);
    ASSERT_NE(ScreenDownload::underWay(), nullptr);
    EXPECT_FALSE(signShown()) << "a short wait shows nothing";
    // The wait is now about 0.4 seconds old. The sign must come somewhere between this and the 0.1
    // seconds checked above.
    run(0.3f);
    EXPECT_TRUE(signShown());

    tap(menu->soundButton);
    EXPECT_TRUE(gc_->sfxEnabled) << "taps under the sign are swallowed";

    pressBack();
    EXPECT_EQ(ScreenDownload::underWay(), nullptr);
    EXPECT_EQ(node("screenDownload"), nullptr);
    EXPECT_EQ(files_->open("scene2"), 0) << "the request is given up";
    EXPECT_FALSE(menu->exitPopup->isVisible()) << "the back key only gave up the wait";

    // A page hands each key to the game as it comes, between frames.
    pressBack();
    EXPECT_TRUE(menu->exitPopup->isVisible()) << "the menu hears the very next key";
    // Closes the prompt again, so that it does not cover the play button for the second try.
    pressBack();
    run(1.0f);

    tap(menu->playButton);
    run(0.1f);
    // The request given up earlier is still on record but no longer open, so the count of 1 is the
    // new one.
    ASSERT_EQ(files_->open("scene2"), 1) << "a later press asks afresh";
    files_->end("scene2", true);
    run(0.1f);
    EXPECT_EQ(screenLayer()->getName(), "SelectionScreen");
    EXPECT_EQ(gc_->currentSceneType, GameController::kChapterSelection);
    EXPECT_EQ(gc_->previousSceneType, GameController::kMainMenu);
}

TEST_F(ScreenDownloadTest, FingersOnTheMenuWhenTheWaitBeginsPressNothing) {
    game::MainScreen* menu = openMainMenu();
    fingerDown(1, menu->soundButton);
    // As the play button does; a menu takes one finger at a time.
    gc_->createScene(GameController::kChapterSelection, 0, 0);
    ASSERT_NE(ScreenDownload::underWay(), nullptr);
    // The finger went down before the wait began. Had the menu kept it, lifting it here would
    // press the button and turn the sound off.
    fingerUp(1, menu->soundButton);
    EXPECT_TRUE(gc_->sfxEnabled) << "the finger already down was taken from the menu";
    // Two fingers together during the wait reach nothing either.
    auto* events = Director::getInstance()->getEventDispatcher();
    const engine::Vec2 sound = menu->soundButton->convertToWorldSpace({10, 10});
    // Both fingers arrive in one event, unlike a tap, so the wait must swallow every touch of it
    // and not just the first.
    events->handleTouchesBegin({{3, sound}, {4, sound}});
    events->handleTouchesEnd({{3, sound}, {4, sound}});
    EXPECT_TRUE(gc_->sfxEnabled);
}

TEST_F(ScreenDownloadTest, AFingerDownAcrossTheEndOfTheWaitPressesNothingOnTheNewScreen) {
    game::MainScreen* menu = openMainMenu();
    tap(menu->playButton);
    run(0.1f);
    // A point in world space, because the screen it is meant for is not built yet when the finger
    // goes down.
    const engine::Vec2 back(60, 420);
    Director::getInstance()->getEventDispatcher()->handleTouchesBegin({{1, back}});
    files_->end("scene2", true);
    run(0.1f);
    ASSERT_EQ(screenLayer()->getName(), "SelectionScreen");
    Director::getInstance()->getEventDispatcher()->handleTouchesEnd({{1, back}});
    // Leaves time for a wrongly started scene change to be carried out, which would show as
    // another screen.
    run(0.5f);
    EXPECT_EQ(screenLayer()->getName(), "SelectionScreen");
    EXPECT_EQ(node("screenDownload"), nullptr);
}

// In one frame, the back key and the files' arrival: whichever comes first decides.
TEST_F(ScreenDownloadTest, BackKeyInTheFrameTheFilesCome) {
    for (const bool backFirst : {true, false}) {
        SCOPED_TRACE(backFirst ? "back, then the files" : "the files, then back");
        game::MainScreen* menu = openMainMenu();
        tap(menu->playButton);
        run(0.1f);
        // No frame runs between the two events. When the key is first, the request is already
        // given up and end() finds nothing open. When the files are first, the key may neither
        // undo the change nor open a prompt.
        if (backFirst) {
            pressBack();
            files_->end("scene2", true);
        } else {
            files_->end("scene2", true);
            pressBack();
        }
        run(1.0f);
        EXPECT_EQ(screenLayer()->getName(), backFirst ? "MainScreen" : "SelectionScreen");
        auto* prompt = node("exitPopup");
        ASSERT_NE(prompt, nullptr);
        EXPECT_FALSE(prompt->isVisible()) << "the one key did one thing";
        // The next pass builds a new menu, and starts with nothing held.
        files_->held.clear();
    }
}

TEST_F(ScreenDownloadTest, TheWaitOpensNoFileOfItsOwn) {
    game::MainScreen* menu = openMainMenu();
    std::vector<std::string> opened;
    auto& files = engine::FileUtils::getInstance();
    // From here on every file is one that has not come.
    files.setSearchRoot(testing::TempDir());
    files.setMissingFileHandler([&opened](const std::string& name) {
        opened.push_back(name);
        return false;
    });
    tap(menu->playButton);
    run(1.0f);
    // The handler refers to a local vector, so it has to go before the test returns.
    files.setMissingFileHandler(nullptr);
    EXPECT_TRUE(signShown());
    EXPECT_EQ(opened, std::vector<std::string>{"click.mp3"}) << "only the menu's own click";
}

// Whether a point of the dot's own space is drawn by one of its strips.
bool dotCovers(const engine::Node* dot, engine::Vec2 local) {
    const engine::Vec2 world = dot->convertToWorldSpace(local);
    for (const engine::Node* strip : dot->getChildren()) {
        const engine::Size size = strip->getContentSize();
        // Two opposite corners describe the strip in world space, which holds as long as the
        // strips are not turned.
        const engine::Vec2 low = strip->convertToWorldSpace({0, 0});
        const engine::Vec2 high = strip->convertToWorldSpace({size.width, size.height});
        if (world.x >= low.x && world.x <= high.x && world.y >= low.y && world.y <= high.y) {
            return true;
        }
    }
    return false;
}

TEST_F(ScreenDownloadTest, TheSignsDotsAreRound) {
    tap(openMainMenu()->playButton);
    run(1.0f);
    ASSERT_TRUE(signShown());
    for (int i = 0; i < ScreenDownload::kDots; ++i) {
        const engine::Node* dot = node("loadingDot[" + std::to_string(i) + "]");
        ASSERT_NE(dot, nullptr);
        const engine::Size size = dot->getContentSize();
        // A tenth in from a corner is inside the dot's square but outside its circle. For a dot 20
        // wide the point (2, 2) is about 11.3 from the centre and the radius is 10.
        const float inset = size.width * 0.1f;
        EXPECT_TRUE(dotCovers(dot, {size.width / 2, size.height / 2})) << i;
        for (const engine::Vec2 corner :
             {engine::Vec2{inset, inset}, engine::Vec2{size.width - inset, size.height - inset}}) {
            EXPECT_FALSE(dotCovers(dot, corner)) << "dot " << i << " is drawn at its corner";
        }
    }
}

TEST_F(ScreenDownloadTest, TheSplashWaitsOnUntilTheMenuFilesCome) {
    // Held before the splash is made, so that its request for the menu's files cannot be met at
    // once.
    files_->held.insert("scene1");
    gc_->createScene(GameController::kSplash, 0, 0);
    run(2.5f);
    EXPECT_EQ(screenLayer()->getName(), "SplashScreen") << "the splash keeps drawing";
    EXPECT_TRUE(signShown());
    pressBack();
    run(0.1f);
    EXPECT_NE(ScreenDownload::underWay(), nullptr) << "there is nothing to go back to";

    files_->end("scene1", false);
    // Stops 0.2 seconds short of the next try; the 0.3 seconds run after it go past that moment.
    // The group is still held, so the new request stays open.
    run(engine::DownloadRules::kAskAgain - 0.2f);
    EXPECT_EQ(files_->open("scene1"), 0) << "the next try waits a while";
    run(0.3f);
    EXPECT_EQ(files_->open("scene1"), 1) << "a file that failed is asked for again";
    EXPECT_TRUE(signShown());
    files_->end("scene1", true);
    run(0.1f);
    EXPECT_EQ(screenLayer()->getName(), "MainScreen");
    EXPECT_EQ(node("screenDownload"), nullptr);
}

TEST_F(ScreenDownloadTest, AGroupThatFailsAtOnceIsWaitedForAndAskedAgain) {
    game::MainScreen* menu = openMainMenu();
    files_->held.clear();
    // A refused group reports its failure from inside the request call and returns 0, so the wait
    // has to cope with an answer that comes before it has a request to keep.
    files_->refused.insert("scene2");
    tap(menu->playButton);
    run(0.5f);
    EXPECT_EQ(screenLayer(), menu);
    EXPECT_TRUE(signShown()) << "a failure is waited out like a slow file";
    // The next try is answered at once, so one more interval is enough to reach the new screen.
    files_->refused.clear();
    run(engine::DownloadRules::kAskAgain);
    EXPECT_EQ(screenLayer()->getName(), "SelectionScreen");
}

TEST_F(ScreenDownloadTest, ANewerRequestWinsOverAWaitUnderWay) {
    game::MainScreen* menu = openMainMenu();
    tap(menu->playButton);
    run(0.1f);
    // This screen's files are not held and come at once. The older request must be given up within
    // this very call, as the check below runs no frame first.
    gc_->createScene(GameController::kLevelSelection, 0, 0);
    EXPECT_EQ(files_->open("scene2"), 0);
    run(0.1f);
    EXPECT_EQ(screenLayer()->getName(), "ModeScreen");
    EXPECT_EQ(ScreenDownload::underWay(), nullptr);
}

}  // namespace
