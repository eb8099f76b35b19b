/*
 * Drives a paged list with made-up touches and passing time, then checks the container's x, the
 * current page index and where page centres land on screen. The fixture holds a window 200 wide
 * with three pages of the same width, so the container rests at x 0, -200 or -400 for pages 0, 1
 * and 2. Tests with a table of cases call restart() before each one and rely on it to bring back
 * that three-page view. Positions are judged against the view's centre on screen, indexes against
 * the order of the pages.
 */
#include "engine/nodes/PageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "nodes/ImageFiles.h"
#include "support/DirectorFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::ImageView;
using engine::Node;
using engine::PageView;
using engine::Scene;
using engine::Vec2;

constexpr float kPageWidth = 200;
// The view's window on screen is x 100..300, y 100..200.
constexpr Vec2 kViewCentre{200, 150};

// The name lets a test follow a page whose index changes when another is inserted before it.
std::unique_ptr<Node> page(const std::string& name) {
    auto node = Node::create();
    node->setName(name);
    node->setContentSize({kPageWidth, 100});
    return node;
}

std::vector<std::string> names(const std::vector<Node*>& pages) {
    std::vector<std::string> out;
    for (const Node* p : pages) {
        out.push_back(p->getName());
    }
    return out;
}

class PageViewTest : public testsupport::DirectorTest {
  protected:
    void SetUp() override {
        DirectorTest::SetUp();
        view_ = scene_->addChild(PageView::create());
        view_->setPosition(100, 100);
        view_->setContentSize({kPageWidth, 100});
        for (const char* name : {"p0", "p1", "p2"}) {
            view_->addPage(page(name));
        }
    }
    float containerX() const { return view_->getInnerContainer()->getPositionX(); }
    // Where page i's centre is on screen.
    float screenCentreOf(int i) const {
        // Going through world space takes in the container's scroll, so this equals kViewCentre.x
        // just when page i is centred. Only x is used, so the local y can be 0.
        const Node* p = view_->getPages()[size_t(i)];
        return p->convertToWorldSpace({p->getContentSize().width / 2, 0}).x;
    }

    // Borrowed: the scene owns the view, and SetUp points this at the new one.
    PageView* view_ = nullptr;
};

