#pragma once

#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

// Submits draw lists to an SDL renderer with SDL_RenderGeometry. Each texture is uploaded once
// and the copy lives with the texture, so purging the texture cache frees the upload too.
// A texture drawn texel for texel is point-sampled; one drawn scaled or turned is sampled
// linearly, from a halved copy of itself for every halving of its size, so that small thumbnails
// do not speckle. SDL's software renderer samples triangles by point whatever it is asked, so on
// a software target the backend draws those triangles itself.
class SdlRenderBackend {
  public:
    // `softwareTarget`: the RGBA32 surface a software renderer draws on, if it is one.
    explicit SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* softwareTarget = nullptr);
    ~SdlRenderBackend();
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void clear(Color4B color);
    void submit(const DrawList& list);
    SDL_Renderer* renderer() const { return renderer_; }
    size_t uploadCount() const { return uploads_; }

  private:
    struct Upload;
    // The texture's upload, made on first use; null (logged) when it cannot be made.
    Upload* uploadFor(Texture& texture);
    // Level k of a texture is its pixels halved k times, made when first needed. Where a level
    // cannot be made, the nearest larger one stands in.
    SDL_Surface* levelPixels(Texture& texture, Upload& upload, int level);
    SDL_Texture* levelTexture(Texture& texture, Upload& upload, int level);
    // The level to draw from at a texel-to-pixel scale: the smallest still at least that large.
    static int levelFor(const Texture& texture, float scale);
    void setSampling(SDL_Texture* texture, bool linear);
    void addPiece(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

    static constexpr float kMaxPiece = 96;
    static constexpr int kMaxSplits = 64;

    SDL_Renderer* renderer_;
    SDL_Surface* softwareTarget_;
    // Shared with every upload: uploads made by a renderer that is gone must not be destroyed.
    std::shared_ptr<bool> alive_;
    size_t uploads_ = 0;
    bool splitLarge_ = false;
    std::vector<SDL_Vertex> pieces_;
};

}  // namespace engine
