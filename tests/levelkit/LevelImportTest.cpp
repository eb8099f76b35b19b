// The level kit's import: a hand-made level goes through `levelkit import` and `levelkit check`
// and is played to its end in the game, both stages; the changes between two pictures are found
// one per difference.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/LevelNames.h"
#include "engine/assets/FileUtils.h"
#include "levelkit/LevelKitFixture.h"
#include "stages/HiddenStageHelpers.h"
#include "stages/LevelPoints.h"
#include "stages/TargetPlacement.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"
#include "tools/levelkit/DifferenceImport.h"

namespace {

namespace fs = std::filesystem;
using game::LevelNames;
using levelkittest::Command;
using levelkittest::HandMadeLevel;
using nlohmann::json;

constexpr int kLevel = 1;
constexpr engine::Size kWindow{1024, 768};

std::string kit(const std::string& arguments) {
    return std::string(testsupport::levelkitBinary()) + " " + arguments;
}

// A level's targets as the stages read them from `dir`.
std::vector<game::LevelPoints::Point> targets(const fs::path& dir, bool differences) {
    // The file utilities are a shared instance, so the search root is switched just for the read
    // and then put back. The values are unpacked afterwards, so a missing point, which makes
    // value() throw, cannot leave the root pointing at dir.
    auto& files = engine::FileUtils::getInstance();
    const std::string root = files.getSearchRoot();
    files.setSearchRoot(dir.string());
    const auto read = differences ? game::LevelPoints::differences(kLevel, kWindow.height)
                                  : game::LevelPoints::objects(kLevel, kWindow.height);
    files.setSearchRoot(root);
    std::vector<game::LevelPoints::Point> out;
    for (const auto& t : read.targets) {
        out.push_back(t.value());
    }
    return out;
}

// Visibility alone is not enough: a panel at any scale other than exactly 1 does not count as
// shown, so callers wait before asking.
bool panelShown(const json& dump) {
    const json& panel = testsupport::node(dump, "compLayer");
    return panel["visible"].get<bool>() && panel["scale"][0].get<double>() == 1.0;
}

TEST(LevelImportTest, AHandMadeLevelIsImportedCheckedAndPlayedThroughBothStages) {
    testsupport::TempDir dir;
    const fs::path art = dir.path() / "art", level = dir.path() / "level";
    HandMadeLevel().draw(art);
    const std::string assets = testsupport::assetDir();

    // Both imports write into the same level directory, and the check afterwards needs the output
    // of both. Each ASSERT stops the test early, since the later steps would otherwise fail for
    // want of files.
    const Command hidden = Command::run(kit("import hidden " + (art / "places.json").string() +
                                            " --out " + level.string() + " --art " + assets));
    ASSERT_EQ(hidden.status, 0) << hidden.output;
    const Command differences = Command::run(kit(
        "import differences " + (art / "left.png").string() + " " + (art / "right.png").string() +
        " --level 1 --out " + level.string() + " --art " + assets));
    ASSERT_EQ(differences.status, 0) << differences.output;
    EXPECT_NE(differences.output.find("with 10 differences"), std::string::npos)
        << differences.output;
    const Command check = Command::run(kit("check " + level.string() + " --art " + assets +
                                           " --report " + (dir.path() / "report.html").string()));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("2 stages checked"), std::string::npos) << check.output;
    EXPECT_TRUE(fs::exists(dir.path() / "report.html"));

    // The game with level 1's files replaced by the imported ones.
    stagetest::AssetOverlay overlay;
    // Every imported file replaces the asset of the same name. This has to happen before the
    // scenario is built, because the scenario takes its options from the overlay.
    for (const auto& file : fs::directory_iterator(level)) {
        overlay.replace(file.path().filename().string(), testsupport::readFile(file.path()));
    }
    testsupport::Scenario s(overlay.options());
    s.add("scene 5 1").wait(2.1);
    const auto objects = targets(level, false);
    json d = s.dump();
    // The list of objects to find is read again after each tap, as it changes when one is found.
    // Its front entry is an index into the imported points. Ten taps should empty it; the limit of
    // 12 ends the loop if a tap misses and the list stops shrinking.
    for (int round = 0; round < 12 && !stagetest::listedObjects(d).empty(); ++round) {
        const int next = stagetest::listedObjects(d).front();
        // The imported point is converted to a window position by the game's own placement code,
        // so the tap lands where the stage puts the target.
        const engine::Vec2 p = game::TargetPlacement::object(objects[size_t(next)], kWindow);
        s.tap(p.x, p.y).wait(0.6);
        d = s.dump();
    }
    s.wait(3.0);
    d = s.dump();
    ASSERT_TRUE(panelShown(d)) << "the hidden-object stage's panel";
    // Finishing the first stage leaves the stored level at 1. It becomes 2 after the difference
    // stage, as the end of this test expects.
    EXPECT_EQ(d["store"]["level"], "1");
    EXPECT_EQ(testsupport::node(d, "foundLabel")["text"], "10/10");

