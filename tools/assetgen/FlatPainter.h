#pragma once

#include <string>

#include <cairo.h>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// The menus' flat look: one palette, rounded shapes with a darker "lip" under them, white
// outlines, bold rounded type, and a small set of icons.
namespace palette {
constexpr Rgb kNight{0.16, 0.17, 0.42};
constexpr Rgb kIndigo{0.27, 0.25, 0.62};
constexpr Rgb kTeal{0.11, 0.70, 0.66};
constexpr Rgb kTealDark{0.05, 0.48, 0.47};
constexpr Rgb kOrange{1.00, 0.55, 0.22};
constexpr Rgb kOrangeDark{0.80, 0.35, 0.10};
constexpr Rgb kYellow{1.00, 0.82, 0.25};
constexpr Rgb kYellowDark{0.85, 0.60, 0.05};
constexpr Rgb kCoral{1.00, 0.37, 0.45};
constexpr Rgb kCoralDark{0.78, 0.20, 0.30};
constexpr Rgb kGreen{0.40, 0.78, 0.30};
constexpr Rgb kGreenDark{0.22, 0.55, 0.16};
constexpr Rgb kCream{1.00, 0.97, 0.90};
constexpr Rgb kSand{0.96, 0.88, 0.72};
constexpr Rgb kGrey{0.62, 0.63, 0.68};
constexpr Rgb kGreyDark{0.42, 0.43, 0.48};
constexpr Rgb kInk{0.13, 0.13, 0.22};
constexpr Rgb kWhite{1.0, 1.0, 1.0};
}  // namespace palette

enum class Icon {
    Play,
    SoundOn,
    SoundOff,
    Policy,
    Star,
    Share,
    Yes,
    No,
    Back,
    Home,
    Resume,
    Replay,
    Menu,
    Next,
    Pause,
    Magnifier,
    Eye,
    Target,
    Lock
};

class FlatPainter {
  public:
    static void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
    static void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

    // A rounded slab: a darker lip `lip` points deep below the face, then a white rim.
    static void slab(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face,
                     Rgb lip, double lipDepth = 6, double rim = 3);

    // Bold text centred on (cx, cy) (the middle of its capital letters), shrunk until it fits
    // maxWidth. An outline (when outlineWidth > 0) is stroked under the fill.
    static void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb fill,
                     double maxWidth = 1e9, double outlineWidth = 0, Rgb outline = palette::kInk,
                     bool italic = false);
    // The text's drawn width at that size.
    static double textWidth(cairo_t* cr, const std::string& s, double size, bool italic = false);

    // A five-pointed star of outer radius r.
    static void starPath(cairo_t* cr, double cx, double cy, double r, double innerRatio = 0.48);

    // An icon drawn in `color` inside a square of side `size` centred on (cx, cy); `detail` fills
    // its holes (a keyhole, a pupil's glint), usually the colour under the icon.
    static void icon(cairo_t* cr, Icon which, double cx, double cy, double size, Rgb color,
                     Rgb detail = palette::kWhite);

    // A pill button filling the canvas, with an icon on the left (when given) and a word.
    static void pillButton(Canvas& c, const std::string& word, Rgb face, Rgb lip,
                           const Icon* leading = nullptr);
    // A round button filling the canvas, with a centred icon.
    static void roundButton(Canvas& c, Icon which, Rgb face, Rgb lip);

    // A banner across (x, y, w, h): a face with folded tails at both ends and a word on it.
    static void ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb face, Rgb lip,
                       const std::string& word, double textSize);
    // A flat panel: face, a coloured border of `border` points, and a soft drop shadow.
    static void card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face,
                     Rgb edge, double border);

    // Makes sure the font faces exist before worker threads draw text.
    static void warmUpFonts();
};

}  // namespace assetgen
