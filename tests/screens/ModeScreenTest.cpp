// The level selection screen and its level popup, built in-process from the generated assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/SavedKeys.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HostRequestLog.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/RecordingAudioBackend.h"
#include "platform/Extras.h"
#include "screens/ModeScreen.h"
#include "stages/StageLayer.h"
#include "support/TestPaths.h"

namespace {

using engine::Director;
using engine::Node;
using game::GameController;
using game::ModeScreen;

// Searches depth-first, the root included, and returns the first match, or null when no node has
// the name. The root must not be null.
Node* findNamed(Node* root, const std::string& name) {
    if (root->getName() == name) {
        return root;
    }
    for (Node* child : root->getChildren()) {
        if (Node* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The cast is unchecked, so the node must really be a sprite. Callers pass a menu item's normal
// image, a lock or a thumbnail.
std::string imageOf(const Node* node) {
    return static_cast<const engine::Sprite*>(node)->getImageName();
}

// Each test sets the stored progress and scores, calls show() to build and run the screen, then
// sends touches, keys or frames through the Director and reads the result from screen's members.
// The engine services and the GameController are singletons that outlive a test, so SetUp puts
// them in a known state and TearDown undoes it. Both pointers kept here are borrowed: screen is
// good until the Director is reset, audio until the backend is replaced.
class ModeScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchRoot(testsupport::assetDir());
        engine::KeyValueStore::getInstance().open(":memory:");
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The raw pointer is taken before the move, since the engine owns the backend afterwards.
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        engine::HostRequestLog::getInstance().setRecording(true);
        // Taking the log empties it, so a test counts just the requests made after this point.
        engine::HostRequestLog::getInstance().take();
        GameController* gc = GameController::getInstance();
        // The facade picks its implementation when made: make it again, now that we record.
        gc->extras.reset();
        // These fields would otherwise keep what the last test left in them. Sound and music are
        // off by default, and a test that checks audio turns on the one it needs before it builds
        // the screen.
        gc->currentBunch = 0;
        gc->buttonScaleX = 1.0f;
        gc->sfxEnabled = false;
        gc->bgmEnabled = false;
        gc->currentSceneType = GameController::kLevelSelection;
    }

    void TearDown() override {
        // The scene goes first, while the log, audio backend and store are still in place.
        Director::resetInstance();
        engine::HostRequestLog::getInstance().take();
        engine::HostRequestLog::getInstance().setRecording(false);
        GameController::getInstance()->extras.reset();
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::KeyValueStore::getInstance().close();
    }

    // Progress counts finished stages, two to a level, and chapter counts from 0. Both are set
    // before the scene is built, because the screen lays out its boxes and locks from them.
    ModeScreen* show(int progress, int chapter = 0) {
        GameController::getInstance()->setIntegerForKey(game::keys::kLevel, progress);
        GameController::getInstance()->currentBunch = chapter;
        Director::getInstance()->runWithScene(ModeScreen::createScene());
        // Relies on the screen being the scene's first child. The scene already runs here, with no
        // frame needed.
        screen = static_cast<ModeScreen*>(
            Director::getInstance()->getRunningScene()->getChildren().front());
        return screen;
    }

    // The slot is the place on the page, 0 to 9, not the level number: slot 1 of chapter 2 is
    // level 22. A missing box gives null.
    engine::MenuItemSprite* box(int slot) const {
        return static_cast<engine::MenuItemSprite*>(
            findNamed(screen, "levelBox[" + std::to_string(slot) + "]"));
    }

    // Presses and lifts at the node's centre with no frame between, so whatever the tap sets off
    // directly can be checked at once. The node must not be null.
    static void tap(const Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        Director::getInstance()->getEventDispatcher()->handleTouchesBegin({{0, at}});
        Director::getInstance()->getEventDispatcher()->handleTouchesEnd({{0, at}});
    }

    // Steps the main loop in sixtieths of a second. An argument of 1.0f / 60 runs exactly one
    // frame; in longer runs the rounding of the sum can add one, so tests keep clear of exact time
    // limits.
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            Director::getInstance()->mainLoop(1.0f / 60);
        }
    }

    // Level and stage both count from 1 here: stage 1 is the hidden stage and 2 the difference
    // stage, while the screen's own arrays index them as 0 and 1.
    static void storeBest(int level, int stage, int best) {
        GameController::getInstance()->setIntegerForKey(
            game::keys::subScoreKey(level, stage).c_str(), best);
    }

