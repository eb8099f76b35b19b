/*
 * Turns raw level coordinates, counted down from the top, into window points counted up from the
 * bottom, after pulling points that lie outside back into range.
 */
#include "stages/TargetPlacement.h"

#include <algorithm>
#include <cmath>

namespace game {

engine::Vec2 TargetPlacement::object(LevelPoints::Point raw, engine::Size window) {
    float y = float(raw.y);
    float x = float(raw.x);
    if (y <= 130) {
        y = 130;
    } else if (y > window.height - 150) {
        y = std::trunc(window.height - 150);
    }
    if (x < 0) {
        x = 10;
    } else if (x > 1024) {
        x = 1010;
    }
    return {window.width * 0.5f - 512 + x, window.height - y};
}

engine::Vec2 TargetPlacement::difference(LevelPoints::Point raw, int copy, engine::Size window) {
    const int x = std::clamp(raw.x, 0, 1023);
    const int y = std::clamp(raw.y, 0, int(window.height));
    // Copy 1 of x 600 wraps round: 600 + 512 is 1112, which becomes 88.
    return {float((x + (copy == 0 ? 0 : 512)) % 1024), window.height - float(y)};
}

}  // namespace game
