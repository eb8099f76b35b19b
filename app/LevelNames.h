#pragma once

#include <string>
#include <vector>

namespace game {

// A level's place in the chapters and the names of its files, from its 1-based number. The
// game, the asset generator, the tools and the tests all name level files through here.
struct LevelNames {
    static constexpr int kLevelsPerChapter = 10;
    static constexpr int kChapterCount = 15;
    static constexpr int kLastLevel = kChapterCount * kLevelsPerChapter;

    // The 1-based chapter (`hiddenMain`): the number divided by ten, rounded up.
    static int chapterOf(int level) { return (level + kLevelsPerChapter - 1) / kLevelsPerChapter; }
    // The slot in the chapter (`hiddenSub`): 1 to 10.
    static int slotOf(int level) { return level - kLevelsPerChapter * (chapterOf(level) - 1); }
    // The number of the first level of a 0-based chapter (the selection screens' index).
    static int firstLevelOf(int chapterIndex) { return kLevelsPerChapter * chapterIndex + 1; }
    static bool endsChapter(int level) { return slotOf(level) == kLevelsPerChapter; }
    // The place of a level's stage (1 hidden objects, 2 differences) in the order the game
    // opens them, two to a level: the saved progress counts the stages done in this order.
    static int stageInOrder(int level, int stage) { return 2 * (level - 1) + stage; }

    // Every file of a level, in the order the asset generator lists them: the hidden-object
    // stage's picture, thumbnail, atlas, atlas picture and data, then the difference stage's
    // picture and data.
    static std::vector<std::string> levelFiles(int level) {
        return {pictureFile(level),    thumbnailFile(level),    atlasFile(level),
                atlasImageFile(level), objectPointsFile(level), diffPictureFile(level),
                diffPointsFile(level)};
    }

    // The hidden-object stage's data, picture and atlas.
    static std::string objectPointsFile(int level) {
        return std::to_string(level) + "_ObjectPoints.plist";
    }
    static std::string pictureFile(int level) { return chapterSlot(level) + ".jpg"; }
    static std::string atlasFile(int level) { return chapterSlot(level) + "_default.plist"; }
    // The picture the atlas names for its frames.
    static std::string atlasImageFile(int level) { return chapterSlot(level) + "_default.png"; }
    // The picture scaled down, as the selection screens show it.
    static std::string thumbnailFile(int level) { return chapterSlot(level) + "_thumb.jpg"; }

    // The difference stage's data and picture.
    static std::string diffPointsFile(int level) {
        return "diffPoint" + std::to_string(level) + ".plist";
    }
    static std::string diffPictureFile(int level) {
        return "diffBg" + std::to_string(level) + ".jpg";
    }

    // The keys of a data file's x and y arrays: "<slot>-1x" and "<slot>-1y".
    static std::string pointsKeyX(int slot) { return std::to_string(slot) + "-1x"; }
    static std::string pointsKeyY(int slot) { return std::to_string(slot) + "-1y"; }

  private:
    static std::string chapterSlot(int level) {
        return std::to_string(chapterOf(level)) + "_" + std::to_string(slotOf(level));
    }
};

}  // namespace game
