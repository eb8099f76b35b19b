#pragma once

#include <optional>
#include <vector>

#include "stages/LevelPoints.h"
#include "tools/levelkit/LevelAtlas.h"
#include "tools/levelkit/Problem.h"
#include "tools/levelkit/StageCheck.h"

namespace levelkit {

// Checks a level's hidden-object stage as a player meets it: the picture, its thumbnail, the
// atlas and the data file; each object where the stage puts it, against the picture, the HUD at
// every frame shape, the other objects and a fingertip.
class HiddenStageCheck {
  public:
    // What the engine's caches give, read on the thread that owns them.
    struct Files {
        std::vector<std::optional<game::LevelPoints::Point>> points;
        LevelAtlas atlas;
        std::vector<Problem> problems;
    };
    static Files read(const StageCheck& check, int level);
    // The rest, which any thread may run.
    static StageResult run(const StageCheck& check, int level, Files files);
};

}  // namespace levelkit
