#pragma once

#include <optional>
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

// When a target of `box` (points) at `zoom` is smaller than a fingertip on the smallest phone:
// its smaller side there in CSS px, and "22 x 13 CSS px on a 640 x 360 phone at 2x; a
// fingertip needs 24 each way".
struct Shortfall {
    double smallest;
    std::string what;
};
std::optional<Shortfall> fingertipShortfall(const Box& box, double zoom);

// "3" and "3 x 30": numbers as the problems print them.
std::string points(double value);
std::string pointsBy(double width, double height);
std::string target(const char* noun, size_t index);

}  // namespace levelkit
