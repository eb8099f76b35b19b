#include "engine/actions/Sequence.h"

namespace engine {
namespace {

float totalDuration(const std::vector<std::unique_ptr<FiniteTimeAction>>& actions) {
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
    : ActionGroupOf(totalDuration(actions), std::move(actions), "Sequence") {
    double start = 0;
    for (Child& c : children_) {
        c.start = start;
        start += double(c.action->getDuration());
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    for (Child& c : children_) {
        c.started = false;
    }
}

void Sequence::update(float t) {
    const double now = double(t) * double(duration_);
    while (current_ < children_.size()) {
        Child& c = children_[current_];
        // Started only now, so that it picks up what the actions before it left behind.
        if (!c.started) {
            c.started = true;
            c.fed = 0;
            c.action->startWithTarget(target_);
        }
        const double length = double(c.action->getDuration());
        const bool finished = t >= 1 || length <= 0 || now + kTimeEpsilon >= c.start + length;
        advance(c, finished ? 1.0f : float((now - c.start) / length),
                finished ? length : now - c.start);
        if (isCancelled() || !finished) {
            return;
        }
        ++current_;
    }
}

void Sequence::stop() {
    if (current_ < children_.size() && children_[current_].started) {
        children_[current_].action->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
