#include "engine/actions/EaseBackOut.h"

namespace engine {

std::unique_ptr<EaseBackOut> EaseBackOut::create(std::unique_ptr<ActionInterval> inner) {
    return std::unique_ptr<EaseBackOut>(new EaseBackOut(std::move(inner)));
}

std::unique_ptr<Action> EaseBackOut::clone() const {
    return std::unique_ptr<Action>(new EaseBackOut(*this));
}

float EaseBackOut::ease(float t) const {
    // The closed form misses the end points by rounding; they must be exact.
    if (t <= 0 || t >= 1) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    constexpr float kOvershoot = 1.70158f;
    const float u = t - 1;
    return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
}

}  // namespace engine
