// The level kit's check on a hand-made level with one fault at a time: each fault is reported
// by its name, with nothing else beside what it brings with it, and the level without a fault
// passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "app/LevelNames.h"
#include "engine/assets/PlistReader.h"
#include "levelkit/LevelKitFixture.h"
#include "stages/LevelPoints.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"
#include "tools/assetgen/LevelPointsFile.h"
#include "tools/levelkit/LevelChecker.h"

namespace {

namespace fs = std::filesystem;
using game::LevelNames;
using levelkit::Raster;
using levelkittest::Change;
using levelkittest::Difference;
using levelkittest::HandMadeLevel;

constexpr int kLevel = 1;

// Reads a points file back through the game's own parser, asking for ten targets within 1024 x
// 768. Every target is dereferenced, so the file must hold ten readable points. The temporary that
// owns the targets lives until the loop ends, because the range binds to its member.
std::vector<std::pair<int, int>> readPoints(const fs::path& file) {
    const auto parsed = engine::PlistReader::parseFile(file.string());
    std::vector<std::pair<int, int>> out;
    for (const auto& p :
         game::LevelPoints::fromValue(parsed.root, "points", 1, 10, {0, 1024, 0, 768}).targets) {
        out.emplace_back(p->x, p->y);
    }
    return out;
}

void writePoints(const fs::path& file, const std::vector<std::pair<int, int>>& points) {
    assetgen::LevelPointsFile::write(file.string(), LevelNames::slotOf(kLevel), points);
}

// The data file of the differences as their art says they are: one point per change.
void pointsFromArt(const fs::path& level, const HandMadeLevel& art, size_t count) {
    std::vector<std::pair<int, int>> points;
    // count must not exceed the number of differences. It may be smaller, which leaves the later
    // changes without a point in the data file.
    for (size_t k = 0; k < count; ++k) {
        points.push_back(HandMadeLevel::centreOf(art.differences[k]));
    }
    writePoints(level / LevelNames::diffPointsFile(kLevel), points);
}

// The result is dereferenced at once, so the file has to exist and be a readable picture.
Raster load(const fs::path& file) {
    return *Raster::load(file.string(), nullptr);
}

// One row of the table: how to spoil a level and what the check must then say. Either hook may be
// null and is then skipped. The art hook works on fields before anything is drawn, so its fault
// passes through the import; the files hook works on what the import wrote, so the import never
// sees that fault.
struct Fault {
    // Becomes part of the test's name, so it must be unique and hold just letters and digits.
    const char* name;
    // Changes the artist's work before it is imported.
    std::function<void(HandMadeLevel&)> art;
    // Changes the imported files (the art as the fault left it at hand).
    std::function<void(const fs::path& level, const HandMadeLevel& art)> files;
    // The exact set of problem names expected. It says nothing about how often a name is reported,
    // and an empty set means that the check must find nothing.
    std::set<std::string> reported;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Fault.
// Failures then show the row's name instead of its raw bytes.
void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

void remove(const fs::path& level, const std::string& file) {
    fs::remove(level / file);
}

const std::vector<Fault> kFaults{
    {"None", nullptr, nullptr, {}},
    {"ThumbnailMissing",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) { remove(l, LevelNames::thumbnailFile(kLevel)); },
     {"missing-file"}},
    {"DifferencePictureMissing",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         remove(l, LevelNames::diffPictureFile(kLevel));
     },
     {"missing-file"}},
    {"ThumbnailMisSized",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         const fs::path t = l / LevelNames::thumbnailFile(kLevel);
         // The picture is loaded whole before the same path is written over. The crop starts at
         // the top left corner.
         levelkittest::writeImage(load(t).crop(0, 0, 170, 105), t);
     },
     {"wrong-size"}},
    {"ThumbnailOfAnotherPicture",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         const fs::path t = l / LevelNames::thumbnailFile(kLevel);
         Raster other = load(t);
         // Pixels take four bytes each. Bytes 0 and 2 are inverted, so 200 becomes 55, while bytes
         // 1 and 3 stay. The size does not change, which keeps the wrong-size problem out of this
         // row.
         for (size_t p = 0; p < other.pixels().size(); p += 4) {
             other.pixels()[p + 2] = 255 - other.pixels()[p + 2];
             other.pixels()[p] = 255 - other.pixels()[p];
         }
         levelkittest::writeImage(other, t);
     },
     {"stale-thumbnail"}},
    {"DifferencePictureMisSized",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         const fs::path p = l / LevelNames::diffPictureFile(kLevel);
         levelkittest::writeImage(load(p).crop(0, 0, 1000, 768), p);
     },
     {"wrong-size"}},
    {"AtlasLacksAnIcon",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         const fs::path atlas = l / LevelNames::atlasFile(kLevel);
         // [\s\S] also matches line breaks, which a dot would not. The lazy *? stops at the first
         // closing dict tag; a greedy match would run on to the last one and take the other frames
         // with it.
         const std::regex frame("<key>disobj4\\.png</key>\\s*<dict>[\\s\\S]*?</dict>");
         testsupport::writeFile(atlas.string(),
                                std::regex_replace(testsupport::readFile(atlas), frame, ""));
     },
     {"missing-frame"}},
    {"DataEntryIsNoNumber",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         const fs::path data = l / LevelNames::objectPointsFile(kLevel);
         const std::regex first("<integer>[0-9]+</integer>");
         // Just the first integer becomes a string, so the document keeps its structure and the
         // fault lies in a single value.
         testsupport::writeFile(
             data.string(),
             std::regex_replace(testsupport::readFile(data), first, "<string>left</string>",
                                std::regex_constants::format_first_only));
     },
     {"bad-data"}},
    {"NineObjects", [](HandMadeLevel& a) { a.objects.pop_back(); }, nullptr, {"target-count"}},
    {"ObjectOffThePicture",
     [](HandMadeLevel& a) { a.objects[4].x = 1004; },
     nullptr,
     {"outside-picture", "under-hud"}},
    {"ObjectUnderTheTopBand",
     [](HandMadeLevel& a) { a.objects[0].y = 100; },
     nullptr,
     {"moved-by-stage", "misses-drawing"}},
    {"DifferenceUnderTheTopBand",
     [](HandMadeLevel& a) { a.differences[0].figure.y = 100; },
     nullptr,
     {"under-hud"}},
    {"HitAreaBesideItsDrawing",
     nullptr,
     [](const fs::path& l, const HandMadeLevel&) {
         const fs::path data = l / LevelNames::objectPointsFile(kLevel);
         auto points = readPoints(data);
         // Moves the third object's point 20 pixels to the right in the data alone; its drawing
         // stays where the import put it.
         points[2].first += 20;
         writePoints(data, points);
     },
     {"misses-drawing"}},
    {"ObjectHitAreasOverlap",
     [](HandMadeLevel& a) {
         // Two discs whose boxes overlap at a corner while their pixels stay apart.
         a.objects[8].x = a.objects[0].x + 50;
         // The discs have radii 26 and 34 and centres at (150, 250) and (200, 302). Their boxes
         // share x 166 to 176 and y 268 to 276. The centres are about 72 apart, more than the 60
         // of both radii and the 2.5 that the outlines add, so the discs do not touch.
         a.objects[8].y = a.objects[0].y + 52;
     },
     nullptr,
     {"overlapping-areas"}},
    {"TwoObjectsOfOneLook",
     [](HandMadeLevel& a) {
         // Kind, colour and size must all match here, since the level without a fault already has
         // pairs that share a shape. The positions stay apart.
         a.objects[6].kind = a.objects[2].kind;
         a.objects[6].colour = a.objects[2].colour;
         a.objects[6].size = a.objects[2].size;
     },
     nullptr,
     {"same-look"}},
    {"ObjectTooSmallForAFingertip",
     [](HandMadeLevel& a) { a.objects[7].size = 10; },
     nullptr,
     {"too-small"}},
    {"FaintDifference",
     [](HandMadeLevel& a) { a.differences[2].change = Change::Faint; },
     [](const fs::path& l, const HandMadeLevel& a) { pointsFromArt(l, a, 10); },
     {"no-visible-change"}},
    {"ChangeOutsideEveryArea",
     [](HandMadeLevel& a) {
         // An eleventh change, a square covering x 241 to 271 and y 575 to 605. The files hook
         // then writes points for the first ten alone, so this one has no area of its own.
         a.differences.push_back({{1, {0.9, 0.2, 0.2}, 30, 256, 590}, Change::Added});
     },
     [](const fs::path& l, const HandMadeLevel& a) { pointsFromArt(l, a, 10); },
     {"stray-change"}},
    {"DifferenceAreasOverlap",
     [](HandMadeLevel& a) { a.differences[1].figure.x = a.differences[0].figure.x + 58; },
     nullptr,
     {"overlapping-areas"}},
};

