#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/Size.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class GLView;
class Node;
class SdlRenderBackend;

// Renders frames with SDL's software renderer onto a surface: no display needed.
class OffscreenRenderer {
  public:
    explicit OffscreenRenderer(Size frameSize);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool isValid() const { return renderer_ != nullptr; }
    // Draws the tree (the design area stretched over the frame) over black.
    void render(const Node& root, Size designSize);
    // Draws the tree over black as the view shows it (letterbox bars stay black).
    void render(const Node& root, const GLView& view);
    SDL_Surface* surface() const { return surface_; }
    // Writes the last frame as a PNG; false (logged) on failure.
    bool savePng(const std::string& path) const;

  private:
    void draw();

    Size frameSize_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
    SceneRenderer sceneRenderer_;
    DrawList list_;
};

}  // namespace engine
