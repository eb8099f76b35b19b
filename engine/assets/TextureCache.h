#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"

namespace engine {

// Textures by asset name. A missing or broken image is logged once and replaced, in the cache
// too, by a placeholder named after it, so a scene with a bad asset still shows and runs.
class TextureCache {
  public:
    static TextureCache& getInstance();

    std::shared_ptr<Texture> addImage(const std::string& name);
    // Decodes an image already in memory (one embedded in a document), cached under `key`.
    std::shared_ptr<Texture> addImageData(const std::string& key,
                                          const std::vector<uint8_t>& encodedBytes);
    std::shared_ptr<Texture> getTextureForKey(const std::string& key) const;

    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    // Drops every entry; textures still shown stay alive with their sprites.
    void removeAllTextures();
    size_t count() const { return textures_.size(); }
    // The names of the cached images, in name order.
    std::vector<std::string> keys() const;

  private:
    TextureCache();

    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
