#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/Size.h"

namespace engine {

// Decoded RGBA pixels of one image, shared by every sprite that shows it.
class Texture {
  public:
    // What stands in for an image that is missing or broken: loud enough to be seen in a build.
    static constexpr int kPlaceholderSize = 64;

    // Takes ownership of `surface`, kept as decoded; a null surface gives the placeholder.
    static std::shared_ptr<Texture> fromSurface(std::string name, SDL_Surface* surface);
    // A magenta and white checker of kPlaceholderSize x kPlaceholderSize.
    static std::shared_ptr<Texture> placeholder(std::string name);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return decoded_->w; }
    int height() const { return decoded_->h; }
    Size size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
    const std::string& name() const { return name_; }
    // The pixels as SDL_PIXELFORMAT_RGBA32, converted on first use (loading a screen never
    // pays for it: renderers upload the decoded pixels as they are).
    SDL_Surface* surface() const;
    // The pixels in the decoder's own format.
    SDL_Surface* decodedSurface() const { return decoded_; }
    bool isPlaceholder() const { return placeholder_; }

    // Whatever a renderer keeps for this texture (an uploaded copy, say); released with it.
    void setRendererData(std::shared_ptr<void> data) { rendererData_ = std::move(data); }
    void* rendererData() const { return rendererData_.get(); }

  private:
    Texture(std::string name, SDL_Surface* surface, bool placeholder);

    std::string name_;
    SDL_Surface* decoded_;
    mutable SDL_Surface* rgba_ = nullptr;  // decoded_ itself when that is RGBA32 already
    bool placeholder_;
    std::shared_ptr<void> rendererData_;
};

}  // namespace engine
