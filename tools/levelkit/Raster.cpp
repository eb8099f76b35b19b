/*
 * Holds a picture as RGBA bytes, four to a pixel with no gaps between rows, and does the copying,
 * turning and shrinking on them. A loaded file passes through an SDL surface that is copied and
 * then freed, so the raster owns its pixels.
 */
#include "tools/levelkit/Raster.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/ImageLoader.h"
#include "tools/assetgen/Canvas.h"

namespace levelkit {

Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 4, 0) {}

std::optional<Raster> Raster::load(const std::string& path, std::string* problem) {
    if (!std::filesystem::exists(path)) {
        if (problem) {
            *problem = "missing";
        }
        return std::nullopt;
    }
    std::string why;
    SDL_Surface* decoded = engine::ImageLoader::decodeFile(path, &why);
    if (!decoded) {
        if (problem) {
            *problem = why.empty() ? "does not decode" : why;
        }
        return std::nullopt;
    }
    // The text can be filled although a raster is returned, so success is told by the return
    // value.
    if (problem) {
        *problem = why;  // a damaged file that still decoded in part says so
    }
    Raster out = fromSurface(decoded);
    SDL_FreeSurface(decoded);
    return out;
}

// The caller keeps ownership of `surface`; only a converted copy is freed here. A failed
// conversion gives a default-constructed raster.
Raster Raster::fromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    Raster out;
    if (!rgba) {
        return out;
    }
    out = Raster(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL rows start `pitch` bytes apart, which can be more than width times 4, hence the copy
        // row by row.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + ptrdiff_t(y) * rgba->pitch;
        std::copy(row, row + ptrdiff_t(rgba->w) * 4,
                  out.pixels_.begin() + ptrdiff_t(out.index(0, y)));
    }
    if (rgba != surface) {
        SDL_FreeSurface(rgba);
    }
    return out;
}

// Parts of the crop that lie outside the picture stay zero, which is transparent.
Raster Raster::crop(int x, int y, int width, int height) const {
    Raster out(width, height);
    out.copyFrom(*this, -x, -y);
    return out;
}

// The right edge becomes the top: in a 3 x 2 picture the pixel at (2, 0) goes to (0, 0) of a 2 x 3
// one.
Raster Raster::turnedAnticlockwise() const {
    Raster out(height_, width_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::copy_n(at(x, y), 4, out.at(y, width_ - 1 - x));
        }
    }
    return out;
}

// Replaces all four channels without blending, and clips whatever falls outside this raster.
void Raster::copyFrom(const Raster& other, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + other.width_), y1 = std::min(height_, y + other.height_);
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            std::copy_n(other.at(col - x, row - y), 4, at(col, row));
        }
    }
}

Raster Raster::shrunkTo(int width, int height) const {
    Raster out(width, height);
    for (int ty = 0; ty < height; ++ty) {
        // Each target pixel averages its own block of source pixels. Shrinking 10 columns to 4
        // gives blocks starting at 0, 2, 5 and 7, with none skipped or shared. The minimum of one
        // pixel keeps the divisor above zero when the target is larger than the source.
        const int sy0 = ty * height_ / height, sy1 = std::max(sy0 + 1, (ty + 1) * height_ / height);
        for (int tx = 0; tx < width; ++tx) {
            const int sx0 = tx * width_ / width, sx1 = std::max(sx0 + 1, (tx + 1) * width_ / width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += at(sx, sy)[c];
                    }
                }
            }
            const unsigned n = unsigned((sy1 - sy0) * (sx1 - sx0));
            for (int c = 0; c < 4; ++c) {
                // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives 2, not
                // 1.
                out.at(tx, ty)[c] = uint8_t((sum[c] + n / 2) / n);
            }
        }
    }
    return out;
}

std::unique_ptr<assetgen::Canvas> Raster::toCanvas() const {
    auto canvas = std::make_unique<assetgen::Canvas>(width_, height_);
    canvas->setRgba(pixels_);
    return canvas;
}

}  // namespace levelkit
