/*
 * Gives all children the same elapsed time on each update and turns it into a progress for each by
 * its own length. The group lasts as long as its longest child.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {
namespace {

float longestDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions) {
        // Null entries are skipped, and a list without actions gives 0.
        if (a) {
            longest = std::max(longest, a->getDuration());
        }
    }
    return longest;
}

}  // namespace

Spawn::Spawn(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : ActionGroupOf(longestDuration(actions), std::move(actions), "Spawn", Start::Together) {}

void Spawn::update(float t) {
    const double now = double(t) * double(duration_);
    for (Child& c : children_) {
        const float length = c.action->getDuration();
        // With durations 1 and 4, t = 0.5 gives now = 2: the first child gets 1 and the second
        // 0.5.
        const bool finished = t >= 1 || length <= 0 || now + kTimeEpsilon >= double(length);
        // The longest actions follow t itself, so an easing curve's overshoot reaches them.
        const float progress = length >= duration_ ? t : finished ? 1.0f : float(now / length);
        advance(c, progress, finished ? double(length) : now);
        // A child may cancel the group as it advances; the children after it are then left alone.
        if (isCancelled()) {
            return;
        }
    }
}

}  // namespace engine
