// The desktop loop's pacing on a clock of the test's own: waits that wake late, frames that take
// time, stalls.
#include "engine/hosts/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/TestSupport.h"

namespace {

using engine::FramePacer;

constexpr double kInterval = 1.0 / 60;

// The desktop loop on a fake clock: it sleeps whole milliseconds, wakes up to `lateMs` late,
// and each frame takes `workMs`. Returns the times frames started, and the steps they took.
struct LoopRun {
    std::vector<double> starts;
    std::vector<double> steps;
};

LoopRun runLoop(FramePacer& pacer, int frames, double lateMs, double workMs, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> late(0, lateMs / 1000);
    std::uniform_real_distribution<double> work(0, workMs / 1000);
    LoopRun run;
    double now = 0;
    pacer.restart(now);
    while (int(run.starts.size()) < frames) {
        const double wait = pacer.waitBefore(now);
        if (wait > 0) {
            now += std::max(1, int(wait * 1000)) / 1000.0 + late(random);
            continue;
        }
        run.starts.push_back(now);
        run.steps.push_back(pacer.frameStarted(now));
        now += work(random);
    }
    return run;
}

TEST(FramePacerTest, KeepsTheAveragePeriodAtTheIntervalThoughEveryWakeIsLate) {
    struct Case {
        const char* what;
        double lateMs;
        double workMs;
    };
    for (const Case& c : {Case{"punctual", 0, 0}, Case{"late wakes", 1.5, 0},
                          Case{"late wakes, busy frames", 1.5, 12}}) {
        SCOPED_TRACE(c.what);
        FramePacer pacer(kInterval);
        const LoopRun run = runLoop(pacer, 601, c.lateMs, c.workMs, 17);
        // 600 periods between 601 frames.
        const double period = (run.starts.back() - run.starts.front()) / 600;
        EXPECT_NEAR(period * 1000, kInterval * 1000, 0.01);
        double stepped = 0;
        for (size_t i = 1; i < run.steps.size(); ++i) {
            stepped += run.steps[i];
            EXPECT_GT(run.steps[i], 0.5 * kInterval) << "frame " << i;
            EXPECT_LT(run.steps[i], 1.5 * kInterval) << "frame " << i;
        }
        EXPECT_NEAR(stepped, run.starts.back() - run.starts.front(), 1e-9)
            << "the game's clock keeps the real one";
    }
}

TEST(FramePacerTest, AStallSkipsTheMissedFramesAndTheGridGoesOn) {
    FramePacer pacer(kInterval);
    pacer.restart(0);
    EXPECT_DOUBLE_EQ(pacer.waitBefore(0), kInterval);
    EXPECT_DOUBLE_EQ(pacer.frameStarted(kInterval), kInterval);
    // A window drag holds the loop for a quarter of a second.
    EXPECT_DOUBLE_EQ(pacer.frameStarted(0.26), 0.26 - kInterval);
    EXPECT_GT(pacer.waitBefore(0.26), 0) << "no burst of frames to catch up";
    EXPECT_NEAR(pacer.waitBefore(0.26), 16 * kInterval - 0.26, 1e-9)
        << "the next deadline is on the old grid";

    pacer.restart(10);
    EXPECT_NEAR(pacer.waitBefore(10), kInterval, 1e-9) << "after a pause the grid starts afresh";
    EXPECT_NEAR(pacer.frameStarted(10 + kInterval), kInterval, 1e-9);
}

TEST(FramePacerTest, RefusesAnIntervalThatIsNoTime) {
    FramePacer pacer(kInterval);
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        testsupport::LogCapture log;
        pacer.setInterval(bad);
        EXPECT_DOUBLE_EQ(pacer.interval(), kInterval);
        EXPECT_TRUE(log.contains("refused a frame interval")) << bad;
    }
    pacer.setInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(pacer.interval(), 1.0 / 30);
}

}  // namespace
