// The title screen: its music, the sound toggle, the host requests and the exit prompt.
#include "screens/MainScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/SavedKeys.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "screens/ExitPrompt.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::Director;
using game::GameController;
using game::MainScreen;
using testing::ElementsAre;
using testing::IsEmpty;

// Adds the title screen to the shared screen fixture. open() only returns the screen; a test has
// to store it in screen_ before it calls openPrompt(), which reads that field.
class MainScreenTest : public screentest::ScreenFixture {
  protected:
    // The screen is looked up by name under the running scene and belongs to that scene, so the
    // pointer lasts no longer than it does.
    MainScreen* open() {
        Director::getInstance()->runWithScene(MainScreen::createScene());
        return static_cast<MainScreen*>(
            Director::getInstance()->getRunningScene()->getChildByName("MainScreen"));
    }

    // The cast is unchecked: pass only nodes that are sprites, such as a button's images.
    static std::string image(const engine::Node* sprite) {
        return static_cast<const engine::Sprite*>(sprite)->getImageName();
    }

    // Opens the prompt and lets it grow to full size.
    void openPrompt() {
        pressBack();
        // 1.6 s covers the one-second wait and the growth after it.
        run(1.6f);
        // A failed ASSERT leaves only this helper, not the calling test, and then the sounds are
        // not discarded either.
        ASSERT_FLOAT_EQ(screen_->exitPopup->getScale(), 1.0f);
        // Reading the sounds empties the record, so the click of opening does not appear in the
        // caller's next check.
        sounds();
    }

    MainScreen* screen_ = nullptr;
};

// The parameter is the music switch.
class MainScreenMusicTest : public MainScreenTest, public testing::WithParamInterface<bool> {};

TEST_P(MainScreenMusicTest, StopsWhateverPlaysAndStartsTheMenuMusicOnlyWhenMusicIsOn) {
    // Set before the screen opens, because that is when it decides whether to start music.
    gc_->setBGMEnabled(GetParam());
    open();
    if (GetParam()) {
        EXPECT_THAT(sounds(), ElementsAre("stopBgm", "stopSfx", "bgm screens.mp3 loop"));
    } else {
        EXPECT_THAT(sounds(), ElementsAre("stopBgm", "stopSfx"));
    }
}

INSTANTIATE_TEST_SUITE_P(MusicSwitch, MainScreenMusicTest, testing::Bool());

TEST_F(MainScreenTest, SoundButtonTurnsEffectsAndMusicOffTogetherAndBackOn) {
    screen_ = open();
    // Drops what opening the screen played, so the next check sees only the tap.
    sounds();
    tap(screen_->soundButton);
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3", "stopBgm", "stopSfx"))
        << "the click is cut off by the stop that follows it";
    // The fallback is the opposite of the expected value: a key that was not written would read
    // true and fail. The checks for switching back on use false for the same reason.
    EXPECT_FALSE(gc_->getBoolForKey(game::keys::kSfxEnabled, true));
    EXPECT_FALSE(gc_->getBoolForKey(game::keys::kBgmEnabled, true));
    EXPECT_EQ(image(screen_->soundButton->getNormalImage()), "soundoff.png");
    EXPECT_EQ(image(screen_->soundButton->getSelectedImage()), "soundoff.png");

    // With effects off the decision ignores the music switch: back on means both on.
    gc_->setBGMEnabled(true);
    tap(screen_->soundButton);
    // No click this time, since effects were still off when the tap arrived.
    EXPECT_THAT(sounds(), ElementsAre("stopBgm", "stopSfx", "bgm screens.mp3 loop"));
    EXPECT_TRUE(gc_->getBoolForKey(game::keys::kSfxEnabled, false));
    EXPECT_TRUE(gc_->getBoolForKey(game::keys::kBgmEnabled, false));
    EXPECT_EQ(image(screen_->soundButton->getNormalImage()), "soundon.png");
    EXPECT_EQ(image(screen_->soundButton->getSelectedImage()), "soundon.png");
}

TEST_F(MainScreenTest, SoundButtonShowsTheEffectsSwitchWhenBuilt) {
    gc_->setSFXEnabled(false);
    screen_ = open();
    EXPECT_EQ(image(screen_->soundButton->getNormalImage()), "soundoff.png");
}

