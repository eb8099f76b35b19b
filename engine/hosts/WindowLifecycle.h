#pragma once

#include <SDL2/SDL.h>

namespace engine {

class Application;

// Tells the application when its window goes out of sight and comes back. Window managers send
// several events for one minimise or restore; the application hears each change once. A host
// may also hold the game in the background while the window is in sight (a page asking the
// player to turn the device): the game comes back once it is both shown and released.
class WindowLifecycle {
  public:
    explicit WindowLifecycle(Application& app) : app_(app) {}

    // Returns whether the event was a window event.
    bool handle(const SDL_Event& event);
    void setHeld(bool held);
    bool inBackground() const { return hidden_ || held_; }

  private:
    void update(bool hidden, bool held);

    Application& app_;
    bool hidden_ = false;
    bool held_ = false;
};

}  // namespace engine
