#include "engine/assets/ImageLoader.h"

#include <limits>

#include <SDL2/SDL_image.h>

#include "engine/services/Log.h"

namespace engine {
namespace {

// PNG and JPEG are all the game ships; the others are welcome when the library has them.
void initOnce() {
    static const bool initialised = [] {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF | IMG_INIT_WEBP;
        const int got = IMG_Init(wanted);
        if ((got & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
            Log::warning("SDL_image lacks PNG or JPEG support: %s", IMG_GetError());
        }
        return true;
    }();
    static_cast<void>(initialised);
}

SDL_Surface* reportFailure(std::string* error, const std::string& why) {
    if (error) {
        *error = why;
    }
    return nullptr;
}

}  // namespace

SDL_Surface* ImageLoader::decodeFile(const std::string& fullPath, std::string* error) {
    initOnce();
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    return surface ? surface : reportFailure(error, IMG_GetError());
}

SDL_Surface* ImageLoader::decodeMemory(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.empty()) {
        return reportFailure(error, "no data");
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return reportFailure(error, "data too large");
    }
    initOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        return reportFailure(error, SDL_GetError());
    }
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    return surface ? surface : reportFailure(error, IMG_GetError());
}

}  // namespace engine
