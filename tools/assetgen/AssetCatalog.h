#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Every file name the game loads, spelled as the game spells it. The menu section is made once
// per build; the level section repeats for each level. Level n is chapter (n + 9) / 10, slot
// n - 10 * (chapter - 1).
class AssetCatalog {
  public:
    enum class Expansion {
        Single,         // the name as it stands
        Indexed,        // one "%d" over first..last
        PerLevel,       // one "%d" with the level number
        PerChapterSlot  // "%d" (or "%i") twice: chapter, then slot
    };

    struct Pattern {
        const char* format;
        Expansion expansion;
        int first = 0;
        int last = 0;
    };

    static constexpr int kLevelCount = 150;
    static constexpr int kChapterCount = 15;

    static const std::vector<Pattern>& menuPatterns();
    static const std::vector<Pattern>& levelPatterns();

    static std::vector<std::string> menuAssetNames();
    static std::vector<std::string> levelAssetNames(int level);
    // Menu names, then the names of levels first..last.
    static std::vector<std::string> allAssetNames(int firstLevel = 1, int lastLevel = kLevelCount);

    // The textures the particle plists name in textureFileName.
    static constexpr const char* kLightTexture = "particle_light.png";
    static constexpr const char* kBurstTexture = "particle_burst.png";
    static constexpr const char* kSparkleTexture = "particle_sparkle.png";
    static constexpr const char* kConfettiTexture = "particle_confetti.png";

    // Fills the "%d" / "%i" placeholders of format in order with values.
    static std::string format(const char* format, const std::vector<int>& values);
};

}  // namespace assetgen
