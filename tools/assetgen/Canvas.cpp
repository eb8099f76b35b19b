/*
 * Wraps a Cairo image surface and its drawing context, and moves pixels between Cairo's form and
 * plain RGBA bytes. Callers draw through the context; reading pixels out undoes Cairo's
 * premultiplied alpha and writing them in applies it. Direct access to the surface memory needs a
 * flush first and, after a write, a dirty mark, or Cairo may work from stale data. PNG files are
 * written by Cairo from the surface, JPEG files by SDL_image from the converted bytes.
 */
#include "tools/assetgen/Canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>

namespace assetgen {

// The context is made from the surface, so surface_ has to stay declared before cr_ in the class.
// A new ARGB32 surface starts fully transparent. Cairo reports a failure through the object's
// status and not with a null pointer.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

// The context holds its own reference to the surface; the second call gives up the canvas's, and
// with that the memory can go.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// The SOURCE operator replaces the pixels where the default would blend, so an alpha of 0 clears
// the canvas. Save and restore keep the caller's operator and colour untouched.
void Canvas::fill(Rgb color, double alpha) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.r, color.g, color.b, alpha);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

std::vector<uint8_t> Canvas::rgba() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows may be padded, so they are stepped by the stride and not by width times 4.
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> out(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            // ARGB32 is a 32-bit word in the machine's byte order, so the channels are taken by
            // shifts, which works on either byte order.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff;
            uint32_t g = (p >> 8) & 0xff;
            uint32_t b = p & 0xff;
            // Cairo keeps premultiplied alpha.
            if (a != 0 && a != 255) {
                // Adding a / 2 rounds to the nearest: a stored 64 at alpha 128 gives (16320 + 64)
                // / 128 = 128. Alpha 0 never gets here, which avoids a division by zero, and at
                // 255 there is nothing to undo.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* o = &out[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            // A channel stored above its alpha would come out over 255 and wrap in the byte: 129
            // at alpha 128 gives 257, which would become 1.
            o[0] = uint8_t(r > 255 ? 255 : r);
            o[1] = uint8_t(g > 255 ? 255 : g);
            o[2] = uint8_t(b > 255 ? 255 : b);
            o[3] = uint8_t(a);
        }
    }
    return out;
}

void Canvas::setRgba(const std::vector<uint8_t>& pixels) {
    // Data of the wrong size is ignored without a message and the canvas keeps its pixels.
    if (pixels.size() != size_t(width_) * size_t(height_) * 4) {
        return;
    }
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width_) + size_t(x)) * 4];
            const uint32_t a = p[3];
            // Cairo keeps premultiplied alpha.
            const auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
            // The 127 added before dividing by 255 rounds to the nearest, so 128 at alpha 128 is
            // stored as 64, which rgba() turns back into 128. At alpha 0 the colour is lost, and
            // at low alpha much of its precision.
            row[x] = a << 24 | premultiplied(p[0]) << 16 | premultiplied(p[1]) << 8 |
                     premultiplied(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

// Paints with the context's current operator, transform and clip; under Cairo's default operator,
// see-through parts of the other canvas let this one show. The restore also puts back the earlier
// source, so the context does not hold on to the other surface.
void Canvas::paste(const Canvas& other, double x, double y) {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface(), x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

bool Canvas::savePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Canvas::saveJpeg(const std::string& path, int quality) const {
    std::vector<uint8_t> pixels = rgba();
    // The SDL surface only borrows the pixel memory, so pixels must live until the surface is
    // freed. RGBA32 names the byte order R, G, B, A on any machine, which is how rgba() lays the
    // bytes out.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "assetgen: cannot wrap pixels for %s: %s\n", path.c_str(),
                     SDL_GetError());
        return false;
    }
    // The result is kept until after the surface is freed, so both outcomes release it.
    const int rc = IMG_SaveJPG(s, path.c_str(), quality);
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace assetgen
