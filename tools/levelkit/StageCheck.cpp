#include "tools/levelkit/StageCheck.h"

#include <cmath>
#include <cstdio>

namespace levelkit {

std::string points(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", std::fabs(value - std::round(value)) < 0.05 ? 0 : 1,
                  value);
    return text;
}

std::string pointsBy(double width, double height) {
    return points(width) + " x " + points(height);
}

std::string target(const char* noun, size_t index) {
    return std::string(noun) + " " + std::to_string(index + 1);
}

}  // namespace levelkit
