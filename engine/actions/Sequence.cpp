#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/services/Log.h"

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

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<FiniteTimeAction>> actions) {
    return std::unique_ptr<Sequence>(new Sequence(std::move(actions)));
}

Sequence::Sequence(std::vector<std::unique_ptr<FiniteTimeAction>> actions)
    : ActionInterval(totalDuration(actions)) {
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            Log::warning("Sequence: skipped the null action at position %zu", i);
            continue;
        }
        adopt(std::move(actions[i]));
    }
}

Sequence::Sequence(const Sequence& other) : ActionInterval(other) {
    for (const Child& c : other.children_) {
        adopt(c.action->cloneFinite());
    }
}

void Sequence::adopt(std::unique_ptr<FiniteTimeAction> action) {
    Child child;
    child.start = children_.empty()
                      ? 0.0
                      : children_.back().start + double(children_.back().action->getDuration());
    child.interval = dynamic_cast<ActionInterval*>(action.get());
    action->setParent(this);
    child.action = std::move(action);
    children_.push_back(std::move(child));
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
        if (c.interval) {
            c.interval->update(finished ? 1.0f : float((now - c.start) / length));
        } else {
            const double local = finished ? length : now - c.start;
            c.action->step(float(std::max(0.0, local - c.fed)));
            c.fed = std::max(c.fed, local);
        }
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

std::unique_ptr<Action> Sequence::clone() const {
    return std::unique_ptr<Action>(new Sequence(*this));
}

}  // namespace engine
