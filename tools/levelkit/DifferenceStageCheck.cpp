/*
 * Checks one level's difference stage and gathers what it finds in a StageResult. The data file is
 * read when the checker is built; the picture comes next, then each difference alone, then the
 * differences against each other, and last the changes that belong to none. This order matters,
 * because the later steps rely on the halves and on the areas that the earlier ones stored. Areas
 * are kept in half coordinates, so that they can be compared with each other and with the pixel
 * differences, while the areas and boxes handed out for drawing are in window coordinates.
 */
#include "tools/levelkit/DifferenceStageCheck.h"

#include <algorithm>
#include <cmath>

#include "app/LevelNames.h"
#include "stages/TargetPlacement.h"
#include "tools/levelkit/HalfDifference.h"
#include "tools/levelkit/LevelData.h"
#include "tools/levelkit/PlayerFrames.h"

namespace levelkit {
namespace {

using game::LevelNames;

// The width of one half, and also the window x where the right half begins.
constexpr double kHalf = kWindowWidth / 2;
// The share of an area the HUD may cover before part of the difference is out of sight or
// out of reach.
constexpr double kCoveredShare = 0.01;
// Stray changes listed one by one; the rest are counted.
constexpr size_t kStraysListed = 5;

std::string at(const Box& b) {
    return "(" + points(b.centreX()) + ", " + points(b.centreY()) + ")";
}
// Serves one run on one level. It keeps references to the check and the result, so both must
// outlive it, and check.geometry must not be null.
class Checker {
  public:
    Checker(const StageCheck& check, int level, StageResult& out)
        : check_(check),
          g_(*check.geometry),
          data_(LevelNames::diffPointsFile(level)),
          file_(LevelNames::diffPictureFile(level)),
          out_(out) {
        // Problems with the data file go straight into the result, not through problem(), as there
        // are no drawn areas to mark yet. An entry that could not be used stays as an empty
        // optional, so the others keep their numbers.
        targets_ = LevelData::read(check.dir, data_, LevelNames::slotOf(level), "difference",
                                   out.problems);
    }

    void run() {
        readPicture();
        areas_.resize(targets_.size());
        for (size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i]) {
                checkDifference(i, *targets_[i]);
            }
        }
        // Needs every area in place, so it cannot move into the loop above.
        checkOverlaps();
        if (halves_) {
            checkStrays();
        }
    }

  private:
    // Records a problem and, when it belongs to a difference, marks both drawn copies of its area
    // as faulty. `i` counts from 0 and the labels from 1: index 2 marks "3" and "3'". Only areas
    // already in the result can be marked, so checkDifference adds them before it reports
    // anything.
    void problem(const std::string& name, const std::string& file, std::optional<size_t> i,
                 double number, std::string what) {
        out_.problems.push_back(
            {name, file, i ? target("difference", *i) : "", number, std::move(what)});
        for (DrawnArea& a : out_.areas) {
            if (i &&
                (a.label == std::to_string(*i + 1) || a.label == std::to_string(*i + 1) + "'")) {
                a.faulty = true;
            }
        }
    }

    void readPicture() {
        std::string why;
        const std::optional<Raster> picture = Raster::load(check_.path(file_), &why);
        if (!picture) {
            problem("missing-file", file_, std::nullopt, 0, "the picture is " + why);
            return;
        }
        out_.picturePath = check_.path(file_);
        // A picture that did load can still come with a reason; it is reported and the checks go
        // on.
        if (!why.empty()) {
            problem("missing-file", file_, std::nullopt, 0, why);
        }
        if (picture->width() != int(kWindowWidth) || picture->height() != int(kWindowHeight)) {
            problem("wrong-size", file_, std::nullopt, picture->width(),
                    "the picture is " + pointsBy(picture->width(), picture->height()) +
                        "; the stage shows two 512 x 768 halves side by side");
            // halves_ stays empty, which turns off the pixel checks; placement, HUD, size and
            // overlap are still checked.
            return;
        }
        halves_.emplace(*picture);
    }

