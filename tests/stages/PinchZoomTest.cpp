// Two fingers on the hidden-object picture: the spot of the picture between them stays between
// them while they spread, close or move together, whichever order the touches come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "stages/HiddenPlay.h"
#include "stages/HiddenStageHelpers.h"

namespace {

using engine::Director;
using engine::Vec2;

// Two fingers from (a0, b0) to (a1, b1) in even steps, one event per step holding both.
struct Gesture {
    Vec2 a0, b0, a1, b1;
    int moves = 8;
    bool downTogether = false;
};

struct PinchCase {
    const char* name;
    std::vector<Gesture> before;  // lifted before the pinch that is watched
    Gesture pinch;
};

// Each point of spread adds 0.005 to the scale, which stays within 1 to 2.
float scaleAfter(float scale, const Gesture& g) {
    const float spread = g.a1.distance(g.b1) - g.a0.distance(g.b0);
    return std::clamp(scale + spread * 0.005f, 1.0f, 2.0f);
}

// Shifts a gesture so that neither finger lands on an object as the picture shows it now (a
// finger on one would press it, not pinch), along x, y or both.
Gesture clearOfObjects(const game::HiddenPlay& stage, Gesture g, bool alongX, bool alongY) {
    const float reach = 45 * stage.sceneLayer->getScale();
    const auto objects = stagetest::objectPositions(1);
    auto clear = [&](Vec2 p) {
        for (const auto& o : objects) {
            const Vec2 shown = stage.sceneLayer->convertToWorldSpace({o.x, o.y});
            if (std::abs(shown.x - p.x) < reach && std::abs(shown.y - p.y) < reach) {
                return false;
            }
        }
        return true;
    };
    for (int step = 0; step <= 30; ++step) {
        for (const int sign : {1, -1}) {
            const float d = float(sign * step * 10);
            const Vec2 shift(alongX ? d : 0, alongY ? d : 0);
            if (clear(g.a0 + shift) && clear(g.b0 + shift)) {
                return {g.a0 + shift, g.b0 + shift, g.a1 + shift,
                        g.b1 + shift, g.moves,      g.downTogether};
            }
        }
    }
    ADD_FAILURE() << "no spot clear of objects";
    return g;
}

Vec2 mid(Vec2 a, Vec2 b) {
    return (a + b) * 0.5f;
}

class Pinch {
  public:
    Pinch(game::HiddenPlay* stage, bool swapped) : stage_(stage), swapped_(swapped) {}

    // Runs the gesture; with watch, fails on any move after which the picture point that was
    // under the fingers' midpoint is more than 1 point from it.
    void run(const Gesture& g, bool watch) {
        engine::EventDispatcher& events = *Director::getInstance()->getEventDispatcher();
        const int first = swapped_ ? 2 : 1;
        const int second = swapped_ ? 1 : 2;
        auto points = [&](Vec2 a, Vec2 b) {
            std::vector<engine::EventDispatcher::TouchPoint> out{{1, a}, {2, b}};
            if (swapped_) {
                std::swap(out[0], out[1]);
            }
            return out;
        };
        if (g.downTogether) {
            events.handleTouchesBegin(points(g.a0, g.b0));
        } else {
            events.handleTouchesBegin({{first, first == 1 ? g.a0 : g.b0}});
            Director::getInstance()->mainLoop(1.0f / 60);
            events.handleTouchesBegin({{second, second == 1 ? g.a0 : g.b0}});
        }
        ASSERT_EQ(stage_->activeTouches, 2) << "a finger pressed something";
        const Vec2 held = stage_->sceneLayer->convertToNodeSpace(mid(g.a0, g.b0));
        for (int i = 1; i <= g.moves; ++i) {
            const float t = float(i) / float(g.moves);
            const Vec2 a = g.a0 + (g.a1 - g.a0) * t;
            const Vec2 b = g.b0 + (g.b1 - g.b0) * t;
            Director::getInstance()->mainLoop(1.0f / 60);
            events.handleTouchesMove(points(a, b));
            if (watch) {
                const Vec2 now = stage_->sceneLayer->convertToWorldSpace(held);
                EXPECT_LE(now.distance(mid(a, b)), 1.0f) << "move " << i;
            }
        }
        events.handleTouchesEnd({{first, first == 1 ? g.a1 : g.b1}});
        events.handleTouchesEnd({{second, second == 1 ? g.a1 : g.b1}});
        EXPECT_EQ(stage_->activeTouches, 0);
    }

