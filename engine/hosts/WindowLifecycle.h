#pragma once

#include <SDL2/SDL.h>

namespace engine {

class Application;

// Tells the application when its window goes out of sight and comes back. Window managers send
// several events for one minimise or restore; the application hears each change once.
class WindowLifecycle {
  public:
    explicit WindowLifecycle(Application& app) : app_(app) {}

    // Returns whether the event was a window event.
    bool handle(const SDL_Event& event);
    bool inBackground() const { return background_; }

  private:
    Application& app_;
    bool background_ = false;
};

}  // namespace engine
