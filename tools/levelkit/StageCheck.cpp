/*
 * Converts sizes in window points to the CSS pixels of the smallest phone, and words the numbers
 * and targets that problems print.
 */
#include "tools/levelkit/StageCheck.h"

#include <cmath>
#include <cstdio>

#include "tools/levelkit/PlayerFrames.h"

namespace levelkit {

std::string points(double value) {
    char text[32];
    // A value within 0.05 of a whole number loses its decimal: 3.04 prints "3", 3.06 prints "3.1".
    std::snprintf(text, sizeof text, "%.*f", std::fabs(value - std::round(value)) < 0.05 ? 0 : 1,
                  value);
    return text;
}

std::string pointsBy(double width, double height) {
    return points(width) + " x " + points(height);
}

std::optional<Shortfall> fingertipShortfall(const Box& box, double zoom) {
    // Width and height scale by their own ratios, since phone and window may differ in shape.
    const double wide = box.width * zoom * kPhoneWidthCss / kWindowWidth;
    const double high = box.height * zoom * kPhoneHeightCss / kWindowHeight;
    if (std::min(wide, high) >= kFingertipCss) {
        return std::nullopt;
    }
    return Shortfall{std::min(wide, high),
                     pointsBy(wide, high) + " CSS px on a " +
                         pointsBy(kPhoneWidthCss, kPhoneHeightCss) + " phone at " + points(zoom) +
                         "x; a fingertip needs " + points(kFingertipCss) + " each way"};
}

std::string target(const char* noun, size_t index) {
    return std::string(noun) + " " + std::to_string(index + 1);
}

}  // namespace levelkit
