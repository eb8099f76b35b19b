/*
 * Calls a stored function once per start, on the first step.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function.
class CallFunc : public ActionInstant {
  public:
    static std::unique_ptr<CallFunc> create(std::function<void()> function);
    std::unique_ptr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    // The clone gets its own copy of the function, but pointers and references captured in it
    // still lead to the same objects.
    CallFunc(const CallFunc&) = default;

    std::function<void()> function_;
};

}  // namespace engine
