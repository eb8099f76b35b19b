#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/nodes/ParticleEmitterConfig.h"

namespace engine {

// Emitters by plist name, each file read once for the process: a stage that starts a sparkle on
// every find reads its plist once. A plist that cannot be read is remembered as such, so that it
// is read and logged once, not for every emitter made of it.
class ParticleConfigCache {
  public:
    static ParticleConfigCache& getInstance();

    // nullptr when the file is missing or is no emitter, logged the first time.
    std::shared_ptr<const ParticleEmitterConfig> configFor(const std::string& plistName);
    // Plists whose texture could not be had (none named, a name refused, an image that does not
    // decode): their emitters take the placeholder without trying, and logging, again.
    bool textureFailed(const std::string& plistName) const {
        return failedTextures_.count(plistName) != 0;
    }
    void noteTextureFailed(const std::string& plistName) { failedTextures_.insert(plistName); }
    void clear() {
        configs_.clear();
        failedTextures_.clear();
    }
    size_t count() const { return configs_.size(); }

  private:
    ParticleConfigCache() = default;

    std::map<std::string, std::shared_ptr<const ParticleEmitterConfig>> configs_;
    std::set<std::string> failedTextures_;
};

}  // namespace engine
