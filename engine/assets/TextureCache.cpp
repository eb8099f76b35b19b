#include "engine/assets/TextureCache.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/assets/FileUtils.h"
#include "engine/assets/ImageLoader.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

// One log line for an image that could not be decoded, or that decoded only in part.
std::shared_ptr<Texture> decoded(const std::string& name, SDL_Surface* surface,
                                 const std::string& problem, const char* what) {
    if (!surface) {
        Log::warning("cannot decode %s '%s': %s", what, name.c_str(), problem.c_str());
        return Texture::placeholder(name);
    }
    if (!problem.empty()) {
        Log::warning("%s '%s' is damaged; showing what could be decoded: %s", what, name.c_str(),
                     problem.c_str());
    }
    return Texture::fromSurface(name, surface);
}

}  // namespace

TextureCache::TextureCache() {
#ifdef __GLIBC__
    // Decoded pictures take megabytes each, and every screen decodes its own as the last one's
    // are freed. Left to itself glibc maps many of them afresh and hands freed heap back to the
    // system, so each picture paid again for faulting in new pages; with both limits at 32 MiB
    // (the largest the mapping limit takes) the freed pages are kept and the next pictures
    // reuse them.
    constexpr int kReusedBytes = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kReusedBytes);
    mallopt(M_TRIM_THRESHOLD, kReusedBytes);
#endif
}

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
        std::string problem;
        texture = decoded(name, ImageLoader::decodeFile(*path, &problem), problem, "image");
    } else {
        Log::warning("missing image '%s'", name.c_str());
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
    std::string problem;
    auto texture =
        decoded(key, ImageLoader::decodeMemory(encodedBytes, &problem), problem, "image data");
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
