#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"

// RGBA images for render tests: made in code, written with SDL_image, compared pixel by pixel.
namespace rendertest {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

inline uint8_t* pixelAt(SDL_Surface* surface, int x, int y) {
    return static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
}

// Pixels from a function of (x, y), origin top-left.
inline Surface makeImage(int width, int height,
                         const std::function<engine::Color4B(int, int)>& pixel) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const engine::Color4B c = pixel(x, y);
            uint8_t* p = pixelAt(surface.get(), x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return surface;
}

inline bool savePng(SDL_Surface* surface, const std::string& path) {
    return IMG_SavePNG(surface, path.c_str()) == 0;
}

// Null when the file is missing or unreadable.
inline Surface loadRgba(const std::string& path) {
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Difference {
    int pixelsOff = 0;  // pixels with a channel off by more than the tolerance
    int largest = 0;    // the largest channel difference seen
};

// Both images must have the same size.
inline Difference compare(SDL_Surface* a, SDL_Surface* b, int channelTolerance) {
    Difference d;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            const uint8_t* p = pixelAt(a, x, y);
            const uint8_t* q = pixelAt(b, x, y);
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
            }
            d.largest = std::max(d.largest, worst);
            if (worst > channelTolerance) {
                ++d.pixelsOff;
            }
        }
    }
    return d;
}

}  // namespace rendertest