// Runs one test per row of kFaults. The measured geometry is static and const, so the tests share
// it without being able to change it for one another.
class LevelCheckTest : public ::testing::TestWithParam<Fault> {
  protected:
    // The game's art is measured once for every fault.
    static void SetUpTestSuite() {
        std::string problem;
        auto measured = levelkit::StageGeometry::measure(testsupport::assetDir(), kLevel, &problem);
        ASSERT_TRUE(measured) << problem;
        // Moves the measurement into shared ownership; each test's options then take a pointer to
        // it instead of measuring again.
        geometry_ = std::make_shared<const levelkit::StageGeometry>(std::move(*measured));
    }
    static void TearDownTestSuite() { geometry_.reset(); }

    static std::shared_ptr<const levelkit::StageGeometry> geometry_;
};

std::shared_ptr<const levelkit::StageGeometry> LevelCheckTest::geometry_;

// The order matters: the art is spoilt before it is drawn, the import reads the drawn files, and
// the files hook changes the import's output before the check reads it.
TEST_P(LevelCheckTest, ReportsTheFaultByName) {
    const Fault& fault = GetParam();
    testsupport::TempDir dir;
    HandMadeLevel art;
    if (fault.art) {
        fault.art(art);
    }
    art.draw(dir.path() / "art");
    const fs::path level = dir.path() / "level";
    // What the import says is kept for the failure message and is not itself tested.
    const auto said = levelkittest::importLevel(dir.path() / "art", level, kLevel);
    if (fault.files) {
        fault.files(level, art);
    }

    levelkit::LevelChecker::Options options;
    options.dir = level.string();
    options.artDir = testsupport::assetDir();
    options.geometry = geometry_;
    std::string problem;
    const auto result = levelkit::LevelChecker::run(options, &problem);
    // A level with problems must still give a result; the problems are listed inside it. The test
    // stops here without one, because the lines below dereference it.
    ASSERT_TRUE(result) << problem;
    // Both stages are expected in the result even when a fault has removed one of their files.
    ASSERT_EQ(result->stages.size(), 2u);
    std::set<std::string> names;
    std::string all;
    for (const auto& stage : result->stages) {
        for (const auto& p : stage.problems) {
            // The set folds repeats together, so two overlapping areas reported separately still
            // count as one name.
            names.insert(p.name);
            all += p.name + " " + p.file + " " + p.target + ": " + p.what + "\n";
            EXPECT_FALSE(p.file.empty()) << p.what;
            // Scripts pick problems out by the names the kit lists.
            EXPECT_EQ(
                std::count(levelkit::kProblemNames.begin(), levelkit::kProblemNames.end(), p.name),
                1)
                << p.name << " is not listed among the kit's problem names";
        }
    }
    for (const auto& line : said) {
        all += "import: " + line + "\n";
    }
    // Equality works both ways: an unexpected extra problem fails the test just as a missing one
    // does. The collected text shows where each name came from.
    EXPECT_EQ(names, fault.reported) << all;
}

INSTANTIATE_TEST_SUITE_P(Faults, LevelCheckTest, ::testing::ValuesIn(kFaults),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
