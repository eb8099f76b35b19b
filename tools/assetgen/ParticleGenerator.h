#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/PlistWriter.h"

namespace assetgen {

// The particle emitters of the game, as Particle Designer plists, and the white textures they
// tint: a soft light drift (main menu), a one-shot burst (an object found), a looping sparkle
// ring (a hinted object), a short twinkle (a difference marked) and confetti (a stage cleared).
class ParticleGenerator {
  public:
    struct Emitter {
        std::string fileName;
        PlistNode plist;
    };

    static std::vector<Emitter> emitters();
    static bool writeEmitter(const Emitter& emitter, const std::string& outDir);
    // Draws and writes the texture named `name` (one of AssetCatalog's particle textures).
    static bool writeTexture(const std::string& name, const std::string& outDir);
};

}  // namespace assetgen
