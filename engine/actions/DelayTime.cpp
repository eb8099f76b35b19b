/*
 * Creates and copies a wait, whose whole effect is the time that ActionInterval::step() counts
 * off.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
    return std::unique_ptr<DelayTime>(new DelayTime(duration));
}

std::unique_ptr<Action> DelayTime::clone() const {
    return std::unique_ptr<Action>(new DelayTime(*this));
}

}  // namespace engine
