#pragma once

#include <array>

namespace levelkit {

// A device frame the game is laid out for.
struct FrameShape {
    const char* name;
    int width;
    int height;
};

// The frame shapes the stages are checked at: from the design's own 4:3 to the widest phones.
// Between them only the aspect-scaled HUD pieces change; a frame narrower than 4:3 (a tablet or
// a phone held upright) shows the design letterboxed exactly as 4:3 does.
inline constexpr std::array<FrameShape, 6> kFrameShapes{{{"4:3", 1024, 768},
                                                         {"16:10", 2560, 1600},
                                                         {"16:9", 1920, 1080},
                                                         {"19.5:9", 2532, 1170},
                                                         {"20:9", 2400, 1080},
                                                         {"21:9", 2560, 1080}}};

// The smallest phone the game supports, held landscape as it is played, in CSS pixels: the
// 360 x 640 class of Android phones (an iPhone SE shows 375 x 667). The 1024 x 768 design area
// is stretched over it exactly, so one design point is 0.625 CSS px across and 0.47 up.
inline constexpr double kPhoneWidthCss = 640;
inline constexpr double kPhoneHeightCss = 360;

// The least a target must measure each way on that phone, at its stage's largest zoom:
// 24 CSS px, WCAG 2.2's minimum target size (success criterion 2.5.8), below which a fingertip
// misses too often. Buttons are made to the comfortable 44 px; a hidden object or a difference
// is meant to be small, so it is held to the floor, not to the comfort size.
inline constexpr double kFingertipCss = 24;

// The largest zoom of each stage: the hidden-object picture pinches up to 2x, the difference
// picture does not zoom.
inline constexpr double kHiddenMaxZoom = 2;
inline constexpr double kDifferenceMaxZoom = 1;

}  // namespace levelkit
