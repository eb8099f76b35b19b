// The desktop's mouse wheel zooms the hidden-object picture about the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/hosts/DesktopInput.h"
#include "engine/input/EventDispatcher.h"
#include "stages/HiddenPlay.h"
#include "stages/HiddenStageHelpers.h"

namespace {

using engine::Director;
using engine::Vec2;

// A pointer whose two synthetic fingers both land on bare picture, away from every object as
// the picture shows it now.
Vec2 pointerAwayFromObjects(const game::HiddenPlay& stage) {
    // Distances are measured on screen, so the margin grows with the picture: 70 points at scale
    // 1, 112 at scale 1.6.
    const float reach = 70 * stage.sceneLayer->getScale();
    const auto objects = stagetest::objectPositions(1);
    for (float y = 250; y <= 550; y += 10) {
        for (float x = 250; x <= 700; x += 10) {
            bool clear = true;
            for (const auto& o : objects) {
                const Vec2 shown = stage.sceneLayer->convertToWorldSpace({o.x, o.y});
                // The fingers sit 100 points to either side of the pointer. The third spot, 140 to
                // the right, is where the right finger ends when a test spreads it by a further
                // 40.
                for (const float fx : {x - 100, x + 100, x + 140}) {
                    clear = clear && std::hypot(shown.x - fx, shown.y - y) > reach;
                }
            }
            if (clear) {
                return {x, y};
            }
        }
    }
    // ADD_FAILURE marks the test as failed but does not return, so a value is still needed; the
    // caller carries on with the middle of the 1024 x 768 view.
    ADD_FAILURE() << "no clear spot in level 1";
    return {512, 384};
}

game::HiddenPlay* openLevelOne() {
    return stagetest::openLiveStage(1);
}

// Notches away from the player zoom in; negative ones zoom out.
void spin(engine::DesktopInput& input, Vec2 pointer, int notches) {
    // Each notch is an event of its own followed by one frame, so three notches are three separate
    // steps of the zoom and not one large one.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches > 0 ? 1 : -1;
        e.wheel.preciseY = float(e.wheel.y);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = int(pointer.x);
        // SDL counts y down from the top of the window, the game counts it up from the bottom: a
        // pointer at y 250 is sent as 518.
        e.wheel.mouseY = int(768 - pointer.y);
        input.handle(e);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
}

TEST(WheelZoom, KeepsThePointUnderThePointerWhereItIs) {
    game::HiddenPlay* stage = openLevelOne();
    Director* director = Director::getInstance();
    const Vec2 pointer = pointerAwayFromObjects(*stage);
    // Remembers which point of the picture lies under the pointer before any zoom. Mapping that
    // same point back to the screen afterwards shows how far the picture slipped.
    const Vec2 underPointer = stage->sceneLayer->convertToNodeSpace(pointer);

    engine::DesktopInput input(*director->getEventDispatcher(), *director->getOpenGLView());
    spin(input, pointer, 4);
    EXPECT_NEAR(stage->sceneLayer->getScale(), 1.4, 1e-3) << "four notches of 20 points' spread";
    const Vec2 now = stage->sceneLayer->convertToWorldSpace(underPointer);
    EXPECT_NEAR(now.x, pointer.x, 1.0);
    EXPECT_NEAR(now.y, pointer.y, 1.0);
    // A second without a notch ends the gesture, which lifts both synthetic fingers; only then can
    // the touch count be back at zero.
    input.advance(1.0);
    EXPECT_FALSE(input.wheelGestureActive());
    EXPECT_EQ(stage->activeTouches, 0) << "lifting the synthetic fingers leaves no finger counted";
    // The director is a singleton, so the reset keeps this stage out of the next test. `stage`
    // must not be used after it.
    Director::resetInstance();
}

// Zoomed in and back out about one spot, the picture is where it started, so a pivot placed
// anywhere else would show at once. Left zoomed in, the picture must not jump as the pivot moves.
TEST(WheelZoom, ZoomsAboutThePointerWhereItIsNowNotWhereItWas) {
    struct Case {
        const char* name;
        bool zoomBackOut;
        bool pauseFirst;
    };
    // The rows cover each pairing of the two flags: back at scale 1 or left at 1.3, with the first
    // gesture still running or already over.
    for (const Case& c : {Case{"in one gesture", true, false},
                          Case{"the fingers lifted before the pointer moved", true, true},
                          Case{"zoomed in, in one gesture", false, false},
                          Case{"zoomed in, the fingers lifted first", false, true}}) {
        SCOPED_TRACE(c.name);
        game::HiddenPlay* stage = openLevelOne();
        Director* director = Director::getInstance();
        engine::DesktopInput input(*director->getEventDispatcher(), *director->getOpenGLView());
        const Vec2 first = pointerAwayFromObjects(*stage);
        spin(input, first, 3);
        if (c.zoomBackOut) {
            spin(input, first, -3);
        }
        const float scale = stage->sceneLayer->getScale();
        ASSERT_NEAR(scale, c.zoomBackOut ? 1.0 : 1.3, 1e-3);
        if (c.pauseFirst) {
            // Ends the first gesture, so the notches below start a new one with fingers placed
            // afresh; without the pause they continue the old one.
            input.advance(1.0);
        }
        // Moves the pointer 90 points right and 60 down. The picture point under it is taken at
        // the new place, after the first zoom, since that is the point that now has to stay put.
        const Vec2 pointer = first + Vec2(90, -60);
        const Vec2 underPointer = stage->sceneLayer->convertToNodeSpace(pointer);
        for (int notch = 1; notch <= 4; ++notch) {
            spin(input, pointer, 1);
            // Checked after every notch, because a jump at the first one could be hidden by the
            // time the fourth is done.
            const Vec2 now = stage->sceneLayer->convertToWorldSpace(underPointer);
            EXPECT_NEAR(now.x, pointer.x, 1.0) << "notch " << notch;
            EXPECT_NEAR(now.y, pointer.y, 1.0) << "notch " << notch;
        }
        // Four notches add 0.4 to whatever scale they started from: 1.0 becomes 1.4, 1.3 becomes
        // 1.7.
        EXPECT_NEAR(stage->sceneLayer->getScale(), scale + 0.4, 1e-3);
        input.advance(1.0);
        EXPECT_EQ(stage->activeTouches, 0);
        EXPECT_EQ(stage->foundCount, 0);
        Director::resetInstance();
    }
}

// Two fingers put down on a zoomed-in picture hold it still, then zoom it keeping the spot between
// them between them, whether a one-finger drag came between or they follow the last pinch at once.
TEST(WheelZoom, TwoFingersPlacedAnewOnAZoomedPictureHoldItStill) {
    for (const bool dragBetween : {true, false}) {
        SCOPED_TRACE(dragBetween ? "after a one-finger drag" : "right after the last pinch");
        game::HiddenPlay* stage = openLevelOne();
        Director* director = Director::getInstance();
        engine::EventDispatcher& dispatcher = *director->getEventDispatcher();
        {
            // The wheel input lives only in this block and its gesture is ended before it goes, so
            // the touches dispatched by hand below start with no synthetic finger down.
            engine::DesktopInput input(dispatcher, *director->getOpenGLView());
            // Six notches give scale 1.6. The pointer is set off from the clear spot so that this
            // zoom's pivot differs from the midpoint used later.
            spin(input, pointerAwayFromObjects(*stage) + Vec2(-80, 60), 6);
            input.advance(1.0);
        }
        ASSERT_NEAR(stage->sceneLayer->getScale(), 1.6, 1e-3);
        // Searched again because the zoom has moved the objects on the screen; the spot found at
        // scale 1 may no longer be clear.
        const Vec2 centre = pointerAwayFromObjects(*stage);
        if (dragBetween) {
            // The drag starts where the left finger will be put down and uses the same id, 0, so
            // it has to end before the pinch begins.
            const Vec2 from = centre - Vec2(100, 0);
            dispatcher.handleTouchesBegin({{0, from}});
            dispatcher.handleTouchesMove({{0, from + Vec2(10, 5)}});
            dispatcher.handleTouchesEnd({{0, from + Vec2(10, 5)}});
        }
        const Vec2 left = centre - Vec2(100, 0);
        const Vec2 right = centre + Vec2(100, 0);
        // Taken after the drag, which may itself have shifted the picture.
        const Vec2 underCentre = stage->sceneLayer->convertToNodeSpace(centre);
        dispatcher.handleTouchesBegin({{0, left}});
        dispatcher.handleTouchesBegin({{1, right}});
        // Both fingers report the places they already have, 200 points apart. A pivot that moves
        // without the position making up for it would show here, before any change of scale.
        dispatcher.handleTouchesMove({{0, left}, {1, right}});
        Vec2 now = stage->sceneLayer->convertToWorldSpace(underCentre);
        EXPECT_NEAR(now.x, centre.x, 1.0) << "the first move, spread unchanged";
        EXPECT_NEAR(now.y, centre.y, 1.0) << "the first move, spread unchanged";
        // The spread goes from 200 to 240 points, which adds 0.2 to the scale of 1.6, and the
        // midpoint moves half of the 40. The point that was under the old midpoint has to follow
        // it.
        dispatcher.handleTouchesMove({{0, left}, {1, right + Vec2(40, 0)}});
        EXPECT_NEAR(stage->sceneLayer->getScale(), 1.8, 1e-3);
        now = stage->sceneLayer->convertToWorldSpace(underCentre);
        EXPECT_NEAR(now.x, centre.x + 20, 1.0) << "spread by 40 points, the midpoint 20 along";
        EXPECT_NEAR(now.y, centre.y, 1.0) << "spread by 40 points";
        dispatcher.handleTouchesEnd({{1, right + Vec2(40, 0)}});
        dispatcher.handleTouchesEnd({{0, left}});
        EXPECT_EQ(stage->activeTouches, 0);
        EXPECT_EQ(stage->foundCount, 0);
        Director::resetInstance();
    }
}

TEST(WheelZoom, ZoomsOverAnObjectWithoutFindingIt) {
    game::HiddenPlay* stage = openLevelOne();
    Director* director = Director::getInstance();
    const auto objects = stagetest::objectPositions(1);
    // The first emulated finger lands right on object 0.
    const Vec2 pointer(objects[0].x + 100, objects[0].y);
    engine::DesktopInput input(*director->getEventDispatcher(), *director->getOpenGLView());
    // Two notches are enough for a press, a move and a change of scale while the left finger is on
    // the object.
    spin(input, pointer, 2);
    EXPECT_NEAR(stage->sceneLayer->getScale(), 1.2, 1e-3);
    input.advance(1.0);
    // Runs a further second of frames after the fingers lift, so that a find counted late would
    // still be seen.
    for (int i = 0; i < 60; ++i) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_EQ(stage->foundCount, 0) << "an emulated finger presses nothing";
    Director::resetInstance();
}

}  // namespace
