#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "stages/LevelPoints.h"
#include "tools/levelkit/Problem.h"
#include "tools/levelkit/Raster.h"

namespace levelkit {

// A hidden-object level's atlas as the stage reads it, through the engine's sprite-frame and
// texture caches: the object frames ("mainobjN.png") and list icons ("disobjN.png") as the
// sprites show them, at their content size. The caches are the engine's, so read one atlas at
// a time, on one thread.
struct LevelAtlas {
    static constexpr int kObjects = int(game::LevelPoints::kPerStage);

    std::array<std::optional<Raster>, kObjects> objects;
    std::array<std::optional<Raster>, kObjects> icons;

    // Reads `level`'s atlas in `dir` for its first `count` objects, those its data file gives;
    // what the engine says is wrong with it goes into `out`.
    static LevelAtlas read(const std::string& dir, int level, size_t count,
                           std::vector<Problem>& out);
};

}  // namespace levelkit
