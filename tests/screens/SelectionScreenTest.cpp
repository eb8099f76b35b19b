// Chapter selection: which chapters the saved progress opens, the remembered chapter, the page
// shown first, and the screen's buttons and back key.
#include "screens/SelectionScreen.h"

#include <gmock/gmock.h>
#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "app/LevelNames.h"
#include "app/SavedKeys.h"
#include "engine/assets/Texture.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/PageView.h"
#include "engine/nodes/Sprite.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::Director;
using engine::PageView;
using game::GameController;
using game::SelectionScreen;
using testing::ElementsAre;

class SelectionScreenTest : public screentest::ScreenFixture {
  protected:
    SelectionScreen* open(int level, int previousSceneType) {
        // Saved before the scene is created, because the screen works out its open chapters from
        // the store and its page from previousSceneType as it is built.
        gc_->setIntegerForKey(game::keys::kLevel, level);
        gc_->previousSceneType = previousSceneType;
        // Goes to the Director without passing through the controller, so currentSceneType keeps
        // the 0 from SetUp. A test can therefore tell from that field whether a tap asked for
        // another screen.
        Director::getInstance()->runWithScene(SelectionScreen::createScene());
        screen_ = static_cast<SelectionScreen*>(
            Director::getInstance()->getRunningScene()->getChildByName("SelectionScreen"));
        return screen_;
    }

    engine::Node* box(int chapter) {
        // Each chapter has a page at its own index, counted from 0; at() throws for an index
        // beyond the last page.
        return screen_->chapterPageView->getPages()
            .at(size_t(chapter))
            ->getChildByName("chapterBox");
    }

    engine::MenuItemSprite& playButton(int chapter) {
        auto* button =
            static_cast<engine::MenuItemSprite*>(findNode(box(chapter), "chapterPlayButton"));
        if (!button) {
            // The function returns a reference, so a missing button cannot be handed back as null.
            // The exception ends the test and names the chapter.
            throw std::runtime_error("chapter " + std::to_string(chapter) + " has no play button");
        }
        return *button;
    }

    // The page whose centre sits at the window's centre, or -1.
    int centredPage() {
        const auto& pages = screen_->chapterPageView->getPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            const engine::Size size = pages[i]->getContentSize();
            const float x = pages[i]->convertToWorldSpace({size.width / 2, 0}).x;
            // 512 is half of the 1024 point window, and one point of slack absorbs rounding. A
            // list caught between two pages gives -1, so callers run some time first to let the
            // scrolling settle.
            if (std::abs(x - 512) < 1) {
                return int(i);
            }
        }
        return -1;
    }

    // A finger put down at `from` and drawn dx points across in even steps a frame apart; it
    // stays down at dx.
    void drawFinger(engine::Vec2 from, float dx, int frames) {
        engine::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        events->handleTouchesBegin({{0, from}});
        for (int i = 1; i <= frames; ++i) {
            run(kFrame);
            events->handleTouchesMove({{0, from + engine::Vec2(dx * float(i) / float(frames), 0)}});
        }
    }
    void liftFinger(engine::Vec2 at) {
        Director::getInstance()->getEventDispatcher()->handleTouchesEnd({{0, at}});
    }

    SelectionScreen* screen_ = nullptr;
};

// One case of dragging: dx points per drag, negative to the left, spread over a number of frames,
// repeated flicks times. The last field is the index of the page that must end up centred.
struct Flick {
    const char* name;
    float dx;
    int frames;
    int flicks;
    int shows;
};

// GoogleTest finds this by argument type and uses it when it prints the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Flick& flick, std::ostream* os) {
    *os << flick.name;
}

class SelectionFlickTest : public SelectionScreenTest, public testing::WithParamInterface<Flick> {
  protected:
    // A finger drawn dx points across the chapter list, below the chapter boxes, in even steps a
    // frame apart.
    void drag(float dx, int frames) {
        const engine::Vec2 from(700, 20);
        drawFinger(from, dx, frames);
        liftFinger(from + engine::Vec2(dx, 0));
    }
};

