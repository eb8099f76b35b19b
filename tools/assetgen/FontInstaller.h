#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The game's three TrueType fonts, copied from Debian's font packages under the names the game
// loads, each with its package's copyright file beside it as "<stem>.LICENSE.txt".
class FontInstaller {
  public:
    struct FontSource {
        std::string assetName;
        std::vector<std::string> candidates;  // the first that exists is copied
        std::string licence;                  // the package's copyright file
    };

    static const std::vector<FontSource>& sources();
    static std::string licenceName(const std::string& assetName);
    // False (after a message naming the files) when the font or its licence is not installed.
    static bool install(const FontSource& source, const std::string& outDir);
};

}  // namespace assetgen
