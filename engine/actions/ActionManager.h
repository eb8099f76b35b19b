#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Node;

// Runs the actions of every node. Actions of a node that is not running are paused. Stopping
// actions or dropping a target during a step only marks them; they are swept after the walk.
class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Action* addAction(std::unique_ptr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Advances every unpaused action by dt. Actions added during the walk start next frame.
    void update(float dt);

    size_t targetCount() const { return byTarget_.size(); }

  private:
    struct Entry {
        Node* target = nullptr;
        std::vector<std::unique_ptr<Action>> actions;
        bool paused = false;
        bool dead = false;
    };

    Entry* entryFor(const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
