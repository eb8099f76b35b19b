#pragma once

#include <string>

#include "tools/levelkit/StageGeometry.h"

namespace levelkit {

// What every check of a stage is made against: the folder of level files, and what the game's
// screens make of the shared stage art.
struct StageCheck {
    std::string dir;
    const StageGeometry* geometry = nullptr;

    std::string path(const std::string& file) const { return dir + "/" + file; }
};

// "3" and "3 x 30": numbers as the problems print them.
std::string points(double value);
std::string pointsBy(double width, double height);
std::string target(const char* noun, size_t index);

}  // namespace levelkit
