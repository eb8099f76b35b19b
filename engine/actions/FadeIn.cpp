/*
 * Only creation and copying live here; the fading is inherited, with 255 as the fixed end.
 */
#include "engine/actions/FadeIn.h"

namespace engine {

std::unique_ptr<FadeIn> FadeIn::create(float duration) {
    return std::unique_ptr<FadeIn>(new FadeIn(duration));
}

std::unique_ptr<Action> FadeIn::clone() const {
    return std::unique_ptr<Action>(new FadeIn(*this));
}

}  // namespace engine
