#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/nodes/ParticleEmitterConfig.h"

namespace engine {

// Emitters by plist name, each file read once for the process: a stage that starts a sparkle on
// every find reads its plist once. A plist that cannot be read is not kept, so every attempt
// logs again.
class ParticleConfigCache {
  public:
    static ParticleConfigCache& getInstance();

    // nullptr (logged by the reader) when the file is missing or is no emitter.
    std::shared_ptr<const ParticleEmitterConfig> configFor(const std::string& plistName);
    void clear() { configs_.clear(); }
    size_t count() const { return configs_.size(); }

  private:
    ParticleConfigCache() = default;

    std::map<std::string, std::shared_ptr<const ParticleEmitterConfig>> configs_;
};

}  // namespace engine
