#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ObjectLibrary.h"
#include "tools/assetgen/PlistWriter.h"

namespace assetgen {

struct AtlasFrame {
    std::string name;
    PixelRect rect;  // where the image lies in the sheet
};

// Packs named images into one sheet and writes it as a TexturePacker atlas (format 2): the
// sheet as "<name>.png" next to "<name>.plist", every frame untrimmed and unrotated.
class AtlasPacker {
  public:
    // The packer keeps a reference: the canvas must outlive the packer.
    void add(std::string name, const Canvas& image);

    // Shelf packing, tallest images first, 2 pixels apart, in a sheet `sheetWidth` wide whose
    // height is the next power of two that holds them all.
    std::vector<AtlasFrame> pack(int sheetWidth, int& sheetHeight) const;
    // Writes "<outDir>/<baseName>.png" and "<outDir>/<baseName>.plist".
    bool write(const std::string& outDir, const std::string& baseName, int sheetWidth = 512) const;

    static PlistNode plist(const std::vector<AtlasFrame>& frames, const std::string& textureName,
                           int sheetWidth, int sheetHeight);

  private:
    struct Entry {
        std::string name;
        const Canvas* image;
    };
    std::vector<Entry> entries_;
};

}  // namespace assetgen