    // The six stars as 0 (empty) or 1 (filled), stage by stage.
    std::vector<int> stars() const {
        std::vector<int> lit;
        // Entries 0 to 2 belong to the hidden stage and 3 to 5 to the difference stage, so {1, 0,
        // 0, 1, 1, 0} means one star and two stars.
        for (const auto& stage : screen->stageStars) {
            for (const engine::Sprite* star : stage) {
                lit.push_back(star->getImageName() == "level_screen_star_1.png" ? 1 : 0);
            }
        }
        return lit;
    }

    engine::RecordingAudioBackend* audio = nullptr;
    ModeScreen* screen = nullptr;
};

// ---- the grid ----

struct LockCase {
    // The stored count of finished stages, not a level number. It may be negative when the store
    // is damaged.
    int progress;
    int chapter;
    int openBoxes;  // the first this many boxes are open, the rest locked
};

class ModeScreenLocks : public ModeScreenTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ModeScreenLocks, OpensTheLevelsTheProgressHasReached) {
    const LockCase c = GetParam();
    show(c.progress, c.chapter);
    for (int slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        engine::MenuItemSprite* item = box(slot);
        ASSERT_NE(item, nullptr);
        const Node* lock = item->getChildByName("lock");
        const bool open = slot < c.openBoxes;
        EXPECT_EQ(item->isEnabled(), open);
        // A lock child must exist exactly when the box is closed. This is an assertion because the
        // checks below read the lock.
        ASSERT_EQ(lock == nullptr, open);
        EXPECT_EQ(imageOf(item->getNormalImage()), "levelBox.png");
        EXPECT_TRUE(item->getNormalImage()->isVisible()) << "a locked box still shows its image";
        if (lock) {
            EXPECT_EQ(imageOf(lock), "lock.png");
            EXPECT_FLOAT_EQ(lock->getScale(), 0.5f);
            EXPECT_EQ(lock->getLocalZOrder(), 1);
        }
    }
}

// A slot opens once progress reaches 2 * (10 * chapter + slot). With 45 in chapter 2, slots 0, 1
// and 2 need 40, 42 and 44 and are open, while slot 3 needs 46 and is locked: three boxes.
INSTANTIATE_TEST_SUITE_P(Progress, ModeScreenLocks,
                         ::testing::Values(LockCase{0, 0, 1},   // fresh install
                                           LockCase{-3, 0, 1},  // damaged store: level 1 stays open
                                           LockCase{1, 0, 1},   // level 1 half done
                                           LockCase{2, 0, 2},   // level 1 done
                                           LockCase{40, 2, 1},  // chapter 3 just opened
                                           LockCase{45, 2, 3}));

// The popup is never removed, so its scale tells whether it is open: 0 closed, 1 open. The second
// tap proves that taps do reach the grid, so the first one failed because of the lock.
TEST_F(ModeScreenTest, ALockedBoxIgnoresTaps) {
    show(0);
    tap(box(1));
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 0.0f);
    tap(box(0));
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 1.0f);
}

class ModeScreenChapter : public ModeScreenTest, public ::testing::WithParamInterface<int> {};

// Progress stays 0 in these late chapters, so the names, tags and thumbnails must be right
// whatever the player has reached.
TEST_P(ModeScreenChapter, NamesTheChaptersLevels) {
    const int chapter = GetParam();
    show(0, chapter);
    const auto* range = static_cast<engine::Label*>(findNamed(screen, "levelRangeLabel"));
    ASSERT_NE(range, nullptr);
    // Chapter 2 reads "21 To 30" and chapter 14 reads "141 To 150".
    EXPECT_EQ(range->getString(),
              std::to_string(10 * chapter + 1) + " To " + std::to_string(10 * chapter + 10));
    EXPECT_EQ(range->getFontFile(), "montrocsemital.ttf");
    for (int slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        engine::MenuItemSprite* item = box(slot);
        ASSERT_NE(item, nullptr);
        // The tag is the level's index from 0 across all chapters, one less than the number shown.
        // Chapter 2, slot 0 has tag 20, the label "Level 21" and the thumbnail "3_1_thumb.jpg".
        EXPECT_EQ(item->getTag(), 10 * chapter + slot);
        const auto* number = static_cast<engine::Label*>(item->getChildByName("levelNumberLabel"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), "Level " + std::to_string(10 * chapter + slot + 1));
        const Node* thumb = item->getChildByName("levelThumbnail");
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(imageOf(thumb),
                  std::to_string(chapter + 1) + "_" + std::to_string(slot + 1) + "_thumb.jpg");
        EXPECT_EQ(thumb->getLocalZOrder(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, ModeScreenChapter, ::testing::Values(2, 14));

TEST_F(ModeScreenTest, EveryBuildRestartsTheMusicAndAsksForAnAd) {
    GameController::getInstance()->bgmEnabled = true;
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        // The scene is dropped without being run: building it is enough to send the requests. The
        // second pass shows that they are sent again and not just the first time.
        ModeScreen::createScene();
        // Taking empties the log, so the second pass sees its own two requests and not four.
        const auto requests = engine::HostRequestLog::getInstance().take();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].name, "showAd");
        EXPECT_EQ(requests[0].arg, 2);
        EXPECT_EQ(requests[1].name, "loadAd");
        EXPECT_EQ(requests[1].arg, 2);
        const auto calls = audio->take();
        // front() and back() below need at least one call. Calls between the first and the last
        // are left free.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().op, "bgm");
        EXPECT_EQ(calls.back().file, "screens.mp3");
        EXPECT_TRUE(calls.back().loop);
        EXPECT_EQ(calls.front().op, "stopBgm") << "the old music stops first";
    }
}

