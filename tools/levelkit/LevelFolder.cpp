/*
 * Tries each level number from 1 to the last and asks the disk for that level's file names. The
 * folder is never listed, so files with other names go unnoticed, and one file found is enough to
 * add the level to a set.
 */
#include "tools/levelkit/LevelFolder.h"

#include <filesystem>

#include "app/LevelNames.h"

namespace levelkit {

LevelFolder LevelFolder::scan(const std::string& dir) {
    using game::LevelNames;
    const std::filesystem::path root(dir);
    auto anyOf = [&root](std::initializer_list<std::string> names) {
        for (const std::string& name : names) {
            // With an error code, a path that cannot be queried counts as absent instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::exists(root / name, ec)) {
                return true;
            }
        }
        return false;
    };
    LevelFolder folder;
    for (int level = 1; level <= LevelNames::kLastLevel; ++level) {
        if (anyOf({LevelNames::objectPointsFile(level), LevelNames::pictureFile(level),
                   LevelNames::atlasFile(level)})) {
            folder.hidden.insert(level);
        }
        if (anyOf({LevelNames::diffPointsFile(level), LevelNames::diffPictureFile(level)})) {
            folder.difference.insert(level);
        }
    }
    return folder;
}

}  // namespace levelkit
