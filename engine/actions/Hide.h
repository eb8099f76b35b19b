/*
 * An instant action with no fields of its own; the constructors are private, so instances come
 * from create or clone.
 */
#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Hides the target.
class Hide : public ActionInstant {
  public:
    static std::unique_ptr<Hide> create();
    std::unique_ptr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    Hide() = default;
    Hide(const Hide&) = default;
};

}  // namespace engine
