#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Removes the target from its parent, dropping its actions and schedules; the node itself is
// destroyed at the start of the next frame.
class RemoveSelf : public ActionInstant {
  public:
    static std::unique_ptr<RemoveSelf> create();
    std::unique_ptr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    RemoveSelf() = default;
    RemoveSelf(const RemoveSelf&) = default;
};

}  // namespace engine