TEST_F(ModeScreenTest, BackButtonLeadsToTheChapterSelection) {
    show(0);
    tap(findNamed(screen, "backButton"));
    // The type changes with the tap itself, so no frame is run before the check.
    EXPECT_EQ(GameController::getInstance()->currentSceneType, GameController::kChapterSelection);
}

// ---- the level popup ----

TEST_F(ModeScreenTest, PopupStartsHiddenAndShowsAFreshLevelOne) {
    show(0);
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 0.0f);
    EXPECT_EQ(screen->levelPopup->getParent(), screen->background);
    EXPECT_EQ(screen->levelPopup->getLocalZOrder(), 100);
    // Levels count from 1, so 0 means that none has been chosen yet.
    EXPECT_EQ(screen->selectedLevel, 0);

    tap(box(0));
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 1.0f);
    EXPECT_TRUE(screen->levelPopup->isVisible());
    EXPECT_EQ(screen->selectedLevel, 1);
    EXPECT_EQ(screen->popupTitleLabel->getString(), "1");
    EXPECT_TRUE(screen->stagePlayButtons[0]->isEnabled());
    EXPECT_FALSE(screen->stagePlayButtons[1]->isEnabled());
    EXPECT_TRUE(screen->stagePlayButtons[1]->getDisabledImage()->isVisible());
    EXPECT_EQ(screen->stageScoreLabels[0]->getString(), "0");
    EXPECT_EQ(screen->stageScoreLabels[1]->getString(), "0");
    EXPECT_EQ(stars(), std::vector<int>(6, 0));
}

// The level counts from 1. The two flags are the expected state of the play buttons at index 0 and
// 1.
struct PlayableCase {
    int progress;
    int level;
    bool hidden;
    bool difference;
};

class ModeScreenPlayable : public ModeScreenTest,
                           public ::testing::WithParamInterface<PlayableCase> {};

TEST_P(ModeScreenPlayable, DifferenceStageWaitsForTheHiddenStage) {
    const PlayableCase c = GetParam();
    show(c.progress);
    // Calls the handler with the box as its sender, which skips the touch handling that other
    // tests cover.
    screen->openPopUp(box(c.level - 1));
    EXPECT_EQ(screen->stagePlayButtons[0]->isEnabled(), c.hidden);
    EXPECT_EQ(screen->stagePlayButtons[1]->isEnabled(), c.difference);
}

// Level n opens its hidden stage at progress 2n - 2 and its difference stage at 2n - 1. For level
// 2 that is 2 and 3, so progress 2 gives only the first and progress 3 gives both. A negative
// count still leaves level 1's hidden stage playable.
INSTANTIATE_TEST_SUITE_P(
    Progress, ModeScreenPlayable,
    ::testing::Values(PlayableCase{0, 1, true, false}, PlayableCase{-3, 1, true, false},
                      PlayableCase{1, 1, true, true}, PlayableCase{2, 1, true, true},
                      PlayableCase{2, 2, true, false}, PlayableCase{3, 2, true, true}));

struct StarCase {
    int best;
    int lit;
};

