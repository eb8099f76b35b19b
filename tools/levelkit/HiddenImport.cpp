/*
 * Builds a hidden-object level's files from a JSON list of a background and placed images, and can
 * remake the thumbnails of finished pictures. run() checks the input, cuts each object to its
 * visible pixels, pastes it into the picture and makes its list icon; only when all objects have
 * passed does it write the picture, thumbnail, atlas and data file. The pasted position and the
 * data point come from the same Cut, which keeps the atlas image exactly over its twin in the
 * picture. An object's place in the list gives its number in the atlas names and its place in the
 * data.
 */
#include "tools/levelkit/HiddenImport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/LevelNames.h"
#include "stages/LevelPoints.h"
#include "stages/TargetPlacement.h"
#include "tools/assetgen/AtlasPacker.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/HiddenLevelGenerator.h"
#include "tools/assetgen/LevelPointsFile.h"
#include "tools/levelkit/Box.h"
#include "tools/levelkit/LevelFolder.h"
#include "tools/levelkit/Raster.h"
#include "tools/levelkit/StageCheck.h"
#include "tools/levelkit/StageGeometry.h"

namespace levelkit {
namespace {

namespace fs = std::filesystem;
using assetgen::HiddenLevelGenerator;
using game::LevelNames;

// One object as the atlas holds it: its image cut to its opaque pixels, even-sized, so that its
// centre falls on a whole pixel of the picture, where the data point puts it.
struct Cut {
    // The width and height must be even, or the halves in x() and y() would drop half a pixel and
    // the sprite would sit beside its pasted twin.
    Raster sprite;
    int left = 0, top = 0;  // in the picture
    int x() const { return left + sprite.width() / 2; }
    int y() const { return top + sprite.height() / 2; }
};

// Cuts `image` to the pixels that are not fully transparent and works out where the cut lies when
// the whole image is centred on the given point. Returns nothing when no such pixel exists.
std::optional<Cut> cutOut(const Raster& image, int centreX, int centreY) {
    // The limits start inside out, so an image without a visible pixel leaves r and b at 0 and
    // fails the test below.
    int l = image.width(), t = image.height(), r = 0, b = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.alpha(x, y)) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x + 1);
                b = std::max(b, y + 1);
            }
        }
    }
    if (r <= l || b <= t) {
        return std::nullopt;
    }
    // Rounds odd sizes up: 7 becomes 8, and 8 stays 8. The extra column or row is taken at the
    // right or bottom, and lies beyond the image when the visible part ends at its edge.
    const int w = (r - l + 1) / 2 * 2, h = (b - t + 1) / 2 * 2;
    // For an image 101 wide placed at x 300 whose visible pixels run from column 20 to 26, left is
    // 300 - 50 + 20 = 270, the width is 8 and the data point's x is 274.
    return Cut{image.crop(l, t, w, h), centreX - image.width() / 2 + l,
               centreY - image.height() / 2 + t};
}

// The object's list icon: `image` scaled to fit the icon box, centred.
Raster iconOf(const Raster& image) {
    const int w = HiddenLevelGenerator::kIconWidth, h = HiddenLevelGenerator::kIconHeight;
    // The limit of 1 means that a small image keeps its size and is only centred; larger ones
    // shrink by the tighter of the two ratios, so their shape is kept.
    const double scale = std::min({double(w) / image.width(), double(h) / image.height(), 1.0});
    const auto source = image.toCanvas();
    assetgen::Canvas icon(w, h);
    icon.fill({0, 0, 0}, 0);
    cairo_t* cr = icon.cr();
    cairo_save(cr);
    // Cairo fixes a source to the coordinates in force when it is set, so the shift and the scale
    // must come before the source. The shift comes before the scale, as it is in icon pixels.
    cairo_translate(cr, (w - image.width() * scale) / 2, (h - image.height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source->surface(), 0, 0);
    // The filter belongs to the current source, so it can only be set after the source is.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    Raster out(w, h);
    out.pixels() = icon.rgba();
    return out;
}

bool writeThumbnail(const assetgen::Canvas& picture, int width, int height,
                    const std::string& path) {
    assetgen::Canvas thumbnail(width, height);
    HiddenLevelGenerator::renderThumbnail(picture, thumbnail);
    return thumbnail.saveJpeg(path, 90);
}

std::optional<Raster> loadImage(const fs::path& path, std::string* problem) {
    std::string why;
    auto image = Raster::load(path.string(), &why);
    if (!image) {
        *problem = path.string() + ": " + why;
    }
    return image;
}

}  // namespace

