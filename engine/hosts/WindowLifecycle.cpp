/*
 * Folds two reasons for being in the background, a hidden window and a host's hold, into one state
 * and tells the application only when that state changes.
 */
#include "engine/hosts/WindowLifecycle.h"

#include "engine/core/Application.h"

namespace engine {

bool WindowLifecycle::handle(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) {
        return false;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            update(true, held_);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            update(false, held_);
            break;
        default:
            break;
    }
    return true;
}

void WindowLifecycle::setHeld(bool held) {
    update(hidden_, held);
}

// Compares the state before and after both flags are set. If a held window is minimised and then
// restored, the application hears nothing until the hold is released.
void WindowLifecycle::update(bool hidden, bool held) {
    const bool wasBackground = inBackground();
    hidden_ = hidden;
    held_ = held;
    if (!wasBackground && inBackground()) {
        app_.applicationDidEnterBackground();
    } else if (wasBackground && !inBackground()) {
        app_.applicationWillEnterForeground();
    }
}

}  // namespace engine