TEST_F(MainScreenTest, PlayClicksAndAsksForChapterSelection) {
    screen_ = open();
    sounds();
    tap(screen_->playButton);
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3"));
    // The tap only records which scene is wanted; no frame runs here, so the check is on the
    // request and not on a new scene.
    EXPECT_EQ(gc_->currentSceneType, GameController::kChapterSelection);
}

TEST_F(MainScreenTest, RateMarksTheRatingDoneAndAsksForTheStorePage) {
    screen_ = open();
    sounds();
    tap(findNode(screen_, "rateButton"));
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3"));
    EXPECT_THAT(hostRequests(), ElementsAre("openAppStore"));
    // The store's own boolean, not the game's text encoding.
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey(game::keys::kRateDone, false));
}

// A button's node name and the one host request its tap must produce.
struct HostButton {
    const char* button;
    const char* request;
};

class MainScreenHostButtonTest : public MainScreenTest,
                                 public testing::WithParamInterface<HostButton> {};

TEST_P(MainScreenHostButtonTest, ClicksAndReachesTheHost) {
    screen_ = open();
    sounds();
    tap(findNode(screen_, GetParam().button));
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3"));
    EXPECT_THAT(hostRequests(), ElementsAre(GetParam().request));
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainScreenHostButtonTest,
                         testing::Values(HostButton{"shareButton", "showShareContent"},
                                         HostButton{"policyButton", "openPrivacyPolicy"}));

TEST_F(MainScreenTest, BackKeyShowsThePromptAfterItsDelayAndGrowth) {
    screen_ = open();
    sounds();
    pressBack();
    EXPECT_TRUE(screen_->exitPopup->isVisible());
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3"));
    // Just short of the one-second delay: the prompt is already visible but has scale 0. With the
    // next 0.6 s the total is 1.55 s, so the growth has to fit in about half a second.
    run(0.95f);
    EXPECT_FLOAT_EQ(screen_->exitPopup->getScale(), 0.0f) << "still waiting its second";
    run(0.6f);
    EXPECT_FLOAT_EQ(screen_->exitPopup->getScale(), 1.0f);
}

TEST_F(MainScreenTest, SecondBackKeyInsideTheDelayHidesThePromptForGood) {
    screen_ = open();
    sounds();
    pressBack();
    run(0.5f);
    pressBack();
    EXPECT_FALSE(screen_->exitPopup->isVisible());
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3")) << "one click, on opening only";
    // 2.5 s have now passed since the first key, longer than delay and growth together, so an
    // animation still running would show in the scale.
    run(2.0f);
    EXPECT_FALSE(screen_->exitPopup->isVisible());
    EXPECT_FLOAT_EQ(screen_->exitPopup->getScale(), 0.0f) << "the growth was stopped";
}

TEST_F(MainScreenTest, OtherKeysLeaveThePromptAlone) {
    screen_ = open();
    Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Enter);
    EXPECT_FALSE(screen_->exitPopup->isVisible());
}

TEST_F(MainScreenTest, PromptNoHidesItAndYesEndsTheGame) {
    screen_ = open();
    openPrompt();
    tap(findNode(screen_->exitPopup, "exitNoButton"));
    EXPECT_FALSE(screen_->exitPopup->isVisible());
    EXPECT_FLOAT_EQ(screen_->exitPopup->getScale(), 0.0f);
    // openPrompt() discarded the opening click, so an empty record means the No button is silent.
    EXPECT_THAT(sounds(), IsEmpty());
    EXPECT_FALSE(Director::getInstance()->isEnded());

    // Opening again shows that No left the prompt reusable: it must wait and grow from 0 once
    // more.
    openPrompt();
    tap(findNode(screen_->exitPopup, "exitYesButton"));
    run(2 * kFrame);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(MainScreenTest, TapsOnTheDimmedAreaReachNothingBelow) {
    screen_ = open();
    openPrompt();
    // The tap is aimed at the play button's position, where the prompt gets the touch first and
    // swallows it.
    tap(screen_->playButton);
    EXPECT_TRUE(screen_->exitPopup->isVisible());
    EXPECT_EQ(gc_->currentSceneType, 0) << "the play button under the prompt stays untouched";
    EXPECT_THAT(sounds(), IsEmpty());
}

}  // namespace
