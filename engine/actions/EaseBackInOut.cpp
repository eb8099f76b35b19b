/*
 * Eases along two mirrored cubic halves that meet at 0.5, with the end points returned exactly.
 */
#include "engine/actions/EaseBackInOut.h"

namespace engine {

std::unique_ptr<EaseBackInOut> EaseBackInOut::create(std::unique_ptr<ActionInterval> inner) {
    return std::unique_ptr<EaseBackInOut>(new EaseBackInOut(std::move(inner)));
}

std::unique_ptr<Action> EaseBackInOut::clone() const {
    return std::unique_ptr<Action>(new EaseBackInOut(*this));
}

float EaseBackInOut::ease(float t) const {
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    constexpr float kOvershoot = 1.70158f * 1.525f;
    float u = t * 2;
    // A t of 0.25 gives u = 0.5 and about -0.1; its mirror 0.75 gives u = -0.5 in the second half
    // and about 1.1.
    if (u < 1) {
        return 0.5f * (u * u * ((kOvershoot + 1) * u - kOvershoot));
    }
    u -= 2;
    return 0.5f * (u * u * ((kOvershoot + 1) * u + kOvershoot) + 2);
}

}  // namespace engine
