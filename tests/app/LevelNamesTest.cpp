/*
 * Checks how a level number turns into a chapter, a slot and the names of the level's files and
 * point keys. A table of levels is run through each function, with the expected strings spelled
 * out in full so that no formula is repeated here.
 */
#include "app/LevelNames.h"

#include <gtest/gtest.h>

namespace {

using game::LevelNames;

// The levels sit on chapter edges, where an off-by-one shows: level 10 must be slot 10 of chapter
// 1, not slot 0 of chapter 2, and level 11 starts chapter 2.
TEST(LevelNamesTest, ChapterSlotAndFilesOfALevel) {
    const struct {
        int level;
        int chapter, slot;
        const char *objects, *picture, *atlas, *thumbnail, *differences, *diffPicture, *keyX;
    } cases[] = {
        {1, 1, 1, "1_ObjectPoints.plist", "1_1.jpg", "1_1_default.plist", "1_1_thumb.jpg",
         "diffPoint1.plist", "diffBg1.jpg", "1-1x"},
        {10, 1, 10, "10_ObjectPoints.plist", "1_10.jpg", "1_10_default.plist", "1_10_thumb.jpg",
         "diffPoint10.plist", "diffBg10.jpg", "10-1x"},
        {11, 2, 1, "11_ObjectPoints.plist", "2_1.jpg", "2_1_default.plist", "2_1_thumb.jpg",
         "diffPoint11.plist", "diffBg11.jpg", "1-1x"},
        {20, 2, 10, "20_ObjectPoints.plist", "2_10.jpg", "2_10_default.plist", "2_10_thumb.jpg",
         "diffPoint20.plist", "diffBg20.jpg", "10-1x"},
        {150, 15, 10, "150_ObjectPoints.plist", "15_10.jpg", "15_10_default.plist",
         "15_10_thumb.jpg", "diffPoint150.plist", "diffBg150.jpg", "10-1x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelNames::chapterOf(c.level), c.chapter);
        EXPECT_EQ(LevelNames::slotOf(c.level), c.slot);
        EXPECT_EQ(LevelNames::objectPointsFile(c.level), c.objects);
        EXPECT_EQ(LevelNames::pictureFile(c.level), c.picture);
        EXPECT_EQ(LevelNames::atlasFile(c.level), c.atlas);
        EXPECT_EQ(LevelNames::thumbnailFile(c.level), c.thumbnail);
        EXPECT_EQ(LevelNames::diffPointsFile(c.level), c.differences);
        EXPECT_EQ(LevelNames::diffPictureFile(c.level), c.diffPicture);
        // The point keys take the slot and not the level, so levels 1 and 11 both give "1-1x".
        EXPECT_EQ(LevelNames::pointsKeyX(c.slot), c.keyX);
    }
    EXPECT_EQ(LevelNames::pointsKeyY(3), "3-1y");
}

}  // namespace
