/*
 * Opens SDL_ttf fonts on first request and keeps them by name and point size, so a repeated
 * request gets the same pointer. A request passes the size check, then the map, then the lazy
 * library start, and only after that looks for the file. Failures are not cached: a missing font
 * is searched for again at the next call, and only its log line is held back.
 */
#include "engine/assets/FontCache.h"

#include <algorithm>

#include "engine/assets/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

FontCache& FontCache::getInstance() {
    static FontCache instance;
    return instance;
}

FontCache::~FontCache() {
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit().
    clear();
    if (initialised_) {
        TTF_Quit();
    }
}

bool FontCache::ensureInit() {
    // A failed start leaves the flag false, so the next request tries again.
    if (!initialised_) {
        if (TTF_Init() != 0) {
            Log::error("cannot start SDL_ttf: %s", TTF_GetError());
            return false;
        }
        initialised_ = true;
    }
    return true;
}

TTF_Font* FontCache::getFont(const std::string& fontName, int pointSize) {
    if (pointSize <= 0) {
        Log::warning("font '%s': point size %d refused", fontName.c_str(), pointSize);
        return nullptr;
    }
    const auto key = std::make_pair(fontName, pointSize);
    if (const auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    if (!ensureInit()) {
        return nullptr;
    }
    const auto path = FileUtils::getInstance().fullPathForFilename(fontName);
    TTF_Font* font = path ? TTF_OpenFont(path->c_str(), pointSize) : nullptr;
    if (!font) {
        // Keyed by name alone: a font that fails at 12 and then at 14 points is logged once, until
        // clear() empties the set.
        if (reportedMissing_.insert(fontName).second) {
            if (path) {
                Log::warning("missing font '%s': %s", fontName.c_str(), TTF_GetError());
            } else {
                Log::warning("missing font '%s'", fontName.c_str());
            }
        }
        return nullptr;
    }
    fonts_.emplace(key, font);
    return font;
}

Size FontCache::measure(TTF_Font* font, const std::string& utf8) const {
    if (!font || utf8.empty()) {
        return {};
    }
    int widest = 0;
    int lines = 0;
    size_t start = 0;
    // With `<=`, a trailing newline opens one more empty line: "a\n" counts as 2 lines.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) {
            end = utf8.size();
        }
        const std::string line = utf8.substr(start, end - start);
        int w = 0;
        int h = 0;
        // An empty line skips the call and adds height but no width.
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) {
            Log::warning("cannot measure text '%s': %s", line.c_str(), TTF_GetError());
            w = 0;
        }
        widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    return {static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(font))};
}

void FontCache::clear() {
    // After SDL_ttf has shut down (at exit, say) closing would touch freed FreeType state.
    if (TTF_WasInit() > 0) {
        for (const auto& entry : fonts_) {
            TTF_CloseFont(entry.second);
        }
    }
    fonts_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
