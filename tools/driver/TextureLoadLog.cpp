#include "tools/driver/TextureLoadLog.h"

#include <SDL2/SDL.h>

#include <chrono>

#include "engine/assets/FileUtils.h"
#include "engine/assets/ImageLoader.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"

namespace tools {

void TextureLoadLog::poll() {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // The cache only grows while a scene runs: it drops textures when the next scene is asked
    // for, and that scene runs from the next frame on. The same count under the same scene
    // therefore means nothing was loaded since the last poll.
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (polled_ && scene == scene_ && cache.count() == count_) {
        return;
    }
    polled_ = true;
    scene_ = scene;
    count_ = cache.count();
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
