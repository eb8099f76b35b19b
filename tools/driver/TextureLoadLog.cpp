#include "tools/driver/TextureLoadLog.h"

#include <SDL2/SDL.h>

#include <chrono>

#include "engine/assets/FileUtils.h"
#include "engine/assets/ImageLoader.h"
#include "engine/assets/TextureCache.h"

namespace tools {

void TextureLoadLog::poll() {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (const std::string& key : cache.keys()) {
        std::shared_ptr<engine::Texture> texture = cache.getTextureForKey(key);
        std::weak_ptr<engine::Texture>& known = seen_[key];
        // An expired record means the texture was dropped, so the one in the cache is new even
        // if it happens to sit at the old address.
        if (known.expired() || known.lock() != texture) {
            loads_.push_back(key);
            known = texture;
        }
    }
}

TextureLoadLog::DecodeTime TextureLoadLog::decodeAgain() const {
    DecodeTime result;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : loads_) {
        const auto path = engine::FileUtils::getInstance().fullPathForFilename(name);
        SDL_Surface* surface = path ? engine::ImageLoader::decodeFile(*path, nullptr) : nullptr;
        if (surface) {
            SDL_FreeSurface(surface);
            ++result.decoded;
        } else {
            ++result.skipped;
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace tools
