/*
 * An instant action that carries no settings; create and clone are the way to get one, as the
 * constructors are private.
 */
#pragma once

#include <memory>

#include "engine/actions/Action.h"

namespace engine {

// Makes the target visible.
class Show : public ActionInstant {
  public:
    static std::unique_ptr<Show> create();
    std::unique_ptr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    Show() = default;
    Show(const Show&) = default;
};

}  // namespace engine