  private:
    game::HiddenPlay* stage_;
    bool swapped_;
};

const PinchCase kCases[] = {
    {"symmetric spread", {}, {{412, 384}, {512, 384}, {362, 384}, {562, 384}}},
    {"symmetric spread to the zoom limit", {}, {{412, 384}, {512, 384}, {312, 384}, {612, 384}}},
    {"one finger still", {}, {{400, 420}, {500, 420}, {400, 420}, {600, 420}}},
    {"spread at a slant, both fingers down in one event",
     {},
     {{430, 330}, {500, 400}, {380, 280}, {550, 450}, 10, true}},
    {"the pair moving as it spreads", {}, {{400, 350}, {500, 350}, {440, 330}, {620, 330}}},
    {"a pure pan at 1.6x",
     {{{420, 380}, {520, 380}, {360, 380}, {580, 380}}},
     {{400, 360}, {500, 360}, {320, 410}, {420, 410}}},
    {"a new pair on a zoomed picture",
     {{{260, 260}, {360, 260}, {210, 260}, {410, 260}}},
     {{620, 460}, {720, 460}, {590, 460}, {750, 460}}},
    {"spreading on at the zoom limit",
     {{{412, 384}, {512, 384}, {312, 384}, {612, 384}}},
     {{420, 400}, {520, 400}, {370, 400}, {570, 400}}},
    {"near the left edge", {}, {{30, 330}, {30, 430}, {30, 280}, {30, 480}}},
    {"near the right edge", {}, {{994, 330}, {994, 430}, {994, 280}, {994, 480}}},
    {"near the bottom edge", {}, {{460, 120}, {560, 120}, {410, 120}, {610, 120}}},
    {"near the top edge", {}, {{460, 740}, {560, 740}, {410, 740}, {610, 740}}},
};

TEST(PinchZoom, ThePointBetweenTheFingersStaysBetweenThem) {
    for (const PinchCase& c : kCases) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (swapped ? ", touches listed second first" : ""));
            game::HiddenPlay* stage = stagetest::openLiveStage(1);
            Pinch pinch(stage, swapped);
            float scale = 1;
            for (const Gesture& g : c.before) {
                pinch.run(clearOfObjects(*stage, g, true, true), false);
                scale = scaleAfter(scale, g);
            }
            // Edge rows stay at their edge.
            const bool vertical = c.pinch.a0.x == c.pinch.b0.x;
            pinch.run(clearOfObjects(*stage, c.pinch, !vertical, vertical), true);
            EXPECT_NEAR(stage->sceneLayer->getScale(), scaleAfter(scale, c.pinch), 1e-3);
            EXPECT_EQ(stage->foundCount, 0);
            Director::resetInstance();
        }
    }
}

// The first drag after a pinch moves the picture with the finger from where it is, whichever
// spot the pinch zoomed about.
TEST(PinchZoom, AOneFingerDragAfterAPinchFollowsTheFinger) {
    const Gesture pinches[] = {{{220, 300}, {320, 300}, {170, 300}, {370, 300}},
                               {{700, 520}, {800, 520}, {600, 520}, {900, 520}}};
    for (const Gesture& g : pinches) {
        SCOPED_TRACE(g.a0.x);
        game::HiddenPlay* stage = stagetest::openLiveStage(1);
        Pinch(stage, false).run(clearOfObjects(*stage, g, true, true), false);
        engine::EventDispatcher& events = *Director::getInstance()->getEventDispatcher();
        const Vec2 from = clearOfObjects(*stage, {{520, 400}, {520, 400}, {}, {}}, true, true).a0;
        const Vec2 held = stage->sceneLayer->convertToNodeSpace(from);
        events.handleTouchesBegin({{5, from}});
        for (int i = 1; i <= 4; ++i) {
            const Vec2 at = from + Vec2(-10, 6) * float(i);
            events.handleTouchesMove({{5, at}});
            EXPECT_LE(stage->sceneLayer->convertToWorldSpace(held).distance(at), 1.0f)
                << "move " << i;
        }
        events.handleTouchesEnd({{5, from + Vec2(-40, 24)}});
        Director::resetInstance();
    }
}

}  // namespace