TEST_P(SelectionFlickTest, AFlickTurnsOnePageAndFlicksInARowOneEach) {
    const Flick& c = GetParam();
    open(0, 1);
    run(1);
    ASSERT_EQ(centredPage(), 0);
    for (int i = 0; i < c.flicks; ++i) {
        drag(c.dx, c.frames);
        // Fills the round up to a tenth of a second, so quick flicks start 0.1 s apart, whether or
        // not the previous turn has finished. When the drag itself takes longer the argument is
        // negative and run() does nothing.
        run(0.1f - float(c.frames) * kFrame);
    }
    run(1);
    EXPECT_EQ(centredPage(), c.shows);
}

// The pages are 512 points wide: 240 points is less than half of one.
INSTANTIATE_TEST_SUITE_P(Drags, SelectionFlickTest,
                         testing::Values(Flick{"QuickFlickLeft", -240, 4, 1, 1},
                                         Flick{"SlowDragLeft", -240, 40, 1, 0},
                                         Flick{"FiveQuickFlicksATenthApart", -240, 4, 5, 5},
                                         Flick{"QuickFlickRightOnTheFirstPage", 240, 4, 1, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Where a finger goes down on the first chapter's page: its play button (150 x 56 points in the
// middle of the box's lower half) or the box's top left, away from the button.
enum class From { PlayButton, Box };

class SelectionDragTest : public SelectionScreenTest {
  protected:
    void SetUp() override {
        SelectionScreenTest::SetUp();
        open(20, GameController::kMainMenu);  // chapters 1 and 2 open, page 0 centred
        run(0.5f);
    }
    void restart() {
        TearDown();
        SetUp();
    }

    engine::Vec2 startOf(From from) {
        if (from == From::PlayButton) {
            engine::Node& play = playButton(0);
            const engine::Size size = play.getContentSize();
            return play.convertToWorldSpace({size.width / 2, size.height / 2});
        }
        return box(0)->convertToWorldSpace({100, 250});
    }

    // A finger drawn dx points across in even steps a frame apart, lifted where it stopped
    // `liftAfter` frames after its last move.
    void drag(engine::Vec2 from, float dx, int frames, int liftAfter) {
        drawFinger(from, dx, frames);
        for (int i = 0; i < liftAfter; ++i) {
            run(kFrame);
        }
        liftFinger(from + engine::Vec2(dx, 0));
    }

    float shownX() const { return screen_->chapterPageView->getInnerContainer()->getPositionX(); }
    bool chapterOpened() const { return gc_->currentSceneType == GameController::kLevelSelection; }
};

// A drag that begins on a chapter's play button moves the list like any other, and lets go of
// the button once it is more than a fingertip's wobble: only a tap opens the chapter.
TEST_F(SelectionDragTest, ADragBegunOnTheBoxOrItsPlayButtonScrollsTheList) {
    struct Case {
        From from;
        float dx;
        int frames;
        bool opens;
        int shows;
    };
    const Case cases[] = {
        {From::PlayButton, 0, 0, true, 0},      {From::PlayButton, -6, 3, true, 0},
        {From::PlayButton, -150, 30, false, 0}, {From::PlayButton, -300, 30, false, 1},
        {From::PlayButton, -52, 3, false, 1},   {From::Box, -150, 30, false, 0},
        {From::Box, -300, 30, false, 1},        {From::Box, -52, 3, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from == From::Box ? "box" : "play button") + " dx " +
                     std::to_string(int(c.dx)) + " in " + std::to_string(c.frames) + " frames");
        restart();
        const float start = shownX();
        const engine::Vec2 from = startOf(c.from);
        drawFinger(from, c.dx, c.frames);
        if (!c.opens) {
            EXPECT_NEAR(shownX(), start + c.dx + PageView::kTouchSlop, 0.01)
                << "the list follows the finger once past the slop";
        }
        liftFinger(from + engine::Vec2(c.dx, 0));
        EXPECT_EQ(chapterOpened(), c.opens);
        if (!chapterOpened()) {
            run(1);
            EXPECT_EQ(centredPage(), c.shows);
        }
    }
}

// The speed of a release is the finger's over its last tenth of a second of movement, however
// late the lift is reported after it.
TEST_F(SelectionDragTest, AFlickFromTheBoxOrThePlayButtonTurnsAPageHoweverLateTheLift) {
    for (const From from : {From::PlayButton, From::Box}) {
        for (const float speed : {400.0f, 800.0f, 1200.0f, 2000.0f}) {
            for (int liftAfter = 0; liftAfter <= 3; ++liftAfter) {
                SCOPED_TRACE(std::string(from == From::Box ? "box" : "play button") + ", " +
                             std::to_string(int(speed)) + " points a second, lifted " +
                             std::to_string(liftAfter) + " frames late");
                restart();
                drag(startOf(from), -speed * 4 * kFrame, 4, liftAfter);
                // The next screen would take this one's place.
                if (chapterOpened()) {
                    ADD_FAILURE() << "the chapter opened";
                    continue;
                }
                run(1);
                EXPECT_EQ(centredPage(), speed >= 800 ? 1 : 0);
            }
        }
    }
}

// A tap while the list turns neither sends it back nor presses what passes under the finger.
TEST_F(SelectionDragTest, ATapDuringATurnLetsItTurn) {
    for (const From tapped : {From::PlayButton, From::Box}) {
        for (int after = 0; after <= 10; ++after) {
            SCOPED_TRACE(std::string(tapped == From::Box ? "box" : "play button") + ", " +
                         std::to_string(after) + " frames after the flick");
            restart();
            const engine::Vec2 spot = startOf(tapped);
            drag(startOf(From::Box), -800 * 4 * kFrame, 4, 0);
            for (int i = 0; i < after; ++i) {
                run(kFrame);
            }
            tapAt(spot);
            if (chapterOpened()) {
                ADD_FAILURE() << "the chapter opened";
                continue;
            }
            run(1);
            EXPECT_EQ(centredPage(), 1);
        }
    }
}

// A saved level and what it must lead to. The rows fit one open chapter plus one more for each 20
// in level, up to 15: 45 gives 2 + 1 = 3. They also fit currentBunch as (openChapters - 1) / 2
// rounded down: 3 gives 1 and 2 gives 0.
struct Progress {
    int level;
    int openChapters;
    int currentBunch;
};

class SelectionLockTest : public SelectionScreenTest,
                          public testing::WithParamInterface<Progress> {};

TEST_P(SelectionLockTest, ProgressOpensChaptersAndPicksThePageFromTheMainMenu) {
    const Progress p = GetParam();
    open(p.level, GameController::kMainMenu);
    ASSERT_EQ(screen_->chapterPageView->getPages().size(), 15u);
    for (int i = 0; i < game::LevelNames::kChapterCount; ++i) {
        const bool locked = i >= p.openChapters;
        SCOPED_TRACE("chapter index " + std::to_string(i));
        EXPECT_EQ(box(i)->getChildByName("chapterLock") != nullptr, locked);
        EXPECT_EQ(playButton(i).isEnabled(), !locked);
        EXPECT_EQ(playButton(i).getTag(), i);
    }
    EXPECT_EQ(gc_->currentBunch, p.currentBunch);
    run(0.5f);
    EXPECT_EQ(centredPage(), 2 * p.currentBunch);
}

INSTANTIATE_TEST_SUITE_P(Levels, SelectionLockTest,
                         testing::Values(Progress{0, 1, 0},
                                         // A damaged or edited store: the first chapter stays open.
                                         Progress{-3, 1, 0},
                                         // Nine levels and half the tenth: chapter 2 stays shut.
                                         Progress{19, 1, 0}, Progress{20, 2, 0}, Progress{25, 2, 0},
                                         Progress{45, 3, 1}, Progress{300, 15, 7}));

// The thumbnail fills the box's window as the picture did, drawn at its own size.
TEST_F(SelectionScreenTest, EveryChapterShowsItsFirstLevelsThumbnailInTheBoxWindow) {
    open(0, GameController::kMainMenu);
    for (int chapter = 0; chapter < game::LevelNames::kChapterCount; ++chapter) {
        const auto* thumb =
            static_cast<engine::Sprite*>(findNode(box(chapter), "chapterThumbnail"));
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->getImageName(), std::to_string(chapter + 1) + "_1_thumb.jpg");
        EXPECT_FALSE(thumb->getTexture()->isPlaceholder());
        const engine::Size boxSize = box(chapter)->getContentSize();
        EXPECT_FLOAT_EQ(thumb->getContentSize().width, boxSize.width - 100);
        EXPECT_FLOAT_EQ(thumb->getContentSize().height, boxSize.height - 120);
        EXPECT_FLOAT_EQ(thumb->getScaleX(), 1);
        EXPECT_FLOAT_EQ(thumb->getScaleY(), 1);
    }
}

TEST_F(SelectionScreenTest, LockedChapterShowsTheDisabledPlayImage) {
    open(0, GameController::kMainMenu);
    // Level 0 opens only index 0, so index 1 is the first locked chapter.
    engine::MenuItemSprite* locked = &playButton(1);
    ASSERT_NE(locked->getDisabledImage(), nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(locked->getDisabledImage())->getImageName(),
              "mainplay_d.png");
    EXPECT_TRUE(locked->getDisabledImage()->isVisible());
}

struct Return {
    int currentBunch;
    int centredPage;
};

class SelectionReturnTest : public SelectionScreenTest,
                            public testing::WithParamInterface<Return> {};

TEST_P(SelectionReturnTest, BackFromLevelSelectionKeepsTheChapterTheTapChose) {
    gc_->currentBunch = GetParam().currentBunch;
    // Level 300 would set currentBunch to 7 when coming from the main menu. Finding the value from
    // above untouched shows that previousSceneType decides whether progress picks the page.
    open(300, GameController::kLevelSelection);
    EXPECT_EQ(gc_->currentBunch, GetParam().currentBunch);
    run(0.5f);
    EXPECT_EQ(centredPage(), GetParam().centredPage);
}

INSTANTIATE_TEST_SUITE_P(Chapters, SelectionReturnTest,
                         testing::Values(Return{3, 6},
                                         // Page 16 does not exist: the first page stays.
                                         Return{8, 0}));

TEST_F(SelectionScreenTest, PlayOnAnOpenChapterRemembersItAndOpensLevelSelection) {
    open(45, GameController::kMainMenu);
    run(0.5f);
    // Drops whatever opening the screen recorded, so that only the tap's own sounds are counted
    // below.
    sounds();
    tap(&playButton(2));
    // Opening from the main menu left 1 here at level 45, so the 2 can only come from the tap.
    EXPECT_EQ(gc_->currentBunch, 2);
    EXPECT_EQ(gc_->currentSceneType, GameController::kLevelSelection);
    const auto heard = sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "sfx click.mp3"), 0) << "no click";
}

