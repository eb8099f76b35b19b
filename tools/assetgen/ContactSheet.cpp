/*
 * Gathers image files from one directory into a single PNG of labelled cells, eight to a row.
 * Files are loaded through SDL_image, turned into Cairo surfaces, and held in a list until each is
 * scaled into its cell, painted and released. The number of loaded images sets the sheet height,
 * so loading finishes before the canvas is made. Names that are not images, do not exist or fail
 * to load drop out and leave no gap.
 */
#include "tools/assetgen/ContactSheet.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FlatPainter.h"
#include "tools/assetgen/Generators.h"

namespace assetgen {
namespace {

// Eight 240-pixel columns make the sheet 1920 wide. Of each 210-pixel cell height, the image band
// takes 180 and the label the remaining 30.
constexpr int kColumns = 8;
constexpr int kCellWidth = 240;
constexpr int kCellHeight = 210;
constexpr int kImageHeight = 180;
constexpr int kPad = 8;

// The comparison is case-sensitive, so "a.PNG" is not accepted.
bool isImage(const std::string& name) {
    const auto ext = std::filesystem::path(name).extension();
    return ext == ".png" || ext == ".jpg";
}

// The image as a premultiplied Cairo surface, or null when it cannot be read.
cairo_surface_t* loadSurface(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return nullptr;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which the byte
    // indexing below relies on.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    // Freed before the conversion is checked, so the failure path does not leak it.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return nullptr;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rgba->w, rgba->h);
    unsigned char* dst = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        auto* row = reinterpret_cast<uint32_t*>(dst + y * stride);
        for (int x = 0; x < rgba->w; ++x) {
            const uint32_t a = src[4 * x + 3];
            // Cairo expects colour already multiplied by alpha: 200 at alpha 128 becomes 200 * 128
            // / 255 = 100.
            const uint32_t r = src[4 * x] * a / 255;
            const uint32_t g = src[4 * x + 1] * a / 255;
            const uint32_t b = src[4 * x + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were written behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    return s;
}

// Tiles are 12 pixels, cut at the right and bottom edges: a width of 30 gives 12, 12 and 6, so
// nothing shows outside the image.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 12 < h; ++j) {
        for (int i = 0; i * 12 < w; ++i) {
            const double v = (i + j) % 2 ? 0.80 : 0.92;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x + i * 12, y + j * 12, std::min(12.0, w - i * 12),
                            std::min(12.0, h - j * 12));
            cairo_fill(cr);
        }
    }
}

}  // namespace

bool ContactSheet::write(const std::string& dir, const std::vector<std::string>& names,
                         const std::string& outPath) {
    std::vector<std::pair<std::string, cairo_surface_t*>> images;
    for (const std::string& name : names) {
        if (!isImage(name) || !std::filesystem::exists(dir + "/" + name)) {
            continue;
        }
        if (cairo_surface_t* s = loadSurface(dir + "/" + name)) {
            images.emplace_back(name, s);
        }
    }
    // Rounds up: 9 images give 16 / 8 = 2 rows. With no images the maximum keeps one empty row, so
    // the canvas never has zero height.
    const int rows = std::max(1, (int(images.size()) + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kCellWidth, rows * kCellHeight);
    sheet.fill({0.30, 0.31, 0.36});
    cairo_t* cr = sheet.cr();
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& [name, surface] = images[i];
        const double cellX = double(i % kColumns) * kCellWidth;
        const double cellY = double(i / kColumns) * kCellHeight;
        const double w = cairo_image_surface_get_width(surface);
        const double h = cairo_image_surface_get_height(surface);
        // Fits the image into 224 x 172 and never enlarges it. A 512 x 768 picture gets min(1,
        // 0.4375, 0.224) = 0.224.
        const double scale =
            std::min({1.0, (kCellWidth - 2 * kPad) / w, (kImageHeight - kPad) / h});
        const double x = cellX + (kCellWidth - w * scale) / 2;
        const double y = cellY + kPad + (kImageHeight - kPad - h * scale) / 2;
        checkerboard(cr, x, y, w * scale, h * scale);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // The list owns this surface, and this is its last use; the restore above has already
        // dropped it as the source.
        cairo_surface_destroy(surface);
        FlatPainter::text(cr, name + "  " + std::to_string(int(w)) + "x" + std::to_string(int(h)),
                          cellX + kCellWidth / 2.0, cellY + kImageHeight + 14, 12, palette::kWhite,
                          kCellWidth - 8);
    }
    return sheet.savePng(outPath);
}

bool writeContactSheet(const GeneratorOptions& options) {
    std::vector<std::string> names = AssetCatalog::menuAssetNames();
    for (int chapter = 1; chapter <= AssetCatalog::kChapterCount; ++chapter) {
        names.push_back(std::to_string(chapter) + "_1.jpg");
    }
    return ContactSheet::write(options.outDir, names, options.outDir + "/contact_sheet.png");
}

}  // namespace assetgen