    void checkDifference(size_t i, game::LevelPoints::Point raw) {
        const engine::Size window{float(kWindowWidth), float(kWindowHeight)};
        Box copies[2];
        for (int copy = 0; copy < 2; ++copy) {
            const engine::Vec2 c = game::TargetPlacement::difference(raw, copy, window);
            // The stage measures y upwards from the bottom and Box downwards from the top, hence
            // the flip: a y of 700 in the stage is 68 here.
            copies[copy] = Box::centred(c.x, kWindowHeight - c.y, g_.clueWidth, g_.clueHeight);
            out_.areas.push_back({std::to_string(i + 1) + (copy ? "'" : ""), copies[copy], false});
        }
        const double cx = copies[0].centreX(), cy = copies[0].centreY();
        if (cx != raw.x || cy != raw.y) {
            problem("moved-by-stage", data_, i, std::hypot(cx - raw.x, cy - raw.y),
                    "its point (" + points(raw.x) + ", " + points(raw.y) +
                        ") lies off the picture; the stage shows it at (" + points(cx) + ", " +
                        points(cy) + ")");
        }
        // The centre decides which half the area belongs to. An area centred at x 600 is cut to
        // the right half and stored around x 88.
        const double halfLeft = cx < kHalf ? 0 : kHalf;
        const Box inside = copies[0].intersect({halfLeft, 0, kHalf, kWindowHeight});
        // The two copies lie on the same spot of each half.
        areas_[i] = Box{inside.x - halfLeft, inside.y, inside.width, inside.height};
        // With an area of 64 x 64 centred at x 20, the left edge lies at -12, so 12 x 64 = 768
        // square points are lost.
        if (inside.area() < copies[0].area()) {
            const double off = copies[0].area() - inside.area();
            problem("outside-picture", data_, i, off,
                    points(off) + " square points of its area lie beyond its half of the " +
                        "picture, where a tap is in the other half or off the picture");
        }

        // Each frame shape is scored by the copy that the HUD covers more, and `by` must name the
        // element over that same copy. On a tie the left copy's element stays.
        const auto cover = g_.worstCover([&copies](const auto& shape, const auto** by) {
            const HudCover::Element* second = nullptr;
            const double left = shape.difference.coveredShare(copies[0], by);
            const double right = shape.difference.coveredShare(copies[1], &second);
            if (right > left) {
                *by = second;
            }
            return std::max(left, right);
        });
        if (cover.share >= kCoveredShare) {
            const double percent = std::round(cover.share * 100);
            problem("under-hud", data_, i, percent,
                    cover.where + " covers " + points(percent) + "% of its area");
        }

        if (halves_) {
            // The area was cut to its half and moved to half coordinates above, which is what
            // changedIn expects.
            const int changed = halves_->changedIn(*areas_[i]);
            if (changed < DifferenceStageCheck::kVisibleChange) {
                problem("no-visible-change", file_, i, changed,
                        "its halves differ clearly in " + std::to_string(changed) +
                            " pixels of its area at " + at(copies[0]) + "; a player needs " +
                            std::to_string(DifferenceStageCheck::kVisibleChange) +
                            " or more to see it");
            }
        }

        // The picture does not zoom.
        if (const auto small = fingertipShortfall(inside, kDifferenceMaxZoom)) {
            // Only the part inside the half counts: an area 64 wide centred at x 10 leaves 42
            // points to tap.
            problem("too-small", data_, i, small->smallest,
                    "its area on its half is " + small->what);
        }
    }

    // Each pair is reported once, under the lower number, and only that difference's areas are
    // marked. Areas that merely touch do not count.
    void checkOverlaps() {
        for (size_t i = 0; i < areas_.size(); ++i) {
            for (size_t j = i + 1; j < areas_.size(); ++j) {
                if (areas_[i] && areas_[j] && areas_[i]->overlaps(*areas_[j])) {
                    const Box both = areas_[i]->intersect(*areas_[j]);
                    problem("overlapping-areas", data_, i, both.area(),
                            "differences " + std::to_string(i + 1) + " and " +
                                std::to_string(j + 1) + ": their areas overlap by " +
                                pointsBy(both.width, both.height) +
                                " points, where a tap finds only the first");
                }
            }
        }
    }

    void checkStrays() {
        // The right and bottom edges are exclusive, so an area from x 10 with width 64 covers the
        // pixels 10 to 73.
        const auto covered = [this](int x, int y) {
            for (const auto& b : areas_) {
                if (b && x >= b->x && x < b->right() && y >= b->y && y < b->bottom()) {
                    return true;
                }
            }
            return false;
        };
        // Covered pixels are dropped before grouping. A change that sticks out of its area
        // therefore counts as a stray with its outer pixels alone, if enough of them are left.
        std::vector<HalfDifference::Region> strays =
            halves_->changes(g_.clueWidth, g_.clueHeight, covered);
        // Largest first, so that the strays listed one by one are the ones easiest to notice.
        std::sort(strays.begin(), strays.end(),
                  [](const auto& a, const auto& b) { return a.pixels > b.pixels; });
        for (size_t k = 0; k < strays.size(); ++k) {
            const Box& b = strays[k].box;
            // Every stray is kept for drawing, on both halves, even when it is not listed. With 8
            // strays, 16 boxes are added, 5 problems name a place and a sixth says "3 more".
            out_.strayChanges.push_back(b);
            out_.strayChanges.push_back({b.x + kHalf, b.y, b.width, b.height});
            if (k < kStraysListed) {
                problem("stray-change", file_, std::nullopt, strays[k].pixels,
                        "the halves differ in " + std::to_string(strays[k].pixels) + " pixels at " +
                            at(b) + " (" + pointsBy(b.width, b.height) +
                            " points of the left half) outside every area: a player who "
                            "finds it gets a wrong tap");
            }
        }
        if (strays.size() > kStraysListed) {
            problem("stray-change", file_, std::nullopt, double(strays.size() - kStraysListed),
                    "and " + std::to_string(strays.size() - kStraysListed) +
                        " more changes outside every area");
        }
    }

    const StageCheck& check_;
    const StageGeometry& g_;
    const std::string data_;
    const std::string file_;
    StageResult& out_;
    std::vector<std::optional<game::LevelPoints::Point>> targets_;
    std::optional<HalfDifference> halves_;
    // Each difference's area on its half, in half coordinates.
    std::vector<std::optional<Box>> areas_;
};

}  // namespace

StageResult DifferenceStageCheck::run(const StageCheck& check, int level) {
    StageResult out;
    out.level = level;
    out.stage = 2;
    Checker(check, level, out).run();
    return out;
}

}  // namespace levelkit
