/*
 * Lays the child actions end to end on one timeline. The constructor gives each child a start
 * time, the sum of the durations before it, and update turns overall progress back into time and
 * works through the children in that order.
 */
#include "engine/actions/Sequence.h"

namespace engine {
namespace {

float totalDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& actions) {
    // Summed in double, so many short durations lose little to rounding; null entries count as
    // nothing.
    double sum = 0;
    for (const auto& a : actions) {
        if (a) {
            sum += double(a->getDuration());
        }
    }
    return float(sum);
}

}  // namespace

Sequence::Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : ActionGroupOf(totalDuration(actions), std::move(actions), "Sequence", Start::InTurn) {
    double start = 0;
    for (Child& c : children_) {
        c.start = start;
        start += double(c.action->getDuration());
    }
}

void Sequence::update(float t) {
    const double now = double(t) * double(duration_);
    for (Child& c : children_) {
        if (c.ended) {
            continue;
        }
        // Started only now, so that it picks up what the actions before it left behind.
        if (!c.started) {
            begin(c);
        }
        const double length = double(c.action->getDuration());
        // With durations 1 and 2, t = 0.5 gives now = 1.5: the first child finishes and the second
        // gets 0.25. At t >= 1 every remaining child finishes, whatever the rounding, and a zero
        // length never reaches the division.
        const bool finished = t >= 1 || length <= 0 || now + kTimeEpsilon >= c.start + length;
        advance(c, finished ? 1.0f : float((now - c.start) / length),
                finished ? length : now - c.start);
        // Later children must not begin while this one still runs, nor after a child has cancelled
        // the sequence.
        if (isCancelled() || !finished) {
            return;
        }
        c.ended = true;
    }
}

}  // namespace engine
