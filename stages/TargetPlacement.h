#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "stages/LevelPoints.h"

namespace game {

// Where the stages put the targets their level data gives, on a window of `window` points.
// The stages, the bot, the benchmarks and the tests all place targets through here.
class TargetPlacement {
  public:
    // A hidden object at raw (x, y), y down from the top: on the 1024-point-wide picture
    // centred in the window (x below 0 becomes 10, above 1024 becomes 1010), and clear of the
    // HUD (y at least 130 points below the top edge and 150 above the bottom).
    static engine::Vec2 object(LevelPoints::Point raw, engine::Size window);
    // Copy 0 (where the data says) or 1 (the same place in the other 512-point half) of a
    // difference; the coordinates are window points as they stand, a point off the picture
    // kept on its edge so that it can still be found.
    static engine::Vec2 difference(LevelPoints::Point raw, int copy, engine::Size window);
};

}  // namespace game
