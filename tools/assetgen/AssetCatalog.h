#pragma once

#include <string>
#include <vector>

#include "app/LevelNames.h"

namespace assetgen {

// Every file name the game loads, spelled as the game spells it. The menu section is made once
// per build; each level's files are named by the game's LevelNames.
class AssetCatalog {
  public:
    enum class Expansion {
        Single,  // the name as it stands
        Indexed  // one "%d" over first..last
    };

    struct Pattern {
        const char* format;
        Expansion expansion;
        int first = 0;
        int last = 0;
    };

    static constexpr int kLevelCount = game::LevelNames::kLastLevel;
    static constexpr int kChapterCount = game::LevelNames::kChapterCount;
    // The list of every level's files the generator writes beside them: a line "N name name ..."
    // for level N. The web build and its tests read which files are level files from it.
    static constexpr const char* kLevelListFile = "level-files.txt";

    static const std::vector<Pattern>& menuPatterns();

    static std::vector<std::string> menuAssetNames();
    static std::vector<std::string> levelAssetNames(int level);
    // Menu names, then the names of levels first..last.
    static std::vector<std::string> allAssetNames(int firstLevel = 1, int lastLevel = kLevelCount);
    // The text of kLevelListFile for levels first..last.
    static std::string levelList(int firstLevel, int lastLevel);

    // The textures the particle plists name in textureFileName.
    static constexpr const char* kLightTexture = "particle_light.png";
    static constexpr const char* kBurstTexture = "particle_burst.png";
    static constexpr const char* kSparkleTexture = "particle_sparkle.png";
    static constexpr const char* kConfettiTexture = "particle_confetti.png";

    // Fills the "%d" / "%i" placeholders of format in order with values.
    static std::string format(const char* format, const std::vector<int>& values);
};

}  // namespace assetgen