TEST_F(PageViewTest, InsertedPageTakesItsPlaceAndTheShownPageStays) {
    struct Case {
        int index;
        std::vector<std::string> order;
        int currentAfter;
    };
    // Indexes out of range are clamped: -1 goes to the front and 99 to the end. A page put in at 0
    // pushes the shown p0 to index 1, so the current index has to follow it; one put in at 1 or
    // later leaves it at 0.
    const Case cases[] = {
        {-1, {"new", "p0", "p1", "p2"}, 1}, {0, {"new", "p0", "p1", "p2"}, 1},
        {1, {"p0", "new", "p1", "p2"}, 0},  {3, {"p0", "p1", "p2", "new"}, 0},
        {99, {"p0", "p1", "p2", "new"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        restart();
        EXPECT_EQ(view_->getCurrentPageIndex(), 0);
        view_->insertPage(page("new"), c.index);
        EXPECT_EQ(names(view_->getPages()), c.order);
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_FLOAT_EQ(view_->getPages()[i]->getBoundingBox().getMinX(),
                            float(i) * kPageWidth);
        }
        EXPECT_EQ(view_->getCurrentPageIndex(), c.currentAfter);
        EXPECT_EQ(view_->getPages()[size_t(c.currentAfter)]->getName(), "p0");
        // The index alone is not enough. With the new page in front, p0 spans 200..400 in the
        // container, so the container must move from 0 to -200 to keep p0's centre at 200 on
        // screen.
        EXPECT_FLOAT_EQ(screenCentreOf(c.currentAfter), kViewCentre.x);
    }
    testsupport::LogCapture log;
    // A null page is logged and not added, so the count stays at the four pages the last case
    // left.
    view_->addPage(nullptr);
    EXPECT_EQ(view_->getPages().size(), 4u);
    EXPECT_TRUE(log.contains("null page"));
}

TEST_F(PageViewTest, ScrollToPageCentresItOverTheScrollTime) {
    // A window wider than a page shows that pages are centred, not aligned to its left edge. At
    // 300 wide, page 0 rests at 150 - 100 = 50 and page 2 at 150 - 500 = -350.
    for (const float viewWidth : {kPageWidth, 300.0f}) {
        SCOPED_TRACE(viewWidth);
        restart();
        view_->setContentSize({viewWidth, 100});
        const float start = containerX();
        EXPECT_FLOAT_EQ(start, viewWidth / 2 - 0.5f * kPageWidth);

        view_->scrollToPage(2);
        // The index names the target as soon as the scroll starts, before the pages have moved.
        EXPECT_EQ(view_->getCurrentPageIndex(), 2);
        runSeconds(PageView::kDefaultScrollTime / 2);
        const float target = viewWidth / 2 - 2.5f * kPageWidth;
        EXPECT_TRUE(view_->isScrolling());
        // Halfway in time the container need only be somewhere between the two ends, which leaves
        // the easing curve free to change.
        EXPECT_LT(containerX(), start);
        EXPECT_GT(containerX(), target);
        runSeconds(PageView::kDefaultScrollTime / 2);
        EXPECT_FALSE(view_->isScrolling());
        EXPECT_FLOAT_EQ(containerX(), target);

        // Unlike insertPage, scrollToPage does not clamp: -1 would otherwise turn to page 0. A
        // missing page leaves the position and the index alone.
        for (const int missing : {3, -1}) {
            view_->scrollToPage(missing);
            EXPECT_FALSE(view_->isScrolling());
            runSeconds(PageView::kDefaultScrollTime);
            EXPECT_FLOAT_EQ(containerX(), target);
            EXPECT_EQ(view_->getCurrentPageIndex(), 2);
        }

        // Jumps without a scroll: the new position is read back with no time run in between.
        view_->setCurrentPageIndex(0);
        EXPECT_FLOAT_EQ(containerX(), start);
    }
}

TEST_F(PageViewTest, DragFollowsTheFingerPastTheSlopAndSettlesOnTheNearestPage) {
    struct Case {
        float dx;
        int settlesOn;
    };
    // Each drag starts on page 1, with the container at -200. Half a page is 100, so -80 falls
    // back to page 1, while -120 less the slop still goes past half and reaches page 2. The drags
    // of -450 and 300 run beyond the last and first page and settle on those. The 0 case ends with
    // a purely vertical move, which must not scroll.
    const Case cases[] = {{-80, 1}, {-120, 2}, {120, 0}, {-450, 2}, {300, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        restart();
        view_->setCurrentPageIndex(1);
        const float start = containerX();
        begin(kViewCentre);
        EXPECT_TRUE(view_->isTracking());
        // A move of exactly the slop does not count as a drag yet.
        move(kViewCentre + Vec2(PageView::kTouchSlop * (c.dx < 0 ? -1 : 1), 5));
        EXPECT_FLOAT_EQ(containerX(), start) << "within the slop";
        move(kViewCentre + Vec2(c.dx / 2, 20));
        // The slop is taken off the drag, so the pages do not jump when it begins. For a dx of
        // -120 the finger is at -60 here, and the container at start - 60 + kTouchSlop.
        const float slop = c.dx < 0 ? PageView::kTouchSlop : -PageView::kTouchSlop;
        const float held = c.dx == 0 ? start : start + c.dx / 2 + slop;
        EXPECT_FLOAT_EQ(containerX(), held);
        // This pause also keeps the release from being a flick, which would send the -80 case on
        // to page 2.
        runSeconds(0.1f);
        EXPECT_FLOAT_EQ(containerX(), held);  // no settling while held
        end(kViewCentre + Vec2(c.dx, 20));    // the release point counts too
        EXPECT_EQ(view_->getCurrentPageIndex(), c.settlesOn);
        runSeconds(PageView::kDefaultScrollTime);
        EXPECT_FLOAT_EQ(screenCentreOf(c.settlesOn), kViewCentre.x);
    }
}

// A flick is judged by the finger's speed as it leaves: one that stopped first, or a touch the
// system took away, settles on the nearest page.
TEST_F(PageViewTest, OnlyAQuickReleaseFlicks) {
    struct Case {
        const char* what;
        float heldStill;
        bool cancelled;
        int settlesOn;
    };
    // All three end 60 left of where they began, less than half a page, so the nearest page is 0.
    // Only the finger's speed can make it page 1.
    const Case cases[] = {{"released on the move", 0, false, 1},
                          {"held still before release", 0.2f, false, 0},
                          {"cancelled on the move", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        begin(kViewCentre);
        for (const float dx : {-20.0f, -40.0f, -60.0f}) {
            // Time has to pass between the moves for the finger to have a measurable speed.
            run(1);
            move(kViewCentre + Vec2(dx, 0));
        }
        runSeconds(c.heldStill);
        if (c.cancelled) {
            // The cancel comes at the same point as the release would, so only the way the touch
            // ends differs.
            dispatcher()->handleTouchesCancel({{0, kViewCentre + Vec2(-60, 0)}});
        } else {
            end(kViewCentre + Vec2(-60, 0));
        }
        // Checked with no time run since, as the page is chosen the moment the touch ends.
        EXPECT_EQ(view_->getCurrentPageIndex(), c.settlesOn);
    }
}

TEST_F(PageViewTest, AFlickTurnsFromThePageItBeganOnThoughAPageComesInFront) {
    begin(kViewCentre);
    run(1);
    move(kViewCentre + Vec2(-30, 0));
    // Moves p0 from index 0 to 1 in the middle of the drag. The flick must then go to index 2,
    // which is p1; counting from the old index 0 would end on p0 again.
    view_->insertPage(page("new"), 0);
    run(1);
    move(kViewCentre + Vec2(-60, 0));
    end(kViewCentre + Vec2(-60, 0));
    EXPECT_EQ(view_->getPages()[size_t(view_->getCurrentPageIndex())]->getName(), "p1");
}

// A finger put down on a turning list lets it turn on; once it drags, the pages follow it from
// where they are.
TEST_F(PageViewTest, AFingerDuringATurnLetsItTurnUntilItDrags) {
    for (const bool drags : {false, true}) {
        SCOPED_TRACE(drags ? "dragged" : "held and lifted");
        restart();
        view_->scrollToPage(2);
        runSeconds(0.1f);
        begin(kViewCentre);
        run(1);
        const float caught = containerX();
        if (drags) {
            move(kViewCentre + Vec2(-PageView::kTouchSlop - 5, 0));
            // The drag starts from where the turn had got to, and the slop is taken off as usual,
            // leaving 5 of the finger's travel.
            EXPECT_FLOAT_EQ(containerX(), caught - 5);
            runSeconds(0.2f);
            EXPECT_FLOAT_EQ(containerX(), caught - 5) << "held where the finger is";
        } else {
            runSeconds(0.1f);
            EXPECT_LT(containerX(), caught) << "still turning";
        }
        // Lifts the finger where it last was, so the release itself adds no movement.
        end(kViewCentre + Vec2(drags ? -PageView::kTouchSlop - 5 : 0, 0));
        runSeconds(PageView::kDefaultScrollTime);
        // The drag drops the turn's target. The pages were caught on the way from 0 to -400,
        // nearest to page 1, and settle there; without a drag the turn still ends on page 2.
        EXPECT_EQ(view_->getCurrentPageIndex(), drags ? 1 : 2);
        EXPECT_FLOAT_EQ(screenCentreOf(view_->getCurrentPageIndex()), kViewCentre.x);
    }
}

TEST_F(PageViewTest, ClaimsTouchesInItsVisibleWindowWithoutSwallowing) {
    struct Case {
        const char* what;
        std::function<void(PageView*)> setUp;
        Vec2 at;
        bool claims;
    };
    // The window's far corner (300, 200) counts as inside. At (350, 150) lies page p1, but beyond
    // the window, so it takes no touch there.
    const Case cases[] = {
        {"inside", [](PageView*) {}, kViewCentre, true},
        {"on the window's edge", [](PageView*) {}, {300, 200}, true},
        {"over a page outside the window", [](PageView*) {}, {350, 150}, false},
        {"hidden", [](PageView* v) { v->setVisible(false); }, kViewCentre, false},
        {"at scale 0", [](PageView* v) { v->setScale(0); }, kViewCentre, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.setUp(view_);
        // Counts touches that reach a listener on the scene behind the view. It must be 1 in every
        // case, also when the view claims the touch, because the view does not swallow it.
        int behind = 0;
        auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
        listener->onTouchBegan = [&behind](engine::Touch*, engine::Event*) {
            ++behind;
            return false;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), scene_);
        const float start = containerX();
        begin(c.at);
        EXPECT_EQ(view_->isTracking(), c.claims);
        EXPECT_EQ(behind, 1);
        move(c.at + Vec2(-50, 0));
        EXPECT_FLOAT_EQ(containerX(), c.claims ? start - 50 + PageView::kTouchSlop : start);
        end(c.at + Vec2(-50, 0));
    }
}

// A button inside a page takes a tap, and one that wobbles within the slop; a drag past the slop
// moves the list, and the button is let go unpressed.
TEST_F(PageViewTest, AButtonInsideAPageTakesTapsAndGivesDragsToTheList) {
    struct Case {
        float dx;
        int taps;
        int settlesOn;
    };
    // The moves come within one frame: a flick.
    const Case cases[] = {{0, 1, 0}, {-PageView::kTouchSlop, 1, 0}, {-40, 0, 1}, {-150, 0, 1}};
    // A dx of -40 is too short to reach page 1 by distance, so that case passes only as a flick.
    // The -150 case shows that a longer quick drag still turns one page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        restart();
        int taps = 0;
        auto item = engine::MenuItem::create([&taps](Node*) { ++taps; });
        item->setContentSize({100, 50});
        item->setPosition(100, 50);  // the middle of page 0, which the window shows
        auto menu = engine::Menu::create();
        // The menu takes over the item and page 0 the menu, so this pointer is good for as long as
        // the page lives.
        engine::MenuItem* button = menu->addChild(std::move(item));
        view_->getPages()[0]->addChild(std::move(menu));

        const float start = containerX();
        begin(kViewCentre);
        EXPECT_TRUE(button->isSelected());
        move(kViewCentre + Vec2(c.dx / 2, 0));
        move(kViewCentre + Vec2(c.dx, 0));
        EXPECT_EQ(button->isSelected(), c.taps == 1);
        // While the button keeps the touch the list must not creep, even at exactly the slop.
        EXPECT_FLOAT_EQ(containerX(), c.taps ? start : start + c.dx + PageView::kTouchSlop);
        end(kViewCentre + Vec2(c.dx, 0));
        EXPECT_EQ(taps, c.taps);
        runSeconds(PageView::kDefaultScrollTime);
        EXPECT_EQ(view_->getCurrentPageIndex(), c.settlesOn);
    }
}

TEST_F(PageViewTest, ImageViewPagesAreAsWideAsTheirImages) {
    testsupport::TempDir root;
    // Lets the image views find the files below by bare name.
    engine::FileUtils::getInstance().setSearchRoot(root.path().string());
    nodetest::writePng(root.file("wide.png"), 300, 100);
    nodetest::writePng(root.file("small.png"), 8, 4);

    view_->insertPage(ImageView::create("wide.png"), 1);
    auto* image = dynamic_cast<ImageView*>(view_->getPages()[1]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), engine::Size(300, 100));
    // Page 2 starts after one page of 200 and one of 300, at 500: pages are laid out by their own
    // widths.
    EXPECT_FLOAT_EQ(view_->getPages()[2]->getBoundingBox().getMinX(), kPageWidth + 300);
    view_->setCurrentPageIndex(1);
    EXPECT_FLOAT_EQ(screenCentreOf(1), kViewCentre.x);

    image->setImage("small.png");
    EXPECT_EQ(image->getContentSize(), engine::Size(8, 4));
    // Half of 8 x 4, so the sprite is centred again after the change of image.
    EXPECT_EQ(image->getSprite()->getPosition(), Vec2(4, 2));
    engine::NodeDescription d;
    image->describe(d);
    EXPECT_EQ(d.type, "ImageView");
    EXPECT_EQ(d.image, "small.png");
    // The cache is shared by the process and would otherwise keep textures of this test's
    // temporary files for later tests.
    engine::TextureCache::getInstance().removeAllTextures();
}

}  // namespace
