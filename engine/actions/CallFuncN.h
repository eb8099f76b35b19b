/*
 * Calls a stored function once per start, handing it the node given to startWithTarget().
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function with the target.
class CallFuncN : public ActionInstant {
  public:
    static std::unique_ptr<CallFuncN> create(std::function<void(Node*)> function);
    std::unique_ptr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    // Copies the function but not the target, so a clone must be started on a node of its own.
    CallFuncN(const CallFuncN&) = default;

    std::function<void(Node*)> function_;
};

}  // namespace engine
