#include "engine/services/DesktopShell.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cctype>
#include <cstdio>

#include "engine/services/Log.h"

namespace engine {
namespace {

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
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            url += escaped;
        }
    }
    return url;
}

}  // namespace engine
