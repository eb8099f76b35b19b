#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

namespace assetgen {
class Canvas;
}

namespace levelkit {

// An image in memory as straight (not premultiplied) RGBA rows, top row first.
class Raster {
  public:
    Raster() = default;
    Raster(int width, int height);  // transparent black

    // Decoded by the engine's own decoders, as the game decodes it; nullopt with the reason in
    // `problem` when the file is missing or does not decode.
    static std::optional<Raster> load(const std::string& path, std::string* problem);
    static Raster fromSurface(SDL_Surface* surface);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    const uint8_t* at(int x, int y) const { return &pixels_[index(x, y)]; }
    uint8_t* at(int x, int y) { return &pixels_[index(x, y)]; }
    uint8_t alpha(int x, int y) const { return pixels_[index(x, y) + 3]; }
    // Rec. 709 lightness, 0 to 255.
    int luma(int x, int y) const {
        const uint8_t* p = at(x, y);
        return (2126 * p[0] + 7152 * p[1] + 722 * p[2]) / 10000;
    }

    // The part from (x, y) of the given size; parts outside this image come out transparent.
    Raster crop(int x, int y, int width, int height) const;
    // The image turned a quarter anticlockwise: how an atlas stores a frame marked rotated is
    // undone.
    Raster turnedAnticlockwise() const;
    // Copies `other` over this image at (x, y), pixels outside either image left out.
    void copyFrom(const Raster& other, int x, int y);
    // The same image, each pixel the average of the block of this one it covers (box filter).
    Raster shrunkTo(int width, int height) const;
    // The same image on a canvas of the asset generator, which draws and encodes it.
    std::unique_ptr<assetgen::Canvas> toCanvas() const;

  private:
    size_t index(int x, int y) const { return (size_t(y) * size_t(width_) + size_t(x)) * 4; }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace levelkit
