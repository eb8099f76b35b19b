/*
 * Builds a find-the-differences picture and its list of points from a seed and a level number. The
 * layout step places shared scenery first, then picks spots and tries random changes at each,
 * measuring them against the painted scenery until one shows well enough. Rendering repeats that
 * scenery in both halves and adds each spot's left or right version on top. Writing joins the
 * halves side by side and saves the points in the coordinates of the joined picture. Random draws
 * come from streams keyed by seed and level, so the order of the draws is part of the result.
 */
#include "tools/assetgen/DifferenceLevelGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/LevelNames.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/LevelPointsFile.h"
#include "tools/assetgen/Rng.h"
#include "tools/assetgen/SceneryPainter.h"

namespace assetgen {
namespace {

constexpr int kSceneryCount = 16;
constexpr int kSmallDecoys = 8;
// Added to the hit area when points are spaced: 64 + 12 = 76 pixels.
constexpr int kSpotGap = 12;
// A change must alter the lightness of this many pixels to count as visible.
constexpr int kMinChangedPixels = 110;
constexpr int kSpotTries = 60;

// Joins a purpose and a level into a stream name, such as "difference-level-7", so layout and
// backdrop draw from separately named streams.
std::string stream(const char* what, int level) {
    return std::string(what) + std::to_string(level);
}

// The square a change may touch: 48 pixels wide, starting 24 left of and above the point.
PixelRect changeBox(int x, int y) {
    const int half = DifferenceLevelGenerator::kChangeBox / 2;
    return {x - half, y - half, DifferenceLevelGenerator::kChangeBox,
            DifferenceLevelGenerator::kChangeBox};
}

// An absent object counts as fitting, so a Missing spot is judged by its one remaining object.
bool fits(const std::optional<PlacedObject>& o, const PixelRect& box) {
    return !o || box.contains(ObjectLibrary::footprint(*o));
}

// A fill whose lightness differs clearly from `c`, so the change shows without colour vision.
Rgb lightnessSwap(Rgb c) {
    return luma(c) > 0.45 ? shade(c, -0.6) : shade(c, 0.65);
}

// Makes one random change around (hx, hy). Both versions start as copies of one object and then
// differ only in what the change calls for. The result may still reach outside the change box;
// shrinkToBox handles that afterwards.
DifferenceSpot makeSpot(Rng& rng, const Theme& theme, int hx, int hy) {
    // Missing is listed twice, so it takes two of the six places in the draw.
    static constexpr std::array kChanges{Change::Missing, Change::Missing, Change::Recoloured,
                                         Change::Resized, Change::Moved,   Change::Flipped};
    DifferenceSpot spot;
    spot.change = kChanges[size_t(rng.integer(0, int(kChanges.size()) - 1))];
    PlacedObject base;
    base.x = hx;
    base.y = hy;
    base.style = SceneryPainter::clutterStyle(theme, rng);
    base.style.outlineWidth = 2.0;
    base.style.rotation = rng.uniform(-0.3, 0.3);
    do {
        // A symmetric object would look the same mirrored, so a Flipped spot draws again until the
        // kind is asymmetric. This needs at least one such kind in the library.
        base.kind = rng.integer(0, ObjectLibrary::kindCount() - 1);
    } while (spot.change == Change::Flipped && !ObjectLibrary::asymmetric(base.kind));
    base.size = 48;
    // Copied only after kind, style and size are set; anything set on base later must be set on
    // other too, as the Moved case does.
    PlacedObject other = base;
    switch (spot.change) {
        case Change::Missing:
            break;
        case Change::Recoloured:
            other.style.fill = lightnessSwap(base.style.fill);
            break;
        case Change::Resized:
            other.size = base.size * 0.55;
            break;
        case Change::Moved: {
            // The versions sit 6 pixels either side of the point on one axis, 12 apart, and are
            // smaller to leave room for the shift within the box.
            base.size = other.size = 36;
            const bool horizontal = rng.chance(0.5);
            (horizontal ? base.x : base.y) -= 6;
            (horizontal ? other.x : other.y) += 6;
            break;
        }
        case Change::Flipped:
            other.style.mirrored = !base.style.mirrored;
            break;
    }
    // Picks which half gets the unchanged object, so the altered version is not tied to one side.
    const bool baseOnLeft = rng.chance(0.5);
    spot.left = base;
    spot.right = other;
    if (!baseOnLeft) {
        std::swap(spot.left, spot.right);
    }
    // Removes the altered copy, which after the possible swap is on the right only if base stayed
    // on the left.
    if (spot.change == Change::Missing) {
        (baseOnLeft ? spot.right : spot.left).reset();
    }
    return spot;
}

// Shrinks both versions by the same factor, 48 to 44.16 to 40.6 and so on, until both fit. Equal
// steps keep the size ratio that makes a Resized spot a difference.
void shrinkToBox(DifferenceSpot& spot, int hx, int hy) {
    const PixelRect box = changeBox(hx, hy);
    while (!(fits(spot.left, box) && fits(spot.right, box))) {
        for (auto* o : {&spot.left, &spot.right}) {
            if (*o) {
                (*o)->size *= 0.92;
            }
        }
    }
}

void paintScenery(const DifferenceLevelLayout& layout, cairo_t* cr) {
    // The same stream for both halves paints the same backdrop twice.
    Rng scenery(layout.seed, stream("difference-scenery-", layout.level));
    SceneryPainter::paintBackground(cr, layout.chapter, DifferenceLevelGenerator::kHalfWidth,
                                    DifferenceLevelGenerator::kHeight, scenery);
    for (const PlacedObject& o : layout.scenery) {
        ObjectLibrary::draw(cr, o);
    }
}

// How many pixels around (hx, hy) change clearly in lightness between the two versions,
// drawn over the scene they will sit on.
int visibleChange(const Canvas& scene, const DifferenceSpot& spot, int hx, int hy) {
    const int side = DifferenceLevelGenerator::kChangeBox;
    std::array<std::vector<uint8_t>, 2> patches;
    for (size_t v = 0; v < 2; ++v) {
        Canvas patch(side, side);
        // Shifts the scene so that (hx, hy) lands on the patch centre: for hx = 200 the offset is
        // 24 - 200 = -176. The object below is moved by the same amount.
        patch.paste(scene, side / 2 - hx, side / 2 - hy);
        if (const auto& o = v == 0 ? spot.left : spot.right) {
            PlacedObject moved = *o;
            moved.x += side / 2 - hx;
            moved.y += side / 2 - hy;
            ObjectLibrary::draw(patch.cr(), moved);
        }
        patches[v] = patch.rgba();
    }
    int changed = 0;
    for (size_t i = 0; i < patches[0].size(); i += 4) {
        const auto l = [&](const std::vector<uint8_t>& p) {
            return luma(Rgb{p[i] / 255.0, p[i + 1] / 255.0, p[i + 2] / 255.0});
        };
        // The comparison adds 1 for each pixel whose lightness differs by at least 0.2, so a
        // change in hue alone does not count.
        changed += std::abs(l(patches[0]) - l(patches[1])) >= 0.2;
    }
    return changed;
}

}  // namespace

// Decides everything random about the level apart from the backdrop. Adding, removing or
// reordering a draw from rng shifts all later ones, so existing seeds would give different levels.
DifferenceLevelLayout DifferenceLevelGenerator::layout(uint32_t seed, int level) {
    DifferenceLevelLayout out;
    out.seed = seed;
    out.level = level;
    out.chapter = game::LevelNames::chapterOf(level);
    out.slot = game::LevelNames::slotOf(level);
    Rng rng(seed, stream("difference-level-", level));
    const Theme& theme = SceneryPainter::themeForChapter(out.chapter);

    for (int i = 0; i < kSceneryCount; ++i) {
        PlacedObject o;
        o.kind = rng.integer(0, ObjectLibrary::kindCount() - 1);
        o.style = SceneryPainter::clutterStyle(theme, rng);
        o.style.outlineWidth = 2.5;
        o.style.rotation = rng.uniform(-0.6, 0.6);
        o.size = rng.uniform(70, 140);
        o.x = rng.integer(20, kHalfWidth - 20);
        o.y = rng.integer(60, kHeight - 60);
        out.scenery.push_back(o);
    }
    // Larger pieces come first and are painted behind smaller ones. A stable sort keeps equal
    // sizes in the order drawn, so the result is repeatable.
    std::stable_sort(out.scenery.begin(), out.scenery.end(),
                     [](const PlacedObject& a, const PlacedObject& b) { return a.size > b.size; });
    // Small pieces that stay the same, so that not every small thing is a difference.
    for (int i = 0; i < kSmallDecoys; ++i) {
        PlacedObject o;
        o.kind = rng.integer(0, ObjectLibrary::kindCount() - 1);
        o.style = SceneryPainter::clutterStyle(theme, rng);
        o.style.outlineWidth = 2.0;
        o.style.rotation = rng.uniform(-0.3, 0.3);
        o.size = rng.uniform(30, 40);
        o.x = rng.integer(30, kHalfWidth - 30);
        o.y = rng.integer(120, kHeight - 200);
        // Appended after the sort, so these pieces are painted over the large ones.
        out.scenery.push_back(o);
    }

    // The finished scenery is needed before any spot is chosen, because candidates are measured
    // against it.
    Canvas scene(kHalfWidth, kHeight);
    paintScenery(out, scene.cr());
    std::vector<std::pair<int, int>> centres;
    const int apart = kHitArea + kSpotGap;
    while (int(out.spots.size()) < kSpotCount) {
        const int hx = rng.integer(kSpotArea.x, kSpotArea.right());
        const int hy = rng.integer(kSpotArea.y, kSpotArea.bottom());
        const bool clear = std::none_of(centres.begin(), centres.end(), [&](const auto& c) {
            // Points clash only when close on both axes: (100, 200) and (176, 200) are 76 apart in
            // x, which is enough even at the same height.
            return std::abs(c.first - hx) < apart && std::abs(c.second - hy) < apart;
        });
        if (!clear) {
            continue;
        }
        // Kept in half coordinates, since spot.x may be moved into the right half and could not be
        // compared directly.
        centres.emplace_back(hx, hy);
        // Some kinds barely change when flipped, some colours vanish into the scene: try
        // again until the change shows, keeping the clearest one.
        DifferenceSpot spot;
        // Below any possible count, so the first candidate is always taken and the spot is filled
        // even if no try reaches the minimum.
        int best = -1;
        for (int attempt = 0; attempt < kSpotTries && best < kMinChangedPixels; ++attempt) {
            DifferenceSpot candidate = makeSpot(rng, theme, hx, hy);
            shrinkToBox(candidate, hx, hy);
            const int changed = visibleChange(scene, candidate, hx, hy);
            if (changed > best) {
                best = changed;
                spot = candidate;
            }
        }
        // The stored point may lie in either half: hx = 100 becomes 100 or 612. The objects
        // themselves stay in half coordinates.
        spot.x = rng.chance(0.5) ? hx : hx + kHalfWidth;
        spot.y = hy;
        out.spots.push_back(spot);
    }
    return out;
}

// Both canvases are expected to be kHalfWidth x kHeight. Spots go on after all the scenery, so no
// scenery covers a difference.
void DifferenceLevelGenerator::renderHalves(const DifferenceLevelLayout& layout, Canvas& left,
                                            Canvas& right) {
    for (const bool isLeft : {true, false}) {
        Canvas& half = isLeft ? left : right;
        cairo_t* cr = half.cr();
        paintScenery(layout, cr);
        for (const DifferenceSpot& s : layout.spots) {
            if (const auto& o = isLeft ? s.left : s.right) {
                ObjectLibrary::draw(cr, *o);
            }
        }
    }
}

bool DifferenceLevelGenerator::write(const std::string& outDir, uint32_t seed, int level) {
    const DifferenceLevelLayout l = layout(seed, level);
    Canvas left(kHalfWidth, kHeight), right(kHalfWidth, kHeight);
    renderHalves(l, left, right);
    Canvas picture(2 * kHalfWidth, kHeight);
    picture.paste(left, 0, 0);
    picture.paste(right, kHalfWidth, 0);
    std::vector<std::pair<int, int>> points;
    for (const DifferenceSpot& s : l.spots) {
        points.emplace_back(s.x, s.y);
    }
    // If the picture cannot be saved, the points file is not written.
    return picture.saveJpeg(outDir + "/" + game::LevelNames::diffPictureFile(level), 90) &&
           LevelPointsFile::write(outDir + "/" + game::LevelNames::diffPointsFile(level), l.slot,
                                  points);
}

void addDifferenceLevelJobs(JobList& jobs, const GeneratorOptions& options) {
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        // Captures the options and level by value, so the job can run after this function has
        // returned.
        jobs.push_back({"difference level " + std::to_string(level), [options, level] {
                            return DifferenceLevelGenerator::write(options.outDir, options.seed,
                                                                   level);
                        }});
    }
}

}  // namespace assetgen
