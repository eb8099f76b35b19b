#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stages/LevelPoints.h"
#include "tools/levelkit/Problem.h"

namespace levelkit {

// A level data file read by the stages' own reader, with what is wrong with it as problems:
// the reader's complaints, and a count of targets other than the stage's.
class LevelData {
  public:
    // The targets the stage uses (the first ten at most), in target order; an entry is empty
    // where the reader refused it. `noun` names a target in the problems ("object").
    static std::vector<std::optional<game::LevelPoints::Point>> read(const std::string& dir,
                                                                     const std::string& file,
                                                                     int slot, const char* noun,
                                                                     std::vector<Problem>& out);
};

}  // namespace levelkit
