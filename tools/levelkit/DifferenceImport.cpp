/*
 * Turns two pictures of a difference level into the stage's own files. Both halves are loaded and
 * must have exactly the half-window size; find() then has HalfDifference group the changed pixels,
 * and takes each group's centre as a data point. The same area size, read from the art folder or a
 * default, limits how changes are grouped and is used for the notes on oversized and overlapping
 * differences. The number of differences is judged last, after the files are written, so a false
 * result does not mean that the output folder is untouched.
 */
#include "tools/levelkit/DifferenceImport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/LevelNames.h"
#include "stages/LevelPoints.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/LevelPointsFile.h"
#include "tools/levelkit/HalfDifference.h"
#include "tools/levelkit/StageCheck.h"

namespace levelkit {
namespace {

constexpr int kHalfWidth = int(kWindowWidth / 2);
constexpr int kHeight = int(kWindowHeight);
// The hit area the stage gives a difference when the art folder does not say.
constexpr double kDefaultArea = 64;

}  // namespace

std::vector<DifferenceImport::Found> DifferenceImport::find(const Raster& left, const Raster& right,
                                                            double areaWidth, double areaHeight) {
    std::vector<Found> found;
    // The area size limits merging: nearby changes become one difference only while a single area
    // can hold them both.
    for (const auto& change : HalfDifference(left, right).changes(areaWidth, areaHeight)) {
        const Box& c = change.box;
        // The data file takes whole points, so the centre is rounded down: a box from x 100 with
        // width 5 has its centre at 102.5 and gives 102.
        found.push_back({c, int(std::floor(c.centreX())), int(std::floor(c.centreY()))});
    }
    // The order fixes the numbering of the differences in the notes and in the data file. It uses
    // the rounded points, y before x.
    std::sort(found.begin(), found.end(), [](const Found& p, const Found& q) {
        return std::tie(p.y, p.x) < std::tie(q.y, q.x);
    });
    return found;
}

bool DifferenceImport::run(const std::string& leftPath, const std::string& rightPath, int level,
                           const std::string& outDir, const std::string& artDir,
                           std::vector<std::string>& notes, std::string* problem) {
    Raster halves[2];
    const std::string paths[2] = {leftPath, rightPath};
    for (int k = 0; k < 2; ++k) {
        std::string why;
        auto loaded = Raster::load(paths[k], &why);
        if (!loaded) {
            *problem = paths[k] + ": " + why;
            return false;
        }
        if (loaded->width() != kHalfWidth || loaded->height() != kHeight) {
            *problem = paths[k] + " is " + pointsBy(loaded->width(), loaded->height()) +
                       "; each half of the stage's picture is 512 x 768";
            return false;
        }
        halves[k] = std::move(*loaded);
    }
    double areaWidth = kDefaultArea, areaHeight = kDefaultArea;
    // A missing clue image is no error: no reason is asked for, and the default area stays.
    if (const auto clue = Raster::load(artDir + "/clue_result_box.png", nullptr)) {
        areaWidth = clue->width();
        areaHeight = clue->height();
    }
    const std::vector<Found> found = find(halves[0], halves[1], areaWidth, areaHeight);
    std::vector<std::pair<int, int>> data;
    for (size_t i = 0; i < found.size(); ++i) {
        const Found& f = found[i];
        data.emplace_back(f.x, f.y);
        // The area is centred on the change, so with an area 64 wide it reaches 32 points to each
        // side, while a change 80 wide reaches 40.
        if (f.box.width > areaWidth || f.box.height > areaHeight) {
            notes.push_back("difference " + std::to_string(i + 1) + " at (" + points(f.x) + ", " +
                            points(f.y) + ") spans " + pointsBy(f.box.width, f.box.height) +
                            " points, more than its " + pointsBy(areaWidth, areaHeight) +
                            " area: a tap on its edges misses it");
        }
        // Looking only at earlier differences reports each pair once. The areas are rebuilt around
        // the rounded points, as those are what the data file holds. On one row, points 60 apart
        // with areas 64 wide overlap by 4; at 64 apart they only touch, which does not count.
        for (size_t j = 0; j < i; ++j) {
            const Box a = Box::centred(f.x, f.y, areaWidth, areaHeight);
            const Box b = Box::centred(found[j].x, found[j].y, areaWidth, areaHeight);
            if (a.overlaps(b)) {
                notes.push_back("differences " + std::to_string(j + 1) + " and " +
                                std::to_string(i + 1) + " are so close that their areas overlap");
            }
        }
    }

    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(outDir, ec);
    Raster joined(2 * kHalfWidth, kHeight);
    joined.copyFrom(halves[0], 0, 0);
    joined.copyFrom(halves[1], kHalfWidth, 0);
    const std::string pictureFile = outDir + "/" + game::LevelNames::diffPictureFile(level);
    const std::string dataFile = outDir + "/" + game::LevelNames::diffPointsFile(level);
    if (!joined.toCanvas()->saveJpeg(pictureFile, 92) ||
        !assetgen::LevelPointsFile::write(dataFile, game::LevelNames::slotOf(level), data)) {
        *problem = "cannot write the files into " + outDir;
        return false;
    }
    notes.push_back("wrote " + pictureFile + " and " + dataFile + " with " +
                    std::to_string(found.size()) + " differences");
    if (found.size() != game::LevelPoints::kPerStage) {
        *problem = "the pictures differ in " + std::to_string(found.size()) +
                   " places; the stage expects " + std::to_string(game::LevelPoints::kPerStage);
        return false;
    }
    return true;
}

}  // namespace levelkit
