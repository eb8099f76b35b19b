/*
 * Runs the timed callbacks and per-frame updates of nodes, timers first, from one update(dt) call
 * per frame. Callbacks may change both lists while they are walked: additions go to the end, and
 * removals only set a dead flag. While updating_ is set, erasing is left to the sweep that closes
 * the walk; at other times a removal sweeps at once. Lookups pass over dead entries, so a removed
 * key can be scheduled again immediately.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "engine/services/Log.h"

namespace engine {

Scheduler::Timer* Scheduler::find(const std::string& key, const Node* target) {
    for (auto& t : timers_) {
        if (!t->dead && t->target == target && t->key == key) {
            return t.get();
        }
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const std::string& key, const Node* target) const {
    for (const auto& t : timers_) {
        if (!t->dead && t->target == target && t->key == key) {
            return t.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target || key.empty()) {
        Log::warning("Scheduler: refused a schedule without %s",
                     !callback ? "callback" : (!target ? "target" : "key"));
        return;
    }
    if (interval < 0 || delay < 0) {
        Log::warning("Scheduler: negative timing for '%s' clamped to 0", key.c_str());
    }
    // Only the timing changes here: the first callback, the time already elapsed, the run count
    // and the paused state are kept, and the new callback is dropped.
    if (Timer* existing = find(key, target)) {
        existing->interval = std::max(0.0f, interval);
        existing->delay = std::max(0.0f, delay);
        existing->repeat = repeat;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->paused = paused;
    timer->fresh = updating_;
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    if (Timer* t = find(key, target)) {
        t->dead = true;
    }
    if (!updating_) {
        sweep();
    }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) {
            t->dead = true;
        }
    }
    unscheduleUpdate(target);
    if (!updating_) {
        sweep();
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return find(key, target) != nullptr;
}

// A paused timer gathers no elapsed time, so after resumeTarget it continues from where it stopped
// and owes nothing for the pause.
void Scheduler::pauseTarget(const Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) {
            t->paused = true;
        }
    }
    for (auto& u : updates_) {
        if (u.target == target) {
            u.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) {
            t->paused = false;
        }
    }
    for (auto& u : updates_) {
        if (u.target == target) {
            u.paused = false;
        }
    }
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    // A dead entry does not count, so a node that unscheduled itself during the walk can ask again
    // and gets a new entry at the end.
    for (auto& u : updates_) {
        if (u.target == target && !u.dead) {
            return;
        }
    }
    updates_.push_back({target, paused, false});
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (auto& u : updates_) {
        if (u.target == target) {
            u.dead = true;
        }
    }
    if (!updating_) {
        sweep();
    }
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Fixed before the walk, so timers added by callbacks wait for the next frame.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        // Stays valid even if a callback grows timers_: the vector holds pointers, and nothing is
        // erased during the walk.
        Timer* t = timers_[i].get();
        if (t->dead || t->paused || t->fresh) {
            continue;
        }
        t->elapsed += double(dt);
        // A long frame may owe several runs of a repeating timer.
        while (!t->dead && !t->paused) {
            // A delay replaces the first interval. With delay 2 and interval 0.5 the first run is
            // due after 2 s and later ones every 0.5 s; without a delay the first is due after 0.5
            // s. In that case a frame of 1.2 s makes two runs and carries 0.2 s over.
            const double due =
                t->timesRun == 0 ? t->delay + (t->delay > 0 ? 0 : t->interval) : t->interval;
            if (t->elapsed + Action::kTimeEpsilon < due) {
                break;
            }
            // A run let through by the slack can leave a tiny negative rest, which is cut to 0.
            t->elapsed = std::max(0.0, t->elapsed - due);
            ++t->timesRun;
            // repeat counts the runs after the first: 0 ends after one run, 2 after three.
            const bool last = t->repeat != kRepeatForever && t->timesRun > t->repeat;
            if (last) {
                // Marked before the call, so the callback can schedule the same key again and get
                // a new timer instead of updating this finished one.
                t->dead = true;
            }
            // Copy: the callback may unschedule itself, or schedule others.
            Callback callback = t->callback;
            callback(float(due > 0 ? due : dt));
            // A step within the slack would never use up the elapsed time: run it once a frame.
            if (due <= Action::kTimeEpsilon) {
                break;
            }
        }
    }
    // Counted after the timers have run, so an update requested by a timed callback starts in this
    // same frame.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // A copy, because the node's update may add entries and move the vector's storage. The
        // flags are read just before the call, so a node removed by an earlier one is skipped.
        const UpdateEntry entry = updates_[i];
        if (!entry.dead && !entry.paused) {
            entry.target->update(dt);
        }
    }
    for (auto& t : timers_) {
        t->fresh = false;
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const UpdateEntry& u) { return u.dead; }),
                   updates_.end());
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(),
                                [](const std::unique_ptr<Timer>& t) { return !t->dead; }));
}

}  // namespace engine
