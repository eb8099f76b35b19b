#pragma once

#include <memory>

#include <SDL2/SDL.h>

#include "engine/core/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

// Submits draw lists to an SDL renderer with SDL_RenderGeometry. Each texture is uploaded once
// and the copy lives with the texture, so purging the texture cache frees the upload too.
class SdlRenderBackend {
  public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend();
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void clear(Color4B color);
    void submit(const DrawList& list);
    SDL_Renderer* renderer() const { return renderer_; }
    size_t uploadCount() const { return uploads_; }

  private:
    SDL_Texture* textureFor(Texture& texture);
    void addPiece(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

    static constexpr float kMaxPiece = 96;
    static constexpr int kMaxSplits = 64;

    SDL_Renderer* renderer_;
    // Shared with every upload: uploads made by a renderer that is gone must not be destroyed.
    std::shared_ptr<bool> alive_;
    size_t uploads_ = 0;
    bool splitLarge_ = false;
    std::vector<SDL_Vertex> pieces_;
};

}  // namespace engine
