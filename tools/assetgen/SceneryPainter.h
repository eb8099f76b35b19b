#pragma once

#include <array>
#include <string_view>

#include <cairo.h>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/ObjectLibrary.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

// The look of one chapter: its backdrop and the colours its clutter is drawn in.
struct Theme {
    std::string_view name;
    Rgb top;
    Rgb bottom;
    std::array<Rgb, 6> palette;
    Rgb ink;
};

// Paints the themed backdrops of the level pictures, one theme per chapter.
class SceneryPainter {
  public:
    // Chapters past the last theme start the list again.
    static const Theme& themeForChapter(int chapter);

    // A gradient and the theme's large shapes over a width x height area at the origin.
    static void paintBackground(cairo_t* cr, int chapter, double width, double height, Rng& rng);
    // A clutter look in the theme's colours; pose is left upright.
    static ObjectStyle clutterStyle(const Theme& theme, Rng& rng);
};

}  // namespace assetgen
