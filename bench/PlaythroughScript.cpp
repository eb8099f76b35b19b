// Writes a headless script that plays all 300 stages in order, from level 1's hidden-object
// stage to the end of the game, for timing whole playthroughs (bench/playthrough.sh).
//
// The taps are fixed in advance, with no dump to look at, so that two builds run exactly the
// same input. Every hidden object is tapped in two rounds: only listed ones count, the list
// refills as objects are found, and after the first round the few left are all listed. Every
// difference is tapped on both halves. The pace keeps clear of the stages' animations (see the
// constants); the script's last dump shows whether the run reached the end.
//
//   PlaythroughScript ASSET_DIR > playthrough.script
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/PlistReader.h"

namespace {

constexpr int kLevels = 150;
constexpr int kPoints = 10;
constexpr float kHeight = 768;
// The panel takes taps 2.5 s after the last find, so the taps that follow it (at most ten) end
// before: a tap every 0.22 s plus its frame.
constexpr double kObjectWait = 0.22;
constexpr double kDifferenceWait = 0.05;
// The panel is fully in 3 s after the last object is found and 2.5 s after the last
// difference; the rate prompt, which would cover it, comes 4 s after that difference.
constexpr double kHiddenPanelWait = 3.2;
constexpr double kDifferencePanelWait = 2.9;

struct Point {
    float x, y;
};

int slotOf(int level) {
    return level % 10 == 0 ? 10 : level % 10;
}

// The level file's points in design coordinates, placed as `place` says.
std::vector<Point> readPoints(const std::string& path, int level, Point (*place)(int, int)) {
    const engine::PlistResult plist = engine::PlistReader::parseFile(path);
    if (!plist.ok) {
        std::fprintf(stderr, "%s\n", plist.error.c_str());
        return {};
    }
    const std::string slot = std::to_string(slotOf(level));
    const engine::Value* xs = plist.root.find(slot + "-1x");
    const engine::Value* ys = plist.root.find(slot + "-1y");
    std::vector<Point> out;
    if (!xs || !ys) {
        std::fprintf(stderr, "%s: no points for slot %s\n", path.c_str(), slot.c_str());
        return out;
    }
    const size_t n = std::min({xs->asVector().size(), ys->asVector().size(), size_t(kPoints)});
    for (size_t i = 0; i < n; ++i) {
        out.push_back(place(xs->asVector()[i].asInt(), ys->asVector()[i].asInt()));
    }
    return out;
}

// Where the hidden-object stage puts an object: kept clear of the HUD and on the picture.
Point objectPlace(int x, int y) {
    const float cy = std::clamp(float(y), 130.0f, kHeight - 150);
    const float cx = x < 0 ? 10.0f : (x > 1024 ? 1010.0f : float(x));
    return {cx, kHeight - cy};
}

Point differencePlace(int x, int y) {
    return {float(std::clamp(x, 0, 1023)), kHeight - float(y)};
}

void tap(Point p, double wait) {
    std::printf("tap %.0f %.0f\nwait %.2f\n", double(p.x), double(p.y), wait);
}

void finishStage(int level, double wait, bool last) {
    std::printf("wait %.1f\n", wait);
    if (!last) {
        std::printf("# next after level %d\ntap 512 255\n", level);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::printf("# Every stage of the game, played in order.\nscene 5 1\n");
    for (int level = 1; level <= kLevels; ++level) {
        const auto objects = readPoints(dir + "/" + std::to_string(level) + "_ObjectPoints.plist",
                                        level, objectPlace);
        const auto differences = readPoints(dir + "/diffPoint" + std::to_string(level) + ".plist",
                                            level, differencePlace);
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
