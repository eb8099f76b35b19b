// Writes a headless script that plays all 300 stages in order, from level 1's hidden-object
// stage to the end of the game, for timing whole playthroughs (bench/playthrough.sh).
//
// The input is fixed in advance, with no dump to look at, so that two builds run exactly the
// same script: the targets' taps from the level data, the panel's next button by its name. Every
// hidden object is tapped in two rounds: only listed ones count, the list refills as objects are
// found, and after the first round the few left are all listed. Every difference is tapped on both
// halves. The pace keeps clear of the stages' animations (see the constants); the script's last
// dump shows whether the run reached the end.
//
//   PlaythroughScript ASSET_DIR > playthrough.script
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "stages/LevelPoints.h"
#include "stages/TargetPlacement.h"

namespace {

constexpr int kLevels = 150;
constexpr engine::Size kWindow{1024, 768};
// The panel takes taps 2.5 s after the last find, so the taps that follow it (at most ten) end
// before: a tap every 0.22 s plus its frame.
constexpr double kObjectWait = 0.22;
constexpr double kDifferenceWait = 0.05;
// The panel is fully in 3 s after the last object is found and 2.5 s after the last
// difference; the rate prompt, which would cover it, comes 4 s after that difference.
constexpr double kHiddenPanelWait = 3.2;
constexpr double kDifferencePanelWait = 2.9;

using Point = engine::Vec2;

// Where the stage puts each target its data gives (the reader logs what it leaves out).
std::vector<Point> places(const game::LevelPoints& points,
                          Point (*place)(game::LevelPoints::Point)) {
    std::vector<Point> out;
    for (const auto& target : points.targets) {
        if (target) {
            out.push_back(place(*target));
        }
    }
    return out;
}

Point objectPlace(game::LevelPoints::Point raw) {
    return game::TargetPlacement::object(raw, kWindow);
}

Point differencePlace(game::LevelPoints::Point raw) {
    return game::TargetPlacement::difference(raw, 0, kWindow);
}

void tap(Point p, double wait) {
    std::printf("tap %.0f %.0f\nwait %.2f\n", double(p.x), double(p.y), wait);
}

void finishStage(int level, double wait, bool last) {
    std::printf("wait %.1f\n", wait);
    if (!last) {
        std::printf("# next after level %d\npress nextButton\n", level);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIR\n", argv[0]);
        return 2;
    }
    engine::FileUtils::getInstance().setSearchRoot(argv[1]);
    std::printf("# Every stage of the game, played in order.\nscene 5 1\n");
    for (int level = 1; level <= kLevels; ++level) {
        const auto objects = places(game::LevelPoints::objects(level, kWindow.height), objectPlace);
        const auto differences =
            places(game::LevelPoints::differences(level, kWindow.height), differencePlace);
        if (objects.empty() || differences.empty()) {
            return 1;
        }
        // The ready banner leaves after 2 s.
        std::printf("# level %d\nwait 2.1\n", level);
        for (int round = 0; round < 2; ++round) {
            for (const Point& p : objects) {
                tap(p, kObjectWait);
            }
        }
        finishStage(level, kHiddenPanelWait, false);
        std::printf("wait 2.1\n");
        for (const float offset : {0.0f, 512.0f}) {
            for (const Point& p : differences) {
                tap({std::fmod(p.x + offset, 1024.0f), p.y}, kDifferenceWait);
            }
        }
        finishStage(level, kDifferencePanelWait, level == kLevels);
    }
    std::printf("dump\n");
    return 0;
}
