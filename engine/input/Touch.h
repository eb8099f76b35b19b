/*
 * Tracks one finger's position over time: moveTo shifts the current location into the previous
 * one, so getDelta covers just the latest move, while the start location stays as constructed and
 * the delta is zero until the first move.
 */
#pragma once

#include "engine/core/Vec2.h"

namespace engine {

// One finger, in design points (origin bottom-left).
class Touch {
  public:
    Touch(int id, Vec2 location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
