#include "engine/nodes/ParticleConfigCache.h"

#include <optional>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Value.h"

namespace engine {

ParticleConfigCache& ParticleConfigCache::getInstance() {
    static ParticleConfigCache instance;
    return instance;
}

std::shared_ptr<const ParticleEmitterConfig> ParticleConfigCache::configFor(
    const std::string& plistName) {
    if (const auto it = configs_.find(plistName); it != configs_.end()) {
        return it->second;
    }
    const std::optional<Value> root = FileUtils::getInstance().readPlist(plistName);
    if (!root) {
        return nullptr;
    }
    std::optional<ParticleEmitterConfig> config =
        ParticleEmitterConfig::fromValue(*root, plistName);
    if (!config) {
        return nullptr;
    }
    auto shared = std::make_shared<const ParticleEmitterConfig>(std::move(*config));
    configs_.emplace(plistName, shared);
    return shared;
}

}  // namespace engine
