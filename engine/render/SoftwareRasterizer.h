#pragma once

#include <cstddef>

#include <SDL2/SDL.h>

#include "engine/render/BlendMode.h"

namespace engine {

// Draws textured, coloured triangles onto an RGBA32 surface, sampling the texture bilinearly.
// SDL's software renderer samples its triangles by point only, which turns a scaled or rotated
// texture into stair-steps; this draws those. Pixels whose centre lies inside a triangle are
// covered (top-left rule, so triangles sharing an edge never cover a pixel twice); colours are
// filtered and blended with premultiplied alpha, so transparent texels leave no dark fringe.
class SoftwareRasterizer {
  public:
    // `texture` is RGBA32; texture coordinates are 0..1 across it, clamped at its edges.
    static void drawTriangles(SDL_Surface* target, const SDL_Rect* clip, const SDL_Surface* texture,
                              BlendMode blend, const SDL_Vertex* vertices, size_t count);
};

}  // namespace engine