bool HiddenImport::run(const std::string& placesPath, int level, const std::string& outDir,
                       const std::string& artDir, std::vector<std::string>& notes,
                       std::string* problem) {
    nlohmann::json places;
    {
        // The inner block closes the file as soon as it is parsed.
        std::ifstream in(placesPath);
        // Parsing without exceptions: a missing file or broken JSON gives a discarded value, which
        // the next test turns into a message.
        places = nlohmann::json::parse(in, nullptr, false);
    }
    if (places.is_discarded() || !places.is_object() || !places.contains("background") ||
        !places["background"].is_string() || !places.contains("objects") ||
        !places["objects"].is_array()) {
        *problem =
            placesPath + ": not a places file (a JSON object with \"background\" and \"objects\")";
        return false;
    }
    // A level of 0 from the caller means "take it from the file"; any other value wins over the
    // file's. If neither gives one, 0 fails the range check below.
    if (!level && places.contains("level") && places["level"].is_number_integer()) {
        level = places["level"].get<int>();
    }
    if (level < 1 || level > LevelNames::kLastLevel) {
        *problem = placesPath + ": no level from 1 to " + std::to_string(LevelNames::kLastLevel) +
                   " (give \"level\" or --level)";
        return false;
    }
    // Image names are relative to the places file's folder, not to the working directory; an
    // absolute path is used as it is.
    const fs::path base = fs::path(placesPath).parent_path();
    auto background = loadImage(base / places["background"].get<std::string>(), problem);
    if (!background) {
        return false;
    }
    if (background->width() != int(kWindowWidth) || background->height() != int(kWindowHeight)) {
        *problem = "the background is " + points(background->width()) + " x " +
                   points(background->height()) + "; the stage shows 1024 x 768, a pixel a point";
        return false;
    }
    int thumbnailWidth = 0, thumbnailHeight = 0;
    if (!StageGeometry::measureThumbnail(artDir, thumbnailWidth, thumbnailHeight, problem)) {
        return false;
    }

    // Objects are pasted onto this canvas in list order, so a later object covers an earlier one
    // where they overlap.
    const auto picture = background->toCanvas();
    std::vector<Cut> cuts;
    std::vector<Raster> icons;
    size_t index = 0;
    for (const nlohmann::json& o : places["objects"]) {
        ++index;
        const std::string which = "object " + std::to_string(index);
        if (!o.is_object() || !o.contains("image") || !o["image"].is_string() || !o.contains("x") ||
            !o["x"].is_number() || !o.contains("y") || !o["y"].is_number()) {
            *problem = placesPath + ": " + which + " needs \"image\", \"x\" and \"y\"";
            return false;
        }
        auto image = loadImage(base / o["image"].get<std::string>(), problem);
        if (!image) {
            return false;
        }
        // Fractions are rounded to the nearest pixel, with halves going away from zero: 100.5
        // becomes 101.
        auto cut = cutOut(*image, int(std::lround(o["x"].get<double>())),
                          int(std::lround(o["y"].get<double>())));
        if (!cut) {
            *problem = o["image"].get<std::string>() + " is transparent all over";
            return false;
        }
        // Without an icon of its own, an object is listed with its whole image, including any
        // transparent margin that the sprite has lost.
        std::optional<Raster> icon = image;
        if (o.contains("icon") && o["icon"].is_string()) {
            icon = loadImage(base / o["icon"].get<std::string>(), problem);
            if (!icon) {
                return false;
            }
        }
        icons.push_back(iconOf(*icon));
        picture->paste(*cut->sprite.toCanvas(), cut->left, cut->top);
        // Asks the stage's own placement where the object would appear. A shift gives only a note,
        // and the data point is still written as placed.
        const engine::Vec2 shown = game::TargetPlacement::object(
            {cut->x(), cut->y()}, {float(kWindowWidth), float(kWindowHeight)});
        if (shown.x != cut->x() || kWindowHeight - shown.y != cut->y()) {
            notes.push_back(which + " at (" + points(cut->x()) + ", " + points(cut->y()) +
                            ") is too close to an edge: the stage keeps an object's centre 130 "
                            "points below the top and 150 above the bottom");
        }
        // The cut is moved from here, so this must stay after its last use.
        cuts.push_back(std::move(*cut));
    }

    // A failure to make the folder is not reported here; the writes below then fail and give the
    // message.
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // Keeps each canvas alive, at an address that does not change as the vector grows, until the
    // atlas has been written.
    std::vector<std::unique_ptr<assetgen::Canvas>> images;
    assetgen::AtlasPacker atlas;
    std::vector<std::pair<int, int>> data;
    int widest = HiddenLevelGenerator::kIconWidth;
    for (size_t i = 0; i < cuts.size(); ++i) {
        images.push_back(cuts[i].sprite.toCanvas());
        // The sprite and the icon of an object share its number, which is also its place in
        // `data`, counted from 1.
        atlas.add("mainobj" + std::to_string(i + 1) + ".png", *images.back());
        images.push_back(icons[i].toCanvas());
        atlas.add("disobj" + std::to_string(i + 1) + ".png", *images.back());
        data.emplace_back(cuts[i].x(), cuts[i].y());
        widest = std::max(widest, cuts[i].sprite.width());
    }
    int sheetWidth = 512;
    // The sheet must take the widest image plus 4 pixels: 508 still fits 512, while 509 needs 513
    // and doubles the sheet to 1024.
    while (sheetWidth < widest + 4) {
        sheetWidth *= 2;
    }
    const std::string pictureFile = outDir + "/" + LevelNames::pictureFile(level);
    const std::string dataFile = outDir + "/" + LevelNames::objectPointsFile(level);
    const std::string atlasBase = fs::path(LevelNames::atlasFile(level)).stem().string();
    // The first write that fails stops the rest, and files already written stay. The thumbnail is
    // made from the finished picture, so it shows the objects too.
    if (!picture->saveJpeg(pictureFile, 92) ||
        !writeThumbnail(*picture, thumbnailWidth, thumbnailHeight,
                        outDir + "/" + LevelNames::thumbnailFile(level)) ||
        !atlas.write(outDir, atlasBase, sheetWidth) ||
        !assetgen::LevelPointsFile::write(dataFile, LevelNames::slotOf(level), data)) {
        *problem = "cannot write the files into " + outDir;
        return false;
    }
    notes.push_back("wrote " + pictureFile + ", its thumbnail, " + LevelNames::atlasFile(level) +
                    " and " + dataFile + " with " + std::to_string(cuts.size()) + " objects");
    // Checked only after writing, so an unfinished places file still gives files to look at,
    // though the result is false.
    if (cuts.size() != game::LevelPoints::kPerStage) {
        *problem = "the places file has " + std::to_string(cuts.size()) +
                   " objects; the stage expects " + std::to_string(game::LevelPoints::kPerStage);
        return false;
    }
    return true;
}

