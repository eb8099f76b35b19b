#include "tools/levelkit/DifferenceStageCheck.h"

#include <cmath>

#include "app/LevelNames.h"
#include "stages/TargetPlacement.h"
#include "tools/levelkit/HalfDifference.h"
#include "tools/levelkit/LevelData.h"
#include "tools/levelkit/PlayerFrames.h"

namespace levelkit {
namespace {

using game::LevelNames;

constexpr double kHalf = kWindowWidth / 2;
// The share of an area the HUD may cover before part of the difference is out of sight or
// out of reach.
constexpr double kCoveredShare = 0.01;
// Changed pixels this close belong to one change.
constexpr int kJoinGap = 3;
// Stray changes listed one by one; the rest are counted.
constexpr size_t kStraysListed = 5;

std::string at(const Box& b) {
    return "(" + points(b.centreX()) + ", " + points(b.centreY()) + ")";
}

}  // namespace

StageResult DifferenceStageCheck::run(const StageCheck& check, int level) {
    StageResult out;
    out.level = level;
    out.stage = 2;
    const std::string data = LevelNames::diffPointsFile(level);
    const std::string file = LevelNames::diffPictureFile(level);
    const auto problem = [&out](const std::string& name, const std::string& where,
                                std::optional<size_t> i, double number, std::string what) {
        out.problems.push_back(
            {name, where, i ? target("difference", *i) : "", number, std::move(what)});
        for (DrawnArea& a : out.areas) {
            if (i &&
                (a.label == std::to_string(*i + 1) || a.label == std::to_string(*i + 1) + "'")) {
                a.faulty = true;
            }
        }
    };

    const auto targets =
        LevelData::read(check.dir, data, LevelNames::slotOf(level), "difference", out.problems);

    std::string why;
    std::optional<Raster> picture = Raster::load(check.path(file), &why);
    std::optional<HalfDifference> halves;
    if (!picture) {
        problem("missing-file", file, std::nullopt, 0, "the picture is " + why);
    } else {
        out.picturePath = check.path(file);
        if (!why.empty()) {
            problem("missing-file", file, std::nullopt, 0, why);
        }
        if (picture->width() != int(kWindowWidth) || picture->height() != int(kWindowHeight)) {
            problem("wrong-size", file, std::nullopt, picture->width(),
                    "the picture is " + pointsBy(picture->width(), picture->height()) +
                        "; the stage shows two 512 x 768 halves side by side");
        } else {
            halves.emplace(*picture);
        }
    }

    const StageGeometry& g = *check.geometry;
    const engine::Size window{float(kWindowWidth), float(kWindowHeight)};
    std::vector<std::optional<Box>> areas(targets.size());  // copy 0, in window points
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i]) {
            continue;
        }
        const game::LevelPoints::Point raw = *targets[i];
        Box copies[2];
        for (int copy = 0; copy < 2; ++copy) {
            const engine::Vec2 c = game::TargetPlacement::difference(raw, copy, window);
            copies[copy] = Box::centred(c.x, kWindowHeight - c.y, g.clueWidth, g.clueHeight);
            out.areas.push_back({std::to_string(i + 1) + (copy ? "'" : ""), copies[copy], false});
        }
        areas[i] = copies[0];
        const double cx = copies[0].centreX(), cy = copies[0].centreY();
        if (cx != raw.x || cy != raw.y) {
            problem("moved-by-stage", data, i, std::hypot(cx - raw.x, cy - raw.y),
                    "its point (" + points(raw.x) + ", " + points(raw.y) +
                        ") lies off the picture; the stage shows it at (" + points(cx) + ", " +
                        points(cy) + ")");
        }
        const double halfLeft = cx < kHalf ? 0 : kHalf;
        const Box half{halfLeft, 0, kHalf, kWindowHeight};
        const Box inside = copies[0].intersect(half);
        if (inside.area() < copies[0].area()) {
            const double off = copies[0].area() - inside.area();
            problem("outside-picture", data, i, off,
                    points(off) + " square points of its area lie beyond its half of the " +
                        "picture, where a tap is in the other half or off the picture");
        }

        const auto cover = g.worstCover([&copies](const auto& shape, const auto** by) {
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
            problem("under-hud", data, i, percent,
                    cover.where + " covers " + points(percent) + "% of its area");
        }

        if (halves) {
            const Box inHalf{inside.x - halfLeft, inside.y, inside.width, inside.height};
            const int changed = halves->changedIn(inHalf);
            if (changed < kVisibleChange) {
                problem("no-visible-change", file, i, changed,
                        "its halves differ clearly in " + std::to_string(changed) +
                            " pixels of its area at " + at(copies[0]) + "; a player needs " +
                            std::to_string(kVisibleChange) + " or more to see it");
            }
        }

        // The picture does not zoom.
        if (const auto small = fingertipShortfall(inside, kDifferenceMaxZoom)) {
            problem("too-small", data, i, small->smallest,
                    "its area on its half is " + small->what);
        }
    }

    // Areas in half coordinates: a difference's two copies lie on the same spot of each half.
    std::vector<std::optional<Box>> inHalf(areas.size());
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i]) {
            Box b = *areas[i];
            b.x = std::fmod(b.x + kWindowWidth, kHalf);
            inHalf[i] = b;
        }
    }
    for (size_t i = 0; i < inHalf.size(); ++i) {
        for (size_t j = i + 1; j < inHalf.size(); ++j) {
            if (inHalf[i] && inHalf[j] && inHalf[i]->overlaps(*inHalf[j])) {
                const Box both = inHalf[i]->intersect(*inHalf[j]);
                problem("overlapping-areas", data, i, both.area(),
                        "differences " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                            ": their areas overlap by " + pointsBy(both.width, both.height) +
                            " points, where a tap finds only the first");
            }
        }
    }

    if (halves) {
        const auto covered = [&inHalf](int x, int y) {
            for (const auto& b : inHalf) {
                if (b && x >= b->x && x < b->right() && y >= b->y && y < b->bottom()) {
                    return true;
                }
            }
            return false;
        };
        std::vector<HalfDifference::Region> strays;
        for (const auto& r : halves->regions(kJoinGap, covered)) {
            if (r.pixels >= kStrayPixels) {
                strays.push_back(r);
            }
        }
        std::sort(strays.begin(), strays.end(),
                  [](const auto& a, const auto& b) { return a.pixels > b.pixels; });
        for (size_t k = 0; k < strays.size(); ++k) {
            const Box& b = strays[k].box;
            out.strayChanges.push_back(b);
            out.strayChanges.push_back({b.x + kHalf, b.y, b.width, b.height});
            if (k < kStraysListed) {
                problem("stray-change", file, std::nullopt, strays[k].pixels,
                        "the halves differ in " + std::to_string(strays[k].pixels) + " pixels at " +
                            at(b) + " (" + pointsBy(b.width, b.height) +
                            " points of the left half) outside every area: a player who "
                            "finds it gets a wrong tap");
            }
        }
        if (strays.size() > kStraysListed) {
            problem("stray-change", file, std::nullopt, double(strays.size() - kStraysListed),
                    "and " + std::to_string(strays.size() - kStraysListed) +
                        " more changes outside every area");
        }
    }
    return out;
}

}  // namespace levelkit
