#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Runs an action again and again, each run starting from where the last one left the target
// and taking over the time the last one ran past its end. An action of duration 0 runs once a
// frame. Never done; stop it by tag or with the target's other actions.
class RepeatForever : public Action {
  public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<ActionInterval> action);

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    std::unique_ptr<Action> clone() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  private:
    explicit RepeatForever(std::unique_ptr<ActionInterval> action);
    RepeatForever(const RepeatForever& other);

    std::unique_ptr<ActionInterval> inner_;
};

}  // namespace engine
