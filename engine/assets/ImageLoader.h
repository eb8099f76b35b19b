#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

namespace engine {

// Decodes image files (PNG, JPEG, TIFF, WebP and whatever else SDL_image reads) into surfaces the
// caller owns. On failure returns nullptr and, when `error` is given, says why.
class ImageLoader {
  public:
    static SDL_Surface* decodeFile(const std::string& fullPath, std::string* error);
    static SDL_Surface* decodeMemory(const std::vector<uint8_t>& bytes, std::string* error);
};

}  // namespace engine
