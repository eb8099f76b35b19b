/*
 * Holds an image's decoded SDL surface and, when asked for, an RGBA32 version of it. rgba_ is null
 * while no conversion has been tried, the same pointer as decoded_ when none was needed or it
 * failed, and otherwise a second surface. The destructor depends on this to free each surface
 * once.
 */
#include "engine/assets/Texture.h"

#include <cstdlib>

#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr int kCheckerSquare = 8;

// Without pixels the placeholder cannot be drawn, and nothing else in the game could be either.
SDL_Surface* checkerSurface() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, Texture::kPlaceholderSize, Texture::kPlaceholderSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::error("cannot create the placeholder texture: %s", SDL_GetError());
        std::abort();
    }
    const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
    const Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may exceed the pixels' width, so each row start is computed
        // from it.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // Pixel (8, 0) sums to 1 and is white; (8, 8) sums to 2 and is magenta.
            row[x] = ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? magenta : white;
        }
    }
    return s;
}

}  // namespace

Texture::Texture(std::string name, SDL_Surface* surface, bool placeholder)
    : name_(std::move(name)), decoded_(surface), placeholder_(placeholder) {
    // Needs a non-null surface, which both factories ensure.
    if (decoded_->format->format == SDL_PIXELFORMAT_RGBA32) {
        rgba_ = decoded_;
    }
}

Texture::~Texture() {
    if (rgba_ != decoded_) {
        SDL_FreeSurface(rgba_);
    }
    SDL_FreeSurface(decoded_);
}

SDL_Surface* Texture::surface() const {
    if (!rgba_) {
        rgba_ = SDL_ConvertSurfaceFormat(decoded_, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba_) {
            Log::warning("cannot convert texture '%s' to RGBA: %s", name_.c_str(), SDL_GetError());
            // Storing the fallback stops later calls from converting and logging again; callers
            // then get the decoder's format.
            rgba_ = decoded_;
        }
    }
    return rgba_;
}

std::shared_ptr<Texture> Texture::fromSurface(std::string name, SDL_Surface* surface) {
    if (!surface) {
        Log::warning("texture '%s' has no pixels; using the placeholder", name.c_str());
        return placeholder(std::move(name));
    }
    return std::shared_ptr<Texture>(new Texture(std::move(name), surface, false));
}

std::shared_ptr<Texture> Texture::placeholder(std::string name) {
    return std::shared_ptr<Texture>(new Texture(std::move(name), checkerSurface(), true));
}

}  // namespace engine
