/*
 * Looks emitters up by plist name and, on a miss, reads the plist, converts it with
 * ParticleEmitterConfig::fromValue and stores the outcome in a map shared by the process. Callers
 * share one immutable config by shared_ptr.
 */
#include "engine/nodes/ParticleConfigCache.h"

#include <optional>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Value.h"
#include "engine/services/Log.h"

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
    std::optional<ParticleEmitterConfig> config;
    if (root) {
        config = ParticleEmitterConfig::fromValue(*root, plistName);
    }
    std::shared_ptr<const ParticleEmitterConfig> shared;
    if (config) {
        shared = std::make_shared<const ParticleEmitterConfig>(std::move(*config));
    } else {
        Log::warning("particle systems of '%s' cannot read their emitter and emit nothing",
                     plistName.c_str());
    }
    // Stored even when null, since the lookup above tells a known failure from a new name by the
    // presence of the entry, not by its pointer.
    configs_.emplace(plistName, shared);
    return shared;
}

}  // namespace engine
