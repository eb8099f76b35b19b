#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Timed callbacks of nodes, keyed by (node, name). A callback whose key is already scheduled
// keeps its single pending run; only its timing is updated. Callbacks of a node that is not
// running wait. Removal during the walk only marks the entry.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = ~0u;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs callback after delay, then every interval (0: every frame), repeat + 1 times in all.
    void schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    // Per-frame update(dt) of nodes, called after the timed callbacks, in order of request.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(const Node* target);

    void update(float dt);

    size_t timerCount() const;

  private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = 0;
        unsigned timesRun = 0;
        bool paused = false;
        bool dead = false;
        bool fresh = true;  // added during this frame's walk
    };
    struct UpdateEntry {
        Node* target = nullptr;
        bool paused = false;
        bool dead = false;
    };

    Timer* find(const std::string& key, const Node* target);
    const Timer* find(const std::string& key, const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<UpdateEntry> updates_;
    bool updating_ = false;
};

}  // namespace engine
