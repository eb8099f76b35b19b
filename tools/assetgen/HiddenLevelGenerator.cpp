/*
 * Builds a hidden-object level from a seed and a level number. layout makes the choices of what
 * lies where, and the render functions only draw what it decided, so the picture, the sprites and
 * the points file agree. write runs the whole chain for one level: layout, picture, thumbnail,
 * atlas, points. addHiddenLevelJobs queues one such call for each level in the requested range.
 */
#include "tools/assetgen/HiddenLevelGenerator.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "app/LevelNames.h"
#include "tools/assetgen/AtlasPacker.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/LevelPointsFile.h"
#include "tools/assetgen/Rng.h"
#include "tools/assetgen/SceneryPainter.h"

namespace assetgen {
namespace {

constexpr int kDecoyCount = 190;
// Also the scale on which the size limit falls during placement, so a new value changes the sizes
// drawn after a first failed try.
constexpr int kPlacementTries = 4000;

// Level 7 gives "hidden-level-7" for the layout and "hidden-scenery-7" for the background. They
// seed separate generators, so extra draws in one do not shift the other.
std::string stream(const char* what, int level) {
    return std::string(what) + std::to_string(level);
}

}  // namespace

HiddenLevelLayout HiddenLevelGenerator::layout(uint32_t seed, int level) {
    HiddenLevelLayout out;
    out.seed = seed;
    out.level = level;
    out.chapter = game::LevelNames::chapterOf(level);
    out.slot = game::LevelNames::slotOf(level);
    // The order of draws from this generator is part of the result: adding, dropping or moving a
    // call changes what later calls return, and so the level a seed gives.
    Rng rng(seed, stream("hidden-level-", level));
    const Theme& theme = SceneryPainter::themeForChapter(out.chapter);

    // A shuffled list of distinct kinds: the first kTargetCount become targets, so no two targets
    // share a kind, and the rest are left for decoys. The library must therefore hold more than
    // kTargetCount kinds.
    std::vector<int> kinds(size_t(ObjectLibrary::kindCount()));
    std::iota(kinds.begin(), kinds.end(), 0);
    std::shuffle(kinds.begin(), kinds.end(), rng.engine());

    std::vector<PixelRect> taken;
    for (int i = 0; i < kTargetCount; ++i) {
        PlacedObject o;
        o.kind = kinds[size_t(i)];
        o.style = SceneryPainter::clutterStyle(theme, rng);
        // The outline, turn and mirroring have to be settled before placement starts, because the
        // footprint tested below depends on them. The turn stays within about 29 degrees either
        // way, while decoys may turn full circle.
        o.style.outlineWidth = 2.0;
        o.style.rotation = rng.uniform(-0.5, 0.5);
        o.style.mirrored = rng.chance(0.5);
        // Targets crowd out one another in a full band; later tries accept smaller sizes.
        for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
            const double shrink = double(attempt) / kPlacementTries;
            // The upper limit falls from 84 towards 64: the first try draws from 56 to 84, try
            // 2000 (shrink 0.5) from 56 to 74.
            o.size = rng.uniform(56, 84 - 20 * shrink);
            // The inset only keeps centres off the rim of the area; contains below decides whether
            // the whole image fits.
            o.x = rng.integer(kTargetArea.x + 30, kTargetArea.right() - 30);
            o.y = rng.integer(kTargetArea.y + 30, kTargetArea.bottom() - 30);
            const PixelRect box = ObjectLibrary::footprint(o);
            const bool clear = std::none_of(taken.begin(), taken.end(), [&](const PixelRect& t) {
                return t.near(box, kTargetGap);
            });
            if (kTargetArea.contains(box) && clear) {
                taken.push_back(box);
                break;
            }
        }
        out.targets.push_back(o);
    }

    // Decoys come from the kinds not searched for, so that no decoy can pass for a target.
    const std::vector<int> decoyKinds(kinds.begin() + kTargetCount, kinds.end());
    for (int i = 0; i < kDecoyCount; ++i) {
        PlacedObject o;
        o.kind = decoyKinds[size_t(rng.integer(0, int(decoyKinds.size()) - 1))];
        o.style = SceneryPainter::clutterStyle(theme, rng);
        o.style.rotation = rng.uniform(-3.14159, 3.14159);
        o.style.mirrored = rng.chance(0.5);
        o.size = rng.uniform(30, 120);
        // Centres may lie up to 20 pixels outside the picture, so the clutter runs on across its
        // edges.
        o.x = rng.integer(-20, kWidth + 20);
        o.y = rng.integer(-20, kHeight + 20);
        out.decoys.push_back(o);
    }
    // Big pieces first, so that the small ones lie half over them as in a real heap.
    std::stable_sort(out.decoys.begin(), out.decoys.end(),
                     [](const PlacedObject& a, const PlacedObject& b) { return a.size > b.size; });
    return out;
}

