#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Value;
}

namespace game {

// The targets of a level data file: under "<slot>-1x" and "<slot>-1y" the x and y of each target
// in target order, y measured down from the top of the window, each read as an integer.
class LevelPoints {
  public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    // Where a target may lie, bounds included.
    struct Area {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
    };

    // Targets of every stage: ten objects or ten differences.
    static constexpr size_t kPerStage = 10;

    // The data of `level`'s hidden-object stage or difference stage, through `read`, on a
    // window `windowHeight` points high: objects lie on a 1024-point-wide picture, differences
    // at x 0 to 1023 across its two halves.
    static LevelPoints objects(int level, float windowHeight);
    static LevelPoints differences(int level, float windowHeight);

    // Reads the data file through the asset search path (a missing or malformed file is logged
    // there and gives no targets), then as fromValue.
    static LevelPoints read(const std::string& file, int slot, size_t count, const Area& area);
    // At most `count` targets from a data file's root. Each fault is logged on one line naming
    // the file and the key: a root that is no dictionary, a key that is missing or holds no array,
    // fewer than `count` entries, more (the rest are ignored), an entry that is no finite number
    // (its target is left out), and a coordinate outside `area` (kept, so that the stage's own
    // placement rule decides where such a target goes).
    static LevelPoints fromValue(const engine::Value& root, const std::string& file, int slot,
                                 size_t count, const Area& area);

    // One entry per target the data file gives both coordinates of; empty where it was refused.
    std::vector<std::optional<Point>> targets;
};

}  // namespace game
