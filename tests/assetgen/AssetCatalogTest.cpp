/*
 * Checks the list of asset names that the generator works from: the seven files of a level, and
 * the whole list for duplicates, size and the ends of its numbered families. The per-level cases
 * compare literal names, and the whole-list test looks names up in a set.
 */
#include "tools/assetgen/AssetCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using assetgen::AssetCatalog;

struct LevelCase {
    int level;
    std::vector<std::string> names;
};

class AssetCatalogLevelTest : public ::testing::TestWithParam<LevelCase> {};

// Chapter and slot come from the level number: slot 10 stays in its chapter.
TEST_P(AssetCatalogLevelTest, SpellsTheLevelsFilesAsTheGameLoadsThem) {
    // Vectors compare in order, so the names must also come in the order given below.
    EXPECT_EQ(AssetCatalog::levelAssetNames(GetParam().level), GetParam().names);
}

// Two numberings mix within one level: for level 11 the picture files use chapter and slot, 2_1,
// while the point files and the difference picture use the level number, 11.
INSTANTIATE_TEST_SUITE_P(
    Levels, AssetCatalogLevelTest,
    ::testing::Values(
        LevelCase{1,
                  {"1_1.jpg", "1_1_thumb.jpg", "1_1_default.plist", "1_1_default.png",
                   "1_ObjectPoints.plist", "diffBg1.jpg", "diffPoint1.plist"}},
        LevelCase{10,
                  {"1_10.jpg", "1_10_thumb.jpg", "1_10_default.plist", "1_10_default.png",
                   "10_ObjectPoints.plist", "diffBg10.jpg", "diffPoint10.plist"}},
        LevelCase{11,
                  {"2_1.jpg", "2_1_thumb.jpg", "2_1_default.plist", "2_1_default.png",
                   "11_ObjectPoints.plist", "diffBg11.jpg", "diffPoint11.plist"}},
        LevelCase{150,
                  {"15_10.jpg", "15_10_thumb.jpg", "15_10_default.plist", "15_10_default.png",
                   "150_ObjectPoints.plist", "diffBg150.jpg", "diffPoint150.plist"}}));

TEST(AssetCatalogTest, AllNamesAreDistinctAndCoverEveryNumberedFamily) {
    const std::vector<std::string> all = AssetCatalog::allAssetNames();
    const std::set<std::string> distinct(all.begin(), all.end());
    // The set drops repeated names, so equal sizes mean that there are none.
    EXPECT_EQ(distinct.size(), all.size());
    // Seven files for each of 150 levels add 1050 names to the menu's.
    EXPECT_EQ(all.size(), AssetCatalog::menuAssetNames().size() + 150 * 7);
    for (const char* name :
         {"bunch1.png", "bunch15.png", "timeProBar0.png", "timeProBar3.png",
          "level_screen_star_0.png", "level_screen_star_1.png", "level_screen_popup_img_1.png",
          "exx_particale_.plist", "montrocsemital.ttf", "hiddenPlaybg.mp3", "15_1.jpg",
          "15_1_thumb.jpg"}) {
        EXPECT_EQ(distinct.count(name), 1u) << name;
    }
    // Each is one step outside its range, such as a sixteenth chapter.
    for (const char* absent : {"bunch0.png", "bunch16.png", "timeProBar4.png", "16_1.jpg"}) {
        EXPECT_EQ(distinct.count(absent), 0u) << absent;
    }
}

}  // namespace
