/*
 * Draws a node tree into a memory surface that can be saved as a PNG. The constructor builds
 * surface, software renderer and backend in turn and stops at the first failure, so a null backend
 * marks failed setup and makes render do nothing. Both render overloads refill the same draw list,
 * which draw() then submits.
 */
#include "engine/render/OffscreenRenderer.h"

#include <SDL2/SDL_image.h>

#include "engine/core/Node.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/services/Log.h"

namespace engine {

OffscreenRenderer::OffscreenRenderer(Size frameSize) : frameSize_(frameSize) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(frameSize.width), int(frameSize.height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        Log::error("cannot make a %gx%g frame: %s", double(frameSize.width),
                   double(frameSize.height), SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::error("cannot start the software renderer: %s", SDL_GetError());
        return;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_, surface_);
}

OffscreenRenderer::~OffscreenRenderer() {
    // Resetting the backend marks its uploads' owner as gone, so textures that outlive this object
    // do not destroy SDL textures that SDL_DestroyRenderer has already freed.
    backend_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

void OffscreenRenderer::render(const Node& root, Size designSize) {
    if (!backend_) {
        return;
    }
    sceneRenderer_.build(root, SceneRenderer::designToFrame(designSize, frameSize_), list_);
    draw();
}

void OffscreenRenderer::render(const Node& root, const GLView& view) {
    if (!backend_) {
        return;
    }
    sceneRenderer_.build(root, view, list_);
    draw();
}

void OffscreenRenderer::draw() {
    backend_->clear({0, 0, 0, 255});
    backend_->submit(list_);
    // SDL may queue draw calls; flushing puts the pixels on the surface before surface() or
    // savePng() reads them.
    SDL_RenderFlush(renderer_);
}

bool OffscreenRenderer::savePng(const std::string& path) const {
    if (!surface_) {
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        Log::warning("cannot write screenshot '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