    // The button's position comes from the dump taken once the panel is shown, so the tap does not
    // depend on a fixed layout.
    const stagetest::Point next = stagetest::centreOf(d, "nextButton");
    s.tap(next.x, next.y).wait(2.6);
    // No list is consulted here: each of the ten imported points is tapped once, and the counter
    // below reaches 10/10 just if every tap finds its difference.
    for (const auto& raw : targets(level, true)) {
        const engine::Vec2 p = game::TargetPlacement::difference(raw, 1, kWindow);
        s.tap(p.x, p.y).wait(0.1);
    }
    s.wait(3.0);
    d = s.dump();
    EXPECT_EQ(d["scene"]["current"], 6);
    ASSERT_TRUE(panelShown(d)) << "the difference stage's panel";
    EXPECT_EQ(testsupport::node(d, "foundLabel")["text"], "10/10");
    EXPECT_EQ(d["store"]["level"], "2");
}

TEST(LevelImportTest, SaysWhenThePicturesDoNotDifferInTenPlaces) {
    testsupport::TempDir dir;
    HandMadeLevel art;
    // Drops the last of the ten changes, an added figure, so it appears in neither half and nine
    // differences are left.
    art.differences.pop_back();
    art.draw(dir.path());
    const Command c =
        Command::run(kit("import differences " + dir.file("left.png") + " " +
                         dir.file("right.png") + " --level 7 --out " + dir.file("level")));
    // A wrong count makes the command fail with status 1, yet it still writes its output, as the
    // last two expectations require.
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.output.find("the pictures differ in 9 places; the stage expects 10"),
              std::string::npos)
        << c.output;
    // The files are there to look at and mend.
    EXPECT_TRUE(fs::exists(dir.path() / "level" / LevelNames::diffPointsFile(7)));
    EXPECT_TRUE(fs::exists(dir.path() / "level" / LevelNames::diffPictureFile(7)));
}

// Changes between two halves, white left and right but for the rectangles drawn on the right.
struct Changes {
    const char* name;
    std::vector<levelkit::Box> drawn;
    // What the search must return, in this order; the test compares by index.
    std::vector<levelkit::Box> found;
};

levelkit::Raster white() {
    levelkit::Raster r(512, 768);
    std::fill(r.pixels().begin(), r.pixels().end(), uint8_t(255));
    return r;
}

// Fills the box with its right and bottom edges left out, so {100, 200, 20, 20} covers columns 100
// to 119 and rows 200 to 219. That lets the test expect the very same box back. Three bytes of
// each pixel turn dark and the fourth keeps the 255 from white().
void paint(levelkit::Raster& r, const levelkit::Box& b) {
    for (int y = int(b.y); y < int(b.bottom()); ++y) {
        for (int x = int(b.x); x < int(b.right()); ++x) {
            r.at(x, y)[0] = r.at(x, y)[1] = r.at(x, y)[2] = 20;
        }
    }
}

class DifferenceFindTest : public ::testing::TestWithParam<Changes> {};

TEST_P(DifferenceFindTest, FindsOneDifferencePerChange) {
    levelkit::Raster right = white();
    for (const auto& b : GetParam().drawn) {
        paint(right, b);
    }
    // The rows below show what 64 by 64 means for joining. Parts 12 apart that span 52 together
    // become one difference, while parts just 10 apart that span 90 stay two, so the joint width
    // decides and not the gap alone.
    const auto found = levelkit::DifferenceImport::find(white(), right, 64, 64);
    // The counts must match before the loop, which uses one index for both lists.
    ASSERT_EQ(found.size(), GetParam().found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const levelkit::Box& want = GetParam().found[i];
        EXPECT_EQ(found[i].box.x, want.x) << i;
        EXPECT_EQ(found[i].box.y, want.y) << i;
        EXPECT_EQ(found[i].box.width, want.width) << i;
        EXPECT_EQ(found[i].box.height, want.height) << i;
        // The point is the centre of the joined box, not of either part: for {100, 200, 52, 20} it
        // is (126, 210), which lies in the white gap between the two.
        EXPECT_EQ(found[i].x, int(want.centreX())) << i;
        EXPECT_EQ(found[i].y, int(want.centreY())) << i;
    }
}

// The last function turns each row's name into the test's name, so a new row needs a unique one
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Changes, DifferenceFindTest,
    ::testing::Values(
        Changes{"One", {{100, 200, 20, 20}}, {{100, 200, 20, 20}}},
        // An object moved: where it was and where it is, 12 apart, are one difference.
        Changes{"TwoPartsClose", {{100, 200, 20, 20}, {132, 200, 20, 20}}, {{100, 200, 52, 20}}},
        Changes{"TwoApart",
                {{100, 200, 20, 20}, {300, 200, 20, 20}},
                {{100, 200, 20, 20}, {300, 200, 20, 20}}},
        // Close, but together too wide for one area: two differences.
        Changes{"CloseButTooWideTogether",
                {{100, 200, 40, 10}, {150, 200, 40, 10}},
                {{100, 200, 40, 10}, {150, 200, 40, 10}}},
        // In reading order: top to bottom, then left to right.
        Changes{"ReadingOrder",
                {{300, 100, 10, 10}, {100, 400, 10, 10}, {100, 100, 10, 10}},
                {{100, 100, 10, 10}, {300, 100, 10, 10}, {100, 400, 10, 10}}},
        // A speck of a few pixels is JPEG's, not the artist's.
        Changes{"SpeckIgnored", {{100, 200, 2, 2}}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
