#include "engine/assets/TextureCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/ImageLoader.h"
#include "engine/services/Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    if (auto cached = getTextureForKey(name)) {
        return cached;
    }
    std::shared_ptr<Texture> texture;
    if (const auto path = FileUtils::getInstance().fullPathForFilename(name)) {
        std::string error;
        if (SDL_Surface* surface = ImageLoader::decodeFile(*path, &error)) {
            texture = Texture::fromSurface(name, surface);
        } else {
            Log::warning("cannot decode image '%s': %s", name.c_str(), error.c_str());
        }
    } else {
        Log::warning("missing image '%s'", name.c_str());
    }
    if (!texture) {
        texture = Texture::placeholder(name);
    }
    textures_[name] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImageData(const std::string& key,
                                                    const std::vector<uint8_t>& encodedBytes) {
    if (auto cached = getTextureForKey(key)) {
        return cached;
    }
    std::string error;
    std::shared_ptr<Texture> texture;
    if (SDL_Surface* surface = ImageLoader::decodeMemory(encodedBytes, &error)) {
        texture = Texture::fromSurface(key, surface);
    } else {
        Log::warning("cannot decode image data '%s': %s", key.c_str(), error.c_str());
        texture = Texture::placeholder(key);
    }
    textures_[key] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    const auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> out;
    out.reserve(textures_.size());
    for (const auto& entry : textures_) {
        out.push_back(entry.first);
    }
    return out;
}

}  // namespace engine