class ModeScreenStars : public ModeScreenTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(ModeScreenStars, LightAStarAboveEachThreshold) {
    const StarCase c = GetParam();
    storeBest(1, 1, c.best);
    show(0);
    screen->openPopUp(box(0));
    std::vector<int> expected(6, 0);
    // Stars fill from the first one on: a best of 206 lights two and gives {1, 1, 0, 0, 0, 0}.
    for (int t = 0; t < c.lit; ++t) {
        expected[size_t(t)] = 1;
    }
    EXPECT_EQ(stars(), expected) << "only the hidden stage has a score";
    EXPECT_EQ(screen->stageScoreLabels[0]->getString(), std::to_string(c.best));
    EXPECT_EQ(screen->stageScoreLabels[1]->getString(), "0");
}

// Each pair sits on both sides of a limit. A best must be above 5, 205 or 405 to earn the next
// star, so 205 still shows one and 206 shows two.
INSTANTIATE_TEST_SUITE_P(Thresholds, ModeScreenStars,
                         ::testing::Values(StarCase{5, 0}, StarCase{6, 1}, StarCase{205, 1},
                                           StarCase{206, 2}, StarCase{405, 2}, StarCase{406, 3}));

TEST_F(ModeScreenTest, ReopeningShowsOnlyTheNewLevel) {
    storeBest(3, 1, 6);
    storeBest(3, 2, 250);
    storeBest(7, 1, 406);
    show(12);  // level 7's hidden stage is playable, its difference stage not yet
    struct Opening {
        int level;
        std::vector<int> stars;
        std::string hiddenScore, differenceScore;
        bool differencePlayable;
    };
    // The popup is reused without closing it. Level 7 comes back after level 3, so stars, scores
    // or an enabled button left over from level 3 would show up in the third opening.
    const Opening openings[] = {
        {7, {1, 1, 1, 0, 0, 0}, "406", "0", false},
        {3, {1, 0, 0, 1, 1, 0}, "6", "250", true},
        {7, {1, 1, 1, 0, 0, 0}, "406", "0", false},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE("level " + std::to_string(o.level));
        screen->openPopUp(box(o.level - 1));
        EXPECT_EQ(screen->selectedLevel, o.level);
        EXPECT_EQ(screen->popupTitleLabel->getString(), std::to_string(o.level));
        EXPECT_EQ(stars(), o.stars);
        EXPECT_EQ(screen->stageScoreLabels[0]->getString(), o.hiddenScore);
        EXPECT_EQ(screen->stageScoreLabels[1]->getString(), o.differenceScore);
        EXPECT_TRUE(screen->stagePlayButtons[0]->isEnabled());
        EXPECT_EQ(screen->stagePlayButtons[1]->isEnabled(), o.differencePlayable);
    }
}

// The grid does not scroll: a finger that leaves a box presses nothing, one that stays on it
// presses it, and a tap just after a flick across the grid opens the level it lands on.
TEST_F(ModeScreenTest, DragsAndFlicksOverTheGridPressOnlyWhereTheyLift) {
    // dx is the whole sideways way of the finger and frames the time it takes. popupLevel is the
    // level expected to open, 0 for none.
    struct Case {
        float dx;
        int frames;
        int tapAfter;  // frames from the lift to a tap on level 8's box; -1: no tap
        int popupLevel;
    };
    // A quick flick off the box, a short move that stays on it, and a slow drag off it. Only the
    // second may open level 3.
    std::vector<Case> cases{{-120, 4, -1, 0}, {-30, 3, -1, 3}, {-120, 30, -1, 0}};
    // Tries a tap in the same frame as the lift and after each of the next ten frames, so a flick
    // cannot block input for a moment unnoticed.
    for (int after = 0; after <= 10; ++after) {
        cases.push_back({-120, 4, after, 8});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("dx " + std::to_string(int(c.dx)) + " in " + std::to_string(c.frames) +
                     " frames, tap after " + std::to_string(c.tapAfter));
        // A fresh Director for each case, so no open popup or touch carries over from the one
        // before.
        Director::resetInstance();
        // Progress 20 opens all ten boxes, as slot 9 needs 18. A box that does not react is then
        // never a locked one.
        show(20);
        run(0.5f);
        engine::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        const engine::Size size = box(2)->getContentSize();
        const engine::Vec2 from = box(2)->convertToWorldSpace({size.width / 2, size.height / 2});
        events->handleTouchesBegin({{0, from}});
        for (int i = 1; i <= c.frames; ++i) {
            run(1.0f / 60);
            // The finger moves in equal steps: -120 in 4 frames passes -30, -60, -90 and -120. The
            // lift below repeats the last position.
            events->handleTouchesMove(
                {{0, from + engine::Vec2(c.dx * float(i) / float(c.frames), 0)}});
        }
        events->handleTouchesEnd({{0, from + engine::Vec2(c.dx, 0)}});
        if (c.tapAfter >= 0) {
            for (int i = 0; i < c.tapAfter; ++i) {
                run(1.0f / 60);
            }
            tap(box(7));
        }
        EXPECT_EQ(screen->levelPopup->getScale(), c.popupLevel ? 1 : 0);
        EXPECT_EQ(screen->selectedLevel, c.popupLevel);
    }
}

