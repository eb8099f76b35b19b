#pragma once

#include "tools/levelkit/Problem.h"
#include "tools/levelkit/StageCheck.h"

namespace levelkit {

// Checks a level's difference stage as a player meets it: the two-half picture and the data
// file; each difference's areas where the stage puts them, against the halves, the HUD at every
// frame shape, the other areas and a fingertip; and the halves for changes no area covers.
class DifferenceStageCheck {
  public:
    // Any thread may run it.
    static StageResult run(const StageCheck& check, int level);

    // Fewer clearly changed pixels than this inside an area, and a player sees no difference.
    static constexpr int kVisibleChange = 40;
};

}  // namespace levelkit