TEST_F(SelectionScreenTest, PlayOnALockedChapterDoesNothing) {
    open(45, GameController::kMainMenu);
    run(0.5f);
    // At level 45 the indices 0 to 2 are open, which makes 3 the first locked one. Both values
    // below are those that open() left behind.
    tap(&playButton(3));
    EXPECT_EQ(gc_->currentBunch, 1);
    EXPECT_EQ(gc_->currentSceneType, 0);
}

TEST_F(SelectionScreenTest, BackButtonOpensTheMainMenu) {
    open(0, GameController::kMainMenu);
    sounds();
    tap(findNode(screen_->background, "backButton"));
    EXPECT_EQ(gc_->currentSceneType, GameController::kMainMenu);
    const auto heard = sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "sfx click.mp3"), 0) << "no click";
}

TEST_F(SelectionScreenTest, BackKeyTogglesThePrompt) {
    open(0, GameController::kMainMenu);
    sounds();
    pressBack();
    EXPECT_TRUE(screen_->exitPopup->isVisible());
    // Exact sequences: showing the prompt records the click twice, hiding it once. Each sounds()
    // call empties the record, so the second check sees only the second press.
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3", "sfx click.mp3"));
    run(1.6f);
    EXPECT_FLOAT_EQ(screen_->exitPopup->getScale(), 1.0f);

    pressBack();
    // No frame runs after the press: hiding is immediate, with the scale back at 0, whereas
    // showing grows the prompt over time.
    EXPECT_FALSE(screen_->exitPopup->isVisible());
    EXPECT_FLOAT_EQ(screen_->exitPopup->getScale(), 0.0f);
    EXPECT_THAT(sounds(), ElementsAre("sfx click.mp3"));
}

TEST_F(SelectionScreenTest, PromptNoHidesItAndYesEndsTheGame) {
    open(0, GameController::kMainMenu);
    pressBack();
    // Waits until the prompt has grown to full size, because tap() aims at the place the button
    // has at that moment.
    run(1.6f);
    tap(findNode(screen_->exitPopup, "exitNoButton"));
    EXPECT_FALSE(screen_->exitPopup->isVisible());

    pressBack();
    run(1.6f);
    tap(findNode(screen_->exitPopup, "exitYesButton"));
    // The end of the game shows only after the main loop has run on, hence the two frames before
    // the check.
    run(2 * kFrame);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

}  // namespace
