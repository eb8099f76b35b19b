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
            if (!background_) {
                background_ = true;
                app_.applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            if (background_) {
                background_ = false;
                app_.applicationWillEnterForeground();
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace engine