// Paints from back to front: scenery, decoys, then targets, so that no decoy covers a target. The
// scenery generator is seeded from the layout, which makes the picture repeatable from the layout
// alone.
void HiddenLevelGenerator::renderPicture(const HiddenLevelLayout& layout, Canvas& picture) {
    cairo_t* cr = picture.cr();
    Rng scenery(layout.seed, stream("hidden-scenery-", layout.level));
    SceneryPainter::paintBackground(cr, layout.chapter, picture.width(), picture.height(), scenery);
    for (const PlacedObject& o : layout.decoys) {
        ObjectLibrary::draw(cr, o);
    }
    // Pasting the very images the atlas holds keeps picture and sprites identical.
    for (const PlacedObject& o : layout.targets) {
        const PixelRect box = ObjectLibrary::footprint(o);
        Canvas image(box.width, box.height);
        renderTarget(o, image);
        picture.paste(image, box.x, box.y);
    }
}

// The image must have exactly the footprint's size, as the drawing is shifted by the footprint's
// corner. A target at (300, 200) with a 60 x 80 box has its corner at (270, 160) and is drawn at
// (30, 40), the middle of the image.
void HiddenLevelGenerator::renderTarget(const PlacedObject& target, Canvas& image) {
    const PixelRect box = ObjectLibrary::footprint(target);
    image.fill({0, 0, 0}, 0.0);
    PlacedObject moved = target;
    moved.x -= box.x;
    moved.y -= box.y;
    ObjectLibrary::draw(image.cr(), moved);
}

// Shows the target in a standard pose, unturned and unmirrored, whatever its pose in the picture.
// On an 80 x 60 icon it is centred on (40, 30) with size 60 * 0.92 = 55.2.
void HiddenLevelGenerator::renderIcon(const PlacedObject& target, Canvas& icon) {
    icon.fill({0, 0, 0}, 0.0);
    PlacedObject upright = target;
    upright.x = icon.width() / 2;
    upright.y = icon.height() / 2;
    upright.size = std::min(icon.width(), icon.height()) * 0.92;
    upright.style.rotation = 0;
    upright.style.mirrored = false;
    upright.style.outlineWidth = 2.2;
    upright.style.ink = shade(target.style.ink, -0.4);
    // Pale objects would fade into the light slot box.
    if (luma(upright.style.fill) > 0.7) {
        upright.style.fill = shade(upright.style.fill, -0.25);
    }
    ObjectLibrary::draw(icon.cr(), upright);
}

void HiddenLevelGenerator::renderThumbnail(const Canvas& picture, Canvas& thumbnail) {
    cairo_t* cr = thumbnail.cr();
    cairo_save(cr);
    // The axes scale separately, 340/1024 (about 0.33) and 210/768 (about 0.27), so the whole
    // picture fills the thumbnail without cropping.
    cairo_scale(cr, double(thumbnail.width()) / picture.width(),
                double(thumbnail.height()) / picture.height());
    // Cairo ties a source to the transform in force when it is set, so this must follow the
    // scaling. It also makes a new pattern, so the filter can only be set afterwards.
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    // Cairo's best filter weighs in every pixel a thumbnail pixel covers; its good filter skips
    // some when it shrinks three times or more.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool HiddenLevelGenerator::write(const std::string& outDir, uint32_t seed, int level) {
    const HiddenLevelLayout l = layout(seed, level);
    const std::string prefix = std::to_string(l.chapter) + "_" + std::to_string(l.slot);

    Canvas picture(kWidth, kHeight);
    renderPicture(l, picture);
    Canvas thumbnail(kThumbnailWidth, kThumbnailHeight);
    renderThumbnail(picture, thumbnail);
    // A failed picture or thumbnail ends the job before the atlas is built.
    if (!picture.saveJpeg(outDir + "/" + game::LevelNames::pictureFile(level), 90) ||
        !thumbnail.saveJpeg(outDir + "/" + game::LevelNames::thumbnailFile(level), 90)) {
        return false;
    }

    // Each canvas sits behind its own pointer, so its address stays put while the vector grows,
    // and it lives until atlas.write has run.
    std::vector<std::unique_ptr<Canvas>> images;
    AtlasPacker atlas;
    std::vector<std::pair<int, int>> points;
    for (size_t i = 0; i < l.targets.size(); ++i) {
        const PlacedObject& t = l.targets[i];
        const PixelRect box = ObjectLibrary::footprint(t);
        images.push_back(std::make_unique<Canvas>(box.width, box.height));
        renderTarget(t, *images.back());
        // Names count from 1, and target i gives mainobj, disobj and point number i + 1, so the
        // three stay matched by position.
        atlas.add("mainobj" + std::to_string(i + 1) + ".png", *images.back());
        images.push_back(std::make_unique<Canvas>(kIconWidth, kIconHeight));
        renderIcon(t, *images.back());
        atlas.add("disobj" + std::to_string(i + 1) + ".png", *images.back());
        points.emplace_back(t.x, t.y);
    }
    return atlas.write(outDir, prefix + "_default") &&
           LevelPointsFile::write(outDir + "/" + game::LevelNames::objectPointsFile(level), l.slot,
                                  points);
}

// Both ends of the range are included, and a first level above the last adds no jobs.
void addHiddenLevelJobs(JobList& jobs, const GeneratorOptions& options) {
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        jobs.push_back({"hidden-object level " + std::to_string(level), [options, level] {
                            return HiddenLevelGenerator::write(options.outDir, options.seed, level);
                        }});
    }
}

}  // namespace assetgen
