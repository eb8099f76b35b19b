#pragma once

#include <memory>

namespace engine {

class Node;

// Something that changes a node over time. Time is seconds; an action that finishes inside a
// step hands the rest of that step back (leftover), so a following action of a sequence goes
// on from the exact moment the previous one ended.
class Action {
  public:
    static constexpr int kInvalidTag = -1;
    // Durations are compared with this slack so that sums of 1/60 s steps end on the frame
    // that reaches the duration, not one frame later.
    static constexpr double kTimeEpsilon = 1e-6;

    virtual ~Action() = default;

    // Binds the action to its target and restarts its progress.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds. Returns the leftover time once the action is done, 0 before.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    virtual std::unique_ptr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set by the action manager when the action is stopped while a step may still be running;
    // composite actions check it between their children.
    void cancel() { cancelled_ = true; }
    // A child of a composite counts as cancelled once any action it is nested in is, so that a
    // composite deep inside a stopped action stops stepping its own children too.
    bool isCancelled() const { return cancelled_ || (parent_ && parent_->isCancelled()); }
    // Called by a composite on each child it owns.
    void setParent(const Action* parent) { parent_ = parent; }

  protected:
    Action() = default;
    Action(const Action& other) : tag_(other.tag_) {}
    Action& operator=(const Action&) = delete;

    Node* target_ = nullptr;

  private:
    const Action* parent_ = nullptr;
    int tag_ = kInvalidTag;
    bool cancelled_ = false;
};

// An action with a known duration, usable inside sequences and spawns.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    std::unique_ptr<FiniteTimeAction> cloneFinite() const;

  protected:
    explicit FiniteTimeAction(float duration);
    FiniteTimeAction(const FiniteTimeAction& other) = default;

    float duration_;
};

// A finite action that maps its progress t in [0, 1] onto the target through update(t).
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    // Applies progress t in [0, 1]; easing wrappers call it with eased values.
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }
    std::unique_ptr<ActionInterval> cloneInterval() const;

  protected:
    explicit ActionInterval(float duration);
    ActionInterval(const ActionInterval& other) : FiniteTimeAction(other) {}

  private:
    double elapsed_ = 0;
    bool done_ = false;
};

// A zero-duration action: it applies on its first step and hands the whole step back.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    ActionInstant() : FiniteTimeAction(0) {}
    ActionInstant(const ActionInstant& other) : FiniteTimeAction(other) {}
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

}  // namespace engine
