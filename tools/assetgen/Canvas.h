#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

namespace assetgen {

struct Rgb {
    double r, g, b;
};

// An ARGB image drawn with Cairo; written as PNG (with alpha) or JPEG.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    void fill(Rgb color, double alpha = 1.0);
    // Straight (not premultiplied) RGBA rows, top row first.
    std::vector<uint8_t> rgba() const;
    // Replaces every pixel with straight RGBA rows of this canvas's size, as rgba() gives them.
    void setRgba(const std::vector<uint8_t>& pixels);
    // Copies another canvas onto this one at (x, y), top-left origin.
    void paste(const Canvas& other, double x, double y);

    bool savePng(const std::string& path) const;
    bool saveJpeg(const std::string& path, int quality = 92) const;

  private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
