/*
 * Steps the actions of each target once per update() and destroys them when they finish or are
 * removed. entries_ owns the actions, while byTarget_ finds the live entry of a node. Removal only
 * cancels an action and asks for a sweep; the sweep runs at once outside update() and after the
 * walk inside it, so an action is not destroyed while its own step is still on the stack.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace engine {

ActionManager::Entry* ActionManager::entryFor(const Node* target) const {
    const auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

// The manager owns the action; the returned pointer is good only until a sweep destroys it.
// `paused` counts only when the target has no entry yet, as an existing entry keeps its own state.
Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target, bool paused) {
    if (!action || !target) {
        Log::warning("ActionManager: refused %s",
                     action ? "an action without target" : "a null action");
        return nullptr;
    }
    Entry* entry = entryFor(target);
    if (!entry) {
        // Entries are held by pointer, so growing the vector during a walk leaves the addresses in
        // byTarget_ and in update() valid.
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        entry->paused = paused;
        byTarget_[target] = entry;
    }
    Action* raw = action.get();
    entry->actions.push_back(std::move(action));
    raw->startWithTarget(target);
    return raw;
}

void ActionManager::removeAction(Action* action) {
    // An action that was never started, or was already stopped, has no target and is ignored.
    if (!action || !action->getTarget()) {
        return;
    }
    Entry* entry = entryFor(action->getTarget());
    if (!entry) {
        return;
    }
    for (auto& a : entry->actions) {
        if (a.get() == action) {
            a->cancel();
            needsSweep_ = true;
        }
    }
    if (!updating_) {
        sweep();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Entry* entry = entryFor(target)) {
        for (auto& a : entry->actions) {
            // Skipping cancelled actions lets a second call during the same walk reach the next
            // action with this tag, as one call removes a single match.
            if (!a->isCancelled() && a->getTag() == tag) {
                a->cancel();
                needsSweep_ = true;
                break;
            }
        }
    }
    if (!updating_) {
        sweep();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = entryFor(target);
    if (!entry) {
        return;
    }
    for (auto& a : entry->actions) {
        a->cancel();
    }
    entry->dead = true;
    // The node is forgotten at once, though the dead entry stays until the sweep. Actions added to
    // the same node in the meantime get a fresh entry and are not swept with the old one.
    byTarget_.erase(target);
    needsSweep_ = true;
    if (!updating_) {
        sweep();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Entry* entry = entryFor(target)) {
        for (const auto& a : entry->actions) {
            if (!a->isCancelled() && a->getTag() == tag) {
                return a.get();
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = entryFor(target);
    if (!entry) {
        return 0;
    }
    return size_t(std::count_if(entry->actions.begin(), entry->actions.end(),
                                [](const auto& a) { return !a->isCancelled(); }));
}

// Without an entry nothing is remembered: the next addAction() decides by its own `paused`
// argument.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = entryFor(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = entryFor(target)) {
        entry->paused = false;
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries and actions added during the walk are left for the next frame.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* entry = entries_[i].get();
        const size_t actionCount = entry->actions.size();
        // dead and paused are read again before each action, because the step just made may have
        // removed or paused this very target.
        for (size_t j = 0; j < actionCount && !entry->dead && !entry->paused; ++j) {
            Action* action = entry->actions[j].get();
            if (action->isCancelled()) {
                continue;
            }
            action->step(dt);
            if (action->isDone() && !action->isCancelled()) {
                // A finished action is marked in the same way as a removed one, so the sweep stops
                // and destroys both alike.
                action->cancel();
                needsSweep_ = true;
            }
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    if (!needsSweep_) {
        return;
    }
    needsSweep_ = false;
    for (auto& entry : entries_) {
        auto& actions = entry->actions;
        for (auto& a : actions) {
            // Actions of a dead entry are destroyed without stop(), so dropping a target does not
            // call back into them.
            if (a->isCancelled() && !entry->dead) {
                a->stop();
            }
        }
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const auto& a) { return a->isCancelled(); }),
                      actions.end());
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [this](const std::unique_ptr<Entry>& e) {
                                      // A dead entry leaves byTarget_ alone: its node was erased
                                      // there earlier and may by now map to a newer entry.
                                      if (e->dead) {
                                          return true;
                                      }
                                      if (e->actions.empty()) {
                                          byTarget_.erase(e->target);
                                          return true;
                                      }
                                      return false;
                                  }),
                   entries_.end());
}

}  // namespace engine
