#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The game's sound effects, each a short synthesised MP3 with its own character.
class SoundGenerator {
  public:
    static const std::vector<std::string>& effectNames();
    // The samples of one effect (a name of effectNames()); empty for an unknown name.
    static std::vector<float> effect(const std::string& name, uint32_t seed);
};

}  // namespace assetgen
