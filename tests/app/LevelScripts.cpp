#include "app/LevelScripts.h"

#include <gtest/gtest.h>

#include <sstream>

#include "stages/HiddenStageHelpers.h"

namespace apptest {
namespace {

constexpr int kPasses = 3;
// Between passes: the objects found go out of reach.
constexpr double kPassWait = 0.6;
// The ready banner, then the clock starts.
constexpr double kBannerWait = 2.1;
// The last find's animation, the 1 s before the stage scores, and a margin.
constexpr double kScoreWait = 2.0;

}  // namespace

std::string clearHiddenStage(int level) {
    std::ostringstream s;
    s << "scene 5 " << level << "\nwait " << kBannerWait << "\n";
    const auto positions = stagetest::objectPositions(level);
    for (int pass = 0; pass < kPasses; ++pass) {
        for (const auto& p : positions) {
            s << "tap " << p.x << " " << p.y << "\n";
        }
        s << "wait " << kPassWait << "\n";
    }
    s << "wait " << kScoreWait << "\n";
    return s.str();
}

std::string clearDifferenceStage(int level) {
    std::ostringstream s;
    s << "scene 6 " << level << "\nwait " << kBannerWait << "\n";
    for (size_t i = 0; i < stagetest::differences(level).size(); ++i) {
        const stagetest::Point p = stagetest::differenceSpot(level, int(i));
        s << "tap " << p.x << " " << p.y << "\n";
    }
    s << "wait " << kScoreWait << "\n";
    return s.str();
}

}  // namespace apptest
