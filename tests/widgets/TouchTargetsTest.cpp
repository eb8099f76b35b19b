// Fingertip touch areas on an 844 x 390 phone, where 44 device-independent pixels span 53.4
// design points across and 86.6 up.
#include "widgets/TouchTargets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "support/DirectorFixture.h"

namespace {

using engine::Rect;
using engine::Vec2;
using game::TouchTargets;

// ExactFit stretches each axis by itself, 1024 / 844 = 1.21 design points to a pixel across and
// 768 / 390 = 1.97 up, so a square fingertip becomes an upright rectangle and needs two constants.
constexpr float kAcross = 44 * 1024 / 844.0f;
constexpr float kUp = 44 * 768 / 390.0f;

// A button as it is placed: the width it draws is size.width times scaleX, so 60 at 0.616 draws
// about 37 points.
struct Button {
    Vec2 centre;
    engine::Size size;
    float scaleX = 1;
};

// One arrangement of buttons and the least each must get; reach[i] belongs to buttons[i], so both
// lists need the same length.
struct Case {
    const char* what;
    std::vector<Button> buttons;
    Rect room;
    // The touch areas' sizes each must reach, in design points.
    std::vector<engine::Size> reach;
};

class TouchTargetsTest : public testsupport::DirectorTest {
  protected:
    void SetUp() override {
        DirectorTest::SetUp();
        auto view = engine::GLView::createWithFrameSize("test", {844, 390});
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        // The traits are whether the pointer is a finger and how many device pixels make a CSS
        // pixel; the last two tests vary one each.
        view->setPointerTraits({true, 1});
        director()->setOpenGLView(std::move(view));
        layer_ = scene_->addChild(engine::Layer::create());
    }

    // Puts each button in a menu of its own, so neighbours are not siblings and the fitting has to
    // compare them in a common space. The menu owns the item; the returned pointer is only
    // borrowed.
    engine::MenuItem* add(const Button& b) {
        auto item = engine::MenuItem::create();
        item->setContentSize(b.size);
        item->setPosition(b.centre);
        item->setScaleX(b.scaleX);
        auto menu = engine::Menu::create();
        auto* raw = menu->addChild(std::move(item));
        layer_->addChild(std::move(menu));
        return raw;
    }

    // The item's touch area in window points.
    static Rect touchArea(const engine::MenuItem* item) {
        // The touch rectangle is in the item's own space, so the transform brings in its scale and
        // position; without it a narrowed button would measure too wide.
        return item->getNodeToWorldTransform().applyToRect(item->getTouchRect());
    }

    engine::Layer* layer_ = nullptr;
};

// The comparisons are strict, so areas that merely share an edge do not overlap. Touching
// neighbours need this: they meet at x = 500 and may both reach right up to it.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

TEST_F(TouchTargetsTest, AreasReachAFingertipAsFarAsTheRoomAndTheOthersAllow) {
    const Rect window(0, 0, 1024, 768);
    // In the column the gaps are 40, and half of each goes to either side: the middle button gets
    // 30 + 20 + 20 = 70, short of kUp, hence 69.5. The outer ones take 20 from their gap and the
    // other 36.6 on their free side. In the corner all growth goes inward, and in the band the
    // height ends at the room's 80.
    const Case cases[] = {
        {"alone, small", {{{500, 400}, {40, 30}}}, window, {{kAcross, kUp}}},
        {"alone, narrowed by the frame's aspect",
         {{{500, 400}, {60, 60}, 0.616f}},
         window,
         {{kAcross, kUp}}},
        {"alone, larger than a fingertip", {{{500, 400}, {120, 100}}}, window, {{120, 100}}},
        {"in the corner", {{{10, 758}, {20, 20}}}, window, {{kAcross, kUp}}},
        {"side by side, 8 apart: each makes up on its far side",
         {{{476, 400}, {40, 30}}, {{524, 400}, {40, 30}}},
         window,
         {{kAcross, kUp}, {kAcross, kUp}}},
        {"a column 40 apart",
         {{{500, 300}, {60, 30}}, {{500, 370}, {60, 30}}, {{500, 440}, {60, 30}}},
         window,
         {{60, kUp}, {60, 69.5f}, {60, kUp}}},
        {"touching neighbours",
         {{{480, 400}, {40, 30}}, {{520, 400}, {40, 30}}},
         window,
         {{kAcross, kUp}, {kAcross, kUp}}},
        {"diagonal neighbours",
         {{{480, 380}, {40, 30}}, {{540, 430}, {40, 30}}},
         window,
         {{kAcross, kUp}, {kAcross, kUp}}},
        {"in a band lower than a fingertip",
         {{{60, 40}, {40, 40}}, {{110, 40}, {40, 40}}},
         Rect(0, 0, 1024, 80),
         {{kAcross, 80}, {kAcross, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        std::vector<engine::MenuItem*> items;
        std::vector<TouchTargets::Target> targets;
        for (const Button& b : c.buttons) {
            items.push_back(add(b));
            targets.push_back(TouchTargets::at(items.back(), layer_));
        }
        // All targets of a case go into one call, since each area depends on where the others lie.
        TouchTargets::fit(targets, c.room);
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect area = touchArea(items[i]);
            const Rect& drawn = targets[i].area;
            // The 0.01 allows for float rounding in the transforms and is far below anything a
            // finger could tell.
            EXPECT_GE(area.size.width, c.reach[i].width - 0.01f);
            EXPECT_GE(area.size.height, c.reach[i].height - 0.01f);
            // A union equals the area only if the area already contains the other rectangle.
            EXPECT_TRUE(area.unionWithRect(drawn) == area) << "covers what it draws";
            // Joined with the room, the touch area must reach no further than the drawn area does,
            // so growth ends at the room's edge even for a button drawn partly outside it.
            EXPECT_TRUE(c.room.unionWithRect(area) == c.room.unionWithRect(drawn))
                << "stays in the room";
            // Looking only at earlier items checks each pair once.
            for (size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(overlap(area, touchArea(items[j]))) << "overlaps " << j;
            }
        }
    }
}

// With a mouse the areas are what the buttons draw, whatever was fitted before.
TEST_F(TouchTargetsTest, WithoutATouchScreenAreasAreWhatIsDrawn) {
    engine::MenuItem* item = add({{500, 400}, {40, 30}});
    TouchTargets::fit({item}, layer_);
    EXPECT_FALSE(item->getTouchMargin().isZero());
    // The margin from the first fit is still on the item, so the second has to clear it and not
    // just skip its work.
    director()->getOpenGLView()->setPointerTraits({false, 1});
    TouchTargets::fit({item}, layer_);
    EXPECT_TRUE(item->getTouchMargin().isZero());
}

// Three device pixels to the CSS pixel, as a phone's browser has them, reach as far as one.
TEST_F(TouchTargetsTest, ALargerDevicePixelRatioReachesAsFar) {
    // The frame is three times 844 x 390, so the same phone is described in device pixels.
    auto view = engine::GLView::createWithFrameSize("test", {2532, 1170});
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    // If the ratio were ignored, 44 pixels would span only 17.8 points across and 28.9 up, less
    // than the 40 x 30 the button draws, and nothing would be added.
    view->setPointerTraits({true, 3});
    director()->setOpenGLView(std::move(view));
    engine::MenuItem* item = add({{500, 400}, {40, 30}});
    TouchTargets::fit({item}, layer_);
    EXPECT_NEAR(touchArea(item).size.width, kAcross, 0.01);
    EXPECT_NEAR(touchArea(item).size.height, kUp, 0.01);
}

}  // namespace
