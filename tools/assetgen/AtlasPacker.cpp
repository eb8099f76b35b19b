/*
 * Lays images out on one sheet and writes the sheet with a plist that tells where each image lies.
 * Images are first gathered with add, which stores only pointers to them. write then runs the
 * whole path: pack chooses the places and the sheet's height, the images are pasted there, and
 * plist describes the same rectangles.
 */
#include "tools/assetgen/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace assetgen {
namespace {

constexpr int kPadding = 2;

std::string pair(int a, int b) {
    return "{" + std::to_string(a) + "," + std::to_string(b) + "}";
}

}  // namespace

void AtlasPacker::add(std::string name, const Canvas& image) {
    entries_.push_back({std::move(name), &image});
}

std::vector<AtlasFrame> AtlasPacker::pack(int sheetWidth, int& sheetHeight) const {
    // Indices are sorted instead of the entries, so that frames[i] still belongs to entries_[i];
    // write relies on this when it pastes.
    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps images of equal height in the order they were added, so the same input
    // always gives the same sheet.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return entries_[a].image->height() > entries_[b].image->height();
    });
    std::vector<AtlasFrame> frames(entries_.size());
    int x = kPadding, y = kPadding, shelf = 0;
    for (const size_t i : order) {
        const Canvas& image = *entries_[i].image;
        // Starts a new shelf when the image and its right margin do not fit. With a width of 512
        // and images 200 wide, x goes 2, 204, 406; the third would need 608 and so drops to the
        // next shelf.
        if (x + image.width() + kPadding > sheetWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        frames[i] = {entries_[i].name, {x, y, image.width(), image.height()}};
        x += image.width() + kPadding;
        shelf = std::max(shelf, image.height());
    }
    // Doubles from 64 until the last shelf and its margin fit: y = 2 and a shelf of 100 need 104,
    // so the sheet becomes 128 high.
    sheetHeight = 64;
    while (sheetHeight < y + shelf + kPadding) {
        sheetHeight *= 2;
    }
    return frames;
}

PlistNode AtlasPacker::plist(const std::vector<AtlasFrame>& frames, const std::string& textureName,
                             int sheetWidth, int sheetHeight) {
    PlistNode entries = PlistNode::dict();
    for (const AtlasFrame& f : frames) {
        const PixelRect& r = f.rect;
        entries.set(f.name,
                    PlistNode::dict()
                        .set("frame", "{" + pair(r.x, r.y) + "," + pair(r.width, r.height) + "}")
                        .set("offset", "{0,0}")
                        .set("rotated", false)
                        .set("sourceColorRect", "{{0,0}," + pair(r.width, r.height) + "}")
                        .set("sourceSize", pair(r.width, r.height)));
    }
    return PlistNode::dict()
        .set("frames", entries)
        .set("metadata", PlistNode::dict()
                             .set("format", 2)
                             .set("realTextureFileName", textureName)
                             .set("size", pair(sheetWidth, sheetHeight))
                             .set("textureFileName", textureName));
}

bool AtlasPacker::write(const std::string& outDir, const std::string& baseName,
                        int sheetWidth) const {
    int sheetHeight = 0;
    const std::vector<AtlasFrame> frames = pack(sheetWidth, sheetHeight);
    Canvas sheet(sheetWidth, sheetHeight);
    sheet.fill({0, 0, 0}, 0.0);
    for (size_t i = 0; i < frames.size(); ++i) {
        sheet.paste(*entries_[i].image, frames[i].rect.x, frames[i].rect.y);
    }
    const std::string texture = baseName + ".png";
    // If the sheet cannot be saved, no plist is written that would point to it.
    if (!sheet.savePng(outDir + "/" + texture)) {
        return false;
    }
    return PlistWriter::write(outDir + "/" + baseName + ".plist",
                              plist(frames, texture, sheetWidth, sheetHeight));
}

}  // namespace assetgen
