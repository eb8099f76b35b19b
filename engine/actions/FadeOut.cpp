/*
 * Creates and copies a FadeTo whose end value is fixed at 0; the stepping is inherited.
 */
#include "engine/actions/FadeOut.h"

namespace engine {

std::unique_ptr<FadeOut> FadeOut::create(float duration) {
    return std::unique_ptr<FadeOut>(new FadeOut(duration));
}

std::unique_ptr<Action> FadeOut::clone() const {
    return std::unique_ptr<Action>(new FadeOut(*this));
}

}  // namespace engine