class ModeScreenLaunch : public ModeScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ModeScreenLaunch, PlayButtonStartsThatStageOfTheLevel) {
    const int stage = GetParam();
    // With progress 3 both stages of level 2 are playable, so one setup serves either button.
    show(3);
    tap(box(1));
    tap(screen->stagePlayButtons[size_t(stage)]);
    GameController* gc = GameController::getInstance();
    EXPECT_EQ(gc->currentSceneType,
              stage == 0 ? GameController::kHiddenStage : GameController::kDifferenceStage);
    // The tap only asks for the new scene; it replaces the running one in the next frame, and the
    // cast below needs it in place.
    run(1.0f / 60);
    const auto* stageLayer = static_cast<game::StageLayer*>(
        Director::getInstance()->getRunningScene()->getChildren().front());
    EXPECT_EQ(stageLayer->getName(), stage == 0 ? "HiddenPlay" : "DiffPlay");
    EXPECT_EQ(stageLayer->mainLevelNo, 2);
}

INSTANTIATE_TEST_SUITE_P(Stages, ModeScreenLaunch, ::testing::Values(0, 1));

TEST_F(ModeScreenTest, CloseHidesThePopupAndItsButtons) {
    show(3);
    tap(box(1));
    const engine::MenuItemSprite* play = screen->stagePlayButtons[0];
    tap(findNamed(screen->levelPopup, "popupCloseButton"));
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 0.0f);
    // The button still exists inside the closed popup, so it must not react at its place on the
    // screen.
    tap(play);
    EXPECT_EQ(GameController::getInstance()->currentSceneType, GameController::kLevelSelection);
    // A scene change takes effect a frame later, so a queued one is ruled out as well as a changed
    // type.
    EXPECT_FALSE(Director::getInstance()->hasPendingScene());
}

TEST_F(ModeScreenTest, BackKeyOpensTheExitPromptOverTheOpenPopup) {
    show(0);
    tap(box(0));
    engine::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_TRUE(screen->exitPopup->isVisible());
    // The prompt becomes visible at once but waits a second before it grows, so this run covers
    // the wait and the growth.
    run(1.6f);
    EXPECT_FLOAT_EQ(screen->exitPopup->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 1.0f) << "the popup stays open below";
    // The level popup is a child of background, so its order of 100 counts only in there. The
    // prompt has to beat the background's own order to be drawn over it.
    EXPECT_GT(screen->exitPopup->getLocalZOrder(), screen->background->getLocalZOrder());

    events->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_FALSE(screen->exitPopup->isVisible());
    EXPECT_FLOAT_EQ(screen->exitPopup->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(screen->levelPopup->getScale(), 1.0f);
}

TEST_F(ModeScreenTest, BackKeyTogglesThePromptWithClicksAndOtherKeysDoNothing) {
    GameController::getInstance()->sfxEnabled = true;
    show(0);
    // Drops what building the screen has recorded, so the counts below come from the keys alone.
    audio->take();
    engine::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchKeyReleased(engine::KeyCode::Enter);
    EXPECT_FALSE(screen->exitPopup->isVisible());
    EXPECT_TRUE(audio->take().empty());

    events->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(audio->take().size(), 2u) << "opening clicks twice";
    run(0.9f);
    EXPECT_FLOAT_EQ(screen->exitPopup->getScale(), 0.0f) << "the prompt waits a second";
    // Closes the prompt while its opening is still waiting. The second run then passes the moment
    // when it would have grown, 1.9 seconds after the opening.
    events->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(audio->take().size(), 1u) << "closing clicks once";
    EXPECT_FALSE(screen->exitPopup->isVisible());
    run(1.0f);
    EXPECT_FLOAT_EQ(screen->exitPopup->getScale(), 0.0f) << "the opening animation was stopped";

    events->dispatchKeyReleased(engine::KeyCode::Back);
    run(1.6f);
    tap(findNamed(screen->exitPopup, "exitYesButton"));
    run(1.0f / 60);
    EXPECT_TRUE(Director::getInstance()->isEnded()) << "yes ends the app";
}

}  // namespace
