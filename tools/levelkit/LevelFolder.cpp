#include "tools/levelkit/LevelFolder.h"

#include <filesystem>
#include <regex>

#include "app/LevelNames.h"

namespace levelkit {
namespace {

int chapterSlotLevel(const std::string& chapter, const std::string& slot) {
    const int c = std::stoi(chapter), s = std::stoi(slot);
    return c >= 1 && s >= 1 && s <= 10 ? (c - 1) * 10 + s : 0;
}

}  // namespace

LevelFolder LevelFolder::scan(const std::string& dir) {
    // The names app/LevelNames.h gives: N_ObjectPoints.plist, C_S.jpg, C_S_default.plist;
    // diffPointN.plist, diffBgN.jpg.
    static const std::regex hiddenPoints(R"(([0-9]{1,3})_ObjectPoints\.plist)");
    static const std::regex hiddenArt(R"(([0-9]{1,2})_([0-9]{1,2})(\.jpg|_default\.plist))");
    static const std::regex differenceFile(R"(diff(Point|Bg)([0-9]{1,3})\.(plist|jpg))");
    LevelFolder folder;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        int level = 0;
        std::set<int>* stage = nullptr;
        if (std::regex_match(name, m, hiddenPoints)) {
            level = std::stoi(m[1]);
            stage = &folder.hidden;
        } else if (std::regex_match(name, m, hiddenArt)) {
            level = chapterSlotLevel(m[1], m[2]);
            stage = &folder.hidden;
        } else if (std::regex_match(name, m, differenceFile) &&
                   (m[1] == "Point") == (m[3] == "plist")) {
            level = std::stoi(m[2]);
            stage = &folder.difference;
        }
        if (stage && level >= 1 && level <= game::LevelNames::kLastLevel) {
            stage->insert(level);
        }
    }
    return folder;
}

}  // namespace levelkit
