// A pause tried just after the last find, then the resume button's place tapped: the stage was won
// at its last find, so the pause and resume press nothing, the countdown does not start again and
// nothing of the stage comes back.
#include <gtest/gtest.h>

#include "stages/HiddenStageHelpers.h"

namespace {

using namespace stagetest;
using testsupport::node;

// Seconds between the last find and the pause, within the second before the completion runs.
class PauseAfterLastFind : public testing::TestWithParam<double> {};

TEST_P(PauseAfterLastFind, ResumeLeavesTheCountdownStopped) {
    const auto positions = objectPositions(1);
    Scenario s = startLevel(1);
    json d = s.dump();
    for (int k = 0; k < 9; ++k) {
        const Point p = positions.at(size_t(listedObjects(d).front()));
        s.tap(p.x, p.y).wait(0.6);
        d = s.dump();
    }
    const Point last = positions.at(size_t(listedObjects(d).front()));
    const Point pause = positionOf(d, "pauseButton");
    s.tap(last.x, last.y).wait(GetParam()).tap(pause.x, pause.y).wait(3.0);
    d = s.dump();
    const json clock = node(d, "timeLabel")["text"];
    ASSERT_EQ(node(d, "foundLabel")["text"], "10/10");
    ASSERT_EQ(node(d, "compLayer")["scale"][0], 1) << "the stage was not cleared";

    s.tap(512, 490).wait(5.0);
    d = s.dump();
    EXPECT_EQ(node(d, "timeLabel")["text"], clock) << "the countdown started again";
    EXPECT_FALSE(node(d, "pauseButton")["enabled"].get<bool>());
    EXPECT_FALSE(node(d, "hint1Button")["enabled"].get<bool>());
    EXPECT_EQ(d["store"]["level"], "1");
}

INSTANTIATE_TEST_SUITE_P(Stages, PauseAfterLastFind, testing::Values(0.05, 0.2, 0.4),
                         [](const auto& param) {
                             return "After" + std::to_string(int(param.param * 1000)) + "ms";
                         });

}  // namespace
