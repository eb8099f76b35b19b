/*
 * Passes URL and clipboard requests to SDL, logging SDL's error and returning false on failure,
 * and keeps one process-wide availability flag that these calls do not consult themselves.
 */
#include "engine/services/DesktopShell.h"

#include <SDL2/SDL.h>

#include <atomic>

#include "engine/services/Log.h"
#include "engine/services/UriPath.h"

namespace engine {
namespace {

// False until setAvailable is called; atomic, so one thread may read it while another sets it.
std::atomic<bool> available{false};

}  // namespace

bool DesktopShell::isAvailable() {
    return available;
}

void DesktopShell::setAvailable(bool isAvailable) {
    available = isAvailable;
}

bool DesktopShell::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning("cannot open '%s' in a browser: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool DesktopShell::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::warning("cannot put the text on the clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

std::string DesktopShell::fileUrl(const std::string& path) {
    return "file://" + uriPath(path);
}

}  // namespace engine
