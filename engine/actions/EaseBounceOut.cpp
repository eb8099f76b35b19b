/*
 * Shapes linear progress into four parabolas that reach 1 where they join, so the value touches
 * the end and dips less each time.
 */
#include "engine/actions/EaseBounceOut.h"

namespace engine {

std::unique_ptr<EaseBounceOut> EaseBounceOut::create(std::unique_ptr<ActionInterval> inner) {
    return std::unique_ptr<EaseBounceOut>(new EaseBounceOut(std::move(inner)));
}

std::unique_ptr<Action> EaseBounceOut::clone() const {
    return std::unique_ptr<Action>(new EaseBounceOut(*this));
}

float EaseBounceOut::ease(float t) const {
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    constexpr float kStrength = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1 / kSpan) {
        return kStrength * t * t;
    }
    if (t < 2 / kSpan) {
        // Centres the parabola on its low point: t = 1.5/2.75 gives 0.75, and t = 2/2.75 gives
        // 0.25 + 0.75 = 1.
        t -= 1.5f / kSpan;
        return kStrength * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kStrength * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kStrength * t * t + 0.984375f;
}

}  // namespace engine
