/*
 * Writes single-colour PNG files of a chosen size and can return their encoded bytes.
 */
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Real image files for node tests, made with SDL_image.
namespace nodetest {

inline void writePng(const std::string& path, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

// The encoder writes to a path, so the bytes take a detour through scratchPath, which is
// overwritten and stays on disk. Its folder must exist.
inline std::vector<uint8_t> pngBytes(const std::string& scratchPath, int width, int height) {
    writePng(scratchPath, width, height);
    std::ifstream in(scratchPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace nodetest