// Remakes the thumbnails in `dir` for the levels from firstLevel to lastLevel, both included. The
// first picture that cannot be read or thumbnail that cannot be written ends the run, and those
// made before it stay.
bool HiddenImport::thumbnails(const std::string& dir, int firstLevel, int lastLevel,
                              const std::string& artDir, std::vector<std::string>& notes,
                              std::string* problem) {
    int width = 0, height = 0;
    if (!StageGeometry::measureThumbnail(artDir, width, height, problem)) {
        return false;
    }
    int made = 0;
    for (const int level : LevelFolder::scan(dir).hidden) {
        const fs::path picturePath = fs::path(dir) / LevelNames::pictureFile(level);
        // A level can be in the scan without its picture; it is passed over and not counted.
        if (level < firstLevel || level > lastLevel || !fs::exists(picturePath)) {
            continue;
        }
        auto picture = loadImage(picturePath, problem);
        if (!picture) {
            return false;
        }
        const std::string path = (fs::path(dir) / LevelNames::thumbnailFile(level)).string();
        if (!writeThumbnail(*picture->toCanvas(), width, height, path)) {
            *problem = "cannot write " + path;
            return false;
        }
        ++made;
    }
    notes.push_back("made " + std::to_string(made) + " thumbnails of " + std::to_string(width) +
                    " x " + std::to_string(height) + " in " + dir);
    return true;
}

}  // namespace levelkit
