// The clock's and the panel's digits stay inside their boxes, and the HUD's digits keep their
// shape, on frames from upright phones to 21:9, read from the "world" boxes of the headless
// runner's dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "stages/HiddenStageHelpers.h"
#include "support/Scenario.h"

namespace {

using namespace stagetest;
using testsupport::node;

struct Box {
    float left, bottom, right, top;
};

Box worldBox(const json& dump, const std::string& name) {
    const json& w = node(dump, name)["world"];
    return {w[0], w[1], w[2], w[3]};
}

// Inside with a margin: digits that touch an edge read as spilling over it.
void expectInside(const json& dump, const std::string& digits, const std::string& box) {
    constexpr float kMargin = 1;
    const Box d = worldBox(dump, digits);
    const Box b = worldBox(dump, box);
    SCOPED_TRACE(digits + " in " + box);
    EXPECT_GE(d.left, b.left + kMargin);
    EXPECT_LE(d.right, b.right - kMargin);
    EXPECT_GE(d.bottom, b.bottom + kMargin);
    EXPECT_LE(d.top, b.top - kMargin);
}

class HudDigitsTest : public testing::TestWithParam<const char*> {
  protected:
    std::vector<std::string> options() const { return {"--seed", "7", "--frame", GetParam()}; }

    // Width over height of a node as a frame shows it: the design area fills the frame's width,
    // and its height up to the same scale.
    static float shownAspect(const json& dump, const std::string& name, const char* frame) {
        float frameW = 0;
        float frameH = 0;
        std::sscanf(frame, "%fx%f", &frameW, &frameH);
        const float sx = frameW / 1024;
        const float sy = std::min(frameH / 768, sx);
        const Box b = worldBox(dump, name);
        return (b.right - b.left) * sx / ((b.top - b.bottom) * sy);
    }
};

// The found counter is narrowed on a wide frame as the clock is: both look as at 4:3.
TEST_P(HudDigitsTest, TheFoundCounterAndTheClockKeepTheirShape) {
    for (const char* stage : {"scene 5 1", "scene 6 1"}) {
        SCOPED_TRACE(stage);
        Scenario shaped(options());
        shaped.add(stage).wait(2.1);
        Scenario square({"--seed", "7"});
        square.add(stage).wait(2.1);
        const json d = shaped.dump();
        const json reference = square.dump();
        for (const char* label : {"foundLabel", "timeLabel"}) {
            EXPECT_NEAR(
                shownAspect(d, label, GetParam()) / shownAspect(reference, label, "1024x768"), 1.0,
                0.01)
                << label;
        }
    }
}

TEST_P(HudDigitsTest, TheHiddenObjectClockSitsOnItsBackdrop) {
    Scenario s(options());
    s.add("scene 5 1").wait(2.1);
    expectInside(s.dump(), "timeLabel", "clockBackdrop");
}

TEST_P(HudDigitsTest, TheDifferenceClockAndFourDigitScoresSitInTheirBoxes) {
    Scenario s = startDiff(1, options());
    findAllDifferences(s, 1);
    s.wait(3);
    const json d = s.dump();
    ASSERT_EQ(node(d, "scoreLabel")["text"].get<std::string>().size(), 4u);
    expectInside(d, "timeLabel", "clockBackdrop");
    expectInside(d, "scoreLabel", "scoreBox");
    expectInside(d, "bestScoreLabel", "highScoreBadge");
}

INSTANTIATE_TEST_SUITE_P(Frames, HudDigitsTest,
                         testing::Values("1024x768", "1920x1080", "2400x1080", "2560x1080",
                                         "844x390", "1080x2400"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
