#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include <SDL2/SDL_ttf.h>

#include "engine/core/Size.h"

namespace engine {

// Open TrueType fonts by asset name and point size. The cache owns them: callers never close one.
class FontCache {
  public:
    static FontCache& getInstance();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // nullptr for a missing or unreadable font (logged once per name) or a size <= 0 (logged).
    TTF_Font* getFont(const std::string& fontName, int pointSize);
    // Widest line by the number of lines times the line skip; lines split on '\n'. Zero for a
    // null font or empty text.
    Size measure(TTF_Font* font, const std::string& utf8) const;
    // Closes every font; fonts handed out before are invalid afterwards.
    void clear();

  private:
    FontCache() = default;
    bool ensureInit();

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> reportedMissing_;
    bool initialised_ = false;
};

}  // namespace engine
