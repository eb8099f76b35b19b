/*
 * Paints the flat look's buttons, banners, panels, words and icons with cairo. The larger painters
 * work out the height of the face above the lip, then hand that geometry to slab, icon and text,
 * which rest on roundedRect, setColor and selectFont. Icons are small functions in a table indexed
 * by Icon, run under a transform that maps a unit square onto the wanted place. What they share is
 * the cairo context: a fill or stroke empties the current path, and the next shape counts on that.
 * warmUpFonts belongs before any threaded drawing.
 */
#include "tools/assetgen/FlatPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kFamily = "Roboto";

// Leaves the chosen face and size in the cairo state, so textWidth and text wrap it in save and
// restore. Both go through here, so what is measured is what is drawn.
void selectFont(cairo_t* cr, double size, bool italic) {
    cairo_select_font_face(cr, kFamily, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// Icons are drawn in a unit square (0..1, y down) scaled to the requested size.
void thickStroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke uses up the path, so an arc added afterwards starts afresh instead of being
    // joined to the old shape.
    cairo_stroke(cr);
}

// Points x, y, x, y, … joined by straight lines, from a new point.
void linePath(cairo_t* cr, std::initializer_list<double> xy) {
    // The first pair is read unconditionally: the list needs at least one x, y pair.
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) {
        cairo_line_to(cr, p[i], p[i + 1]);
    }
}

void strokeLines(cairo_t* cr, double width,
                 std::initializer_list<std::initializer_list<double>> lines) {
    // Each line begins with a move, so the lines stay separate subpaths although one stroke paints
    // them together.
    for (const auto& line : lines) {
        linePath(cr, line);
    }
    thickStroke(cr, width);
}

void fillPolygon(cairo_t* cr, std::initializer_list<double> xy) {
    linePath(cr, xy);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void speaker(cairo_t* cr) {
    fillPolygon(cr, {0.10, 0.38, 0.28, 0.38, 0.50, 0.18, 0.50, 0.82, 0.28, 0.62, 0.10, 0.62});
}

void triangleRight(cairo_t* cr, double x0, double x1) {
    fillPolygon(cr, {x0, 0.16, x1, 0.5, x0, 0.84});
}

// One drawing an icon, in the unit square in the icon's colour; `detail` fills its holes.
void playArrow(cairo_t* cr, Rgb) {
    triangleRight(cr, 0.26, 0.84);
}

void next(cairo_t* cr, Rgb) {
    // The first tip ends at 0.50 and the second triangle starts at 0.48, so the two touch.
    triangleRight(cr, 0.10, 0.50);
    triangleRight(cr, 0.48, 0.88);
}

void soundOn(cairo_t* cr, Rgb) {
    speaker(cr);
    cairo_arc(cr, 0.50, 0.5, 0.16, -0.9, 0.9);
    // Stroked before the wider arc is added; in one path cairo would join the two arcs with a
    // straight line.
    thickStroke(cr, 0.08);
    cairo_arc(cr, 0.50, 0.5, 0.32, -0.9, 0.9);
    thickStroke(cr, 0.08);
}

void soundOff(cairo_t* cr, Rgb) {
    speaker(cr);
    strokeLines(cr, 0.09, {{0.62, 0.36, 0.88, 0.64}, {0.88, 0.36, 0.62, 0.64}});
}

// A shield with a tick on it.
void policy(cairo_t* cr, Rgb detail) {
    cairo_move_to(cr, 0.5, 0.08);
    cairo_curve_to(cr, 0.66, 0.18, 0.78, 0.20, 0.86, 0.20);
    cairo_curve_to(cr, 0.86, 0.58, 0.72, 0.80, 0.5, 0.94);
    cairo_curve_to(cr, 0.28, 0.80, 0.14, 0.58, 0.14, 0.20);
    cairo_curve_to(cr, 0.22, 0.20, 0.34, 0.18, 0.5, 0.08);
    cairo_close_path(cr);
    cairo_fill(cr);
    FlatPainter::setColor(cr, detail);
    strokeLines(cr, 0.09, {{0.33, 0.50, 0.46, 0.63, 0.68, 0.38}});
}

void star(cairo_t* cr, Rgb) {
    // The centre sits below 0.5 because a star reaches less far down than up: its top is at 0.54 -
    // 0.44 = 0.10 and its feet at about 0.90, which evens the margins.
    FlatPainter::starPath(cr, 0.5, 0.54, 0.44);
    cairo_fill(cr);
}

// Three dots joined by two lines.
void share(cairo_t* cr, Rgb) {
    const double pts[3][2] = {{0.26, 0.50}, {0.72, 0.24}, {0.72, 0.76}};
    // One polyline from the top dot through the left one to the bottom one; the dots then cover
    // its ends and its corner.
    cairo_move_to(cr, pts[1][0], pts[1][1]);
    cairo_line_to(cr, pts[0][0], pts[0][1]);
    cairo_line_to(cr, pts[2][0], pts[2][1]);
    thickStroke(cr, 0.07);
    for (const auto& p : pts) {
        cairo_arc(cr, p[0], p[1], 0.13, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void yes(cairo_t* cr, Rgb) {
    strokeLines(cr, 0.14, {{0.18, 0.52, 0.42, 0.76, 0.84, 0.26}});
}

void no(cairo_t* cr, Rgb) {
    strokeLines(cr, 0.14, {{0.22, 0.22, 0.78, 0.78}, {0.78, 0.22, 0.22, 0.78}});
}

void back(cairo_t* cr, Rgb) {
    strokeLines(cr, 0.13, {{0.84, 0.5, 0.24, 0.5}, {0.48, 0.24, 0.20, 0.5, 0.48, 0.76}});
}

// A house with its door in the detail colour.
void home(cairo_t* cr, Rgb detail) {
    fillPolygon(
        cr, {0.5, 0.10, 0.92, 0.48, 0.80, 0.48, 0.80, 0.88, 0.20, 0.88, 0.20, 0.48, 0.08, 0.48});
    FlatPainter::setColor(cr, detail);
    FlatPainter::roundedRect(cr, 0.41, 0.60, 0.18, 0.28, 0.04);
    cairo_fill(cr);
}

// A circling arrow.
void replay(cairo_t* cr, Rgb) {
    // Sweeps 1.8 pi, leaving a gap of 36 degrees near the top. The arrowhead below covers the
    // arc's starting end.
    cairo_arc(cr, 0.5, 0.52, 0.30, -kPi * 0.35, kPi * 1.45);
    thickStroke(cr, 0.12);
    fillPolygon(cr, {0.60, 0.06, 0.86, 0.26, 0.56, 0.38});
}

// Four tiles, two by two.
void menu(cairo_t* cr, Rgb) {
    for (int i = 0; i < 4; ++i) {
        // The column is i % 2 and the row i / 2: tile 3 starts at (0.54, 0.54) and ends at 0.86,
        // the same 0.14 margin as tile 0.
        FlatPainter::roundedRect(cr, 0.14 + 0.40 * (i % 2), 0.14 + 0.40 * (i / 2), 0.32, 0.32,
                                 0.07);
    }
    cairo_fill(cr);
}

void pause(cairo_t* cr, Rgb) {
    FlatPainter::roundedRect(cr, 0.22, 0.16, 0.2, 0.68, 0.05);
    FlatPainter::roundedRect(cr, 0.58, 0.16, 0.2, 0.68, 0.05);
    cairo_fill(cr);
}

void magnifier(cairo_t* cr, Rgb) {
    cairo_arc(cr, 0.42, 0.42, 0.26, 0, 2 * kPi);
    thickStroke(cr, 0.11);
    strokeLines(cr, 0.16, {{0.62, 0.62, 0.86, 0.86}});
}

// An outlined eye whose pupil has a glint in the detail colour.
void eye(cairo_t* cr, Rgb detail) {
    cairo_move_to(cr, 0.06, 0.5);
    cairo_curve_to(cr, 0.30, 0.16, 0.70, 0.16, 0.94, 0.5);
    cairo_curve_to(cr, 0.70, 0.84, 0.30, 0.84, 0.06, 0.5);
    cairo_close_path(cr);
    thickStroke(cr, 0.08);
    cairo_arc(cr, 0.5, 0.5, 0.17, 0, 2 * kPi);
    cairo_fill(cr);
    FlatPainter::setColor(cr, detail);
    cairo_arc(cr, 0.44, 0.44, 0.05, 0, 2 * kPi);
    cairo_fill(cr);
}

// A ring round a dot, with four ticks outside it.
void target(cairo_t* cr, Rgb) {
    cairo_arc(cr, 0.5, 0.5, 0.30, 0, 2 * kPi);
    thickStroke(cr, 0.09);
    cairo_arc(cr, 0.5, 0.5, 0.10, 0, 2 * kPi);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        // The round caps reach back from 0.36 to 0.315, under the ring's outer edge at 0.345, so
        // the ticks join the ring.
        cairo_move_to(cr, 0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a));
        cairo_line_to(cr, 0.5 + 0.48 * std::cos(a), 0.5 + 0.48 * std::sin(a));
    }
    thickStroke(cr, 0.09);
}

// A padlock whose keyhole is in the detail colour.
void lock(cairo_t* cr, Rgb detail) {
    // The shackle is a half circle over the top with a leg on either side. The legs end at 0.50,
    // where the body, starting at 0.46 and painted later, hides their caps.
    cairo_arc(cr, 0.5, 0.40, 0.22, kPi, 2 * kPi);
    cairo_line_to(cr, 0.72, 0.50);
    cairo_move_to(cr, 0.28, 0.50);
    cairo_line_to(cr, 0.28, 0.40);
    thickStroke(cr, 0.10);
    FlatPainter::roundedRect(cr, 0.16, 0.46, 0.68, 0.46, 0.08);
    cairo_fill(cr);
    FlatPainter::setColor(cr, detail);
    cairo_arc(cr, 0.5, 0.64, 0.07, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_rectangle(cr, 0.47, 0.66, 0.06, 0.14);
    cairo_fill(cr);
}

struct IconDrawing {
    Icon icon;
    void (*draw)(cairo_t*, Rgb detail);
};

// Indexed by Icon.
constexpr std::array kIcons{
    IconDrawing{Icon::Play, playArrow},    IconDrawing{Icon::SoundOn, soundOn},
    IconDrawing{Icon::SoundOff, soundOff}, IconDrawing{Icon::Policy, policy},
    IconDrawing{Icon::Star, star},         IconDrawing{Icon::Share, share},
    IconDrawing{Icon::Yes, yes},           IconDrawing{Icon::No, no},
    IconDrawing{Icon::Back, back},         IconDrawing{Icon::Home, home},
    IconDrawing{Icon::Resume, playArrow},  IconDrawing{Icon::Replay, replay},
    IconDrawing{Icon::Menu, menu},         IconDrawing{Icon::Next, next},
    IconDrawing{Icon::Pause, pause},       IconDrawing{Icon::Magnifier, magnifier},
    IconDrawing{Icon::Eye, eye},           IconDrawing{Icon::Target, target},
    IconDrawing{Icon::Lock, lock},
};

// Checks at compile time that an entry's position equals its enumerator, because icon() looks
// drawings up by position alone.
constexpr bool everyIconInOrder() {
    for (size_t i = 0; i < kIcons.size(); ++i) {
        if (size_t(kIcons[i].icon) != i) {
            return false;
        }
    }
    // Catches entries missing from the end, which the loop cannot see. It takes Lock as the last
    // enumerator, so a new icon goes before Lock or this line changes with it.
    return kIcons.size() == size_t(Icon::Lock) + 1;
}
static_assert(everyIconInOrder(), "kIcons holds one drawing for every Icon, in its order");

}  // namespace

// Adds a closed outline to the path without painting it, so a caller can gather several and fill
// them at once, as menu and pause do. The radius is cut to half the shorter side; cairo draws the
// straight edges itself when it joins one arc to the next.
void FlatPainter::roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    // Without this, cairo would draw a line from the previous current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void FlatPainter::setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Painted back to front: the lip fills the full height, then the face covers all but the bottom
// lipDepth of it. The lip is therefore part of h, not added to it.
void FlatPainter::slab(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face,
                       Rgb lip, double lipDepth, double rim) {
    roundedRect(cr, x, y, w, h, r);
    setColor(cr, lip);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - lipDepth, r);
    setColor(cr, face);
    cairo_fill(cr);
    if (rim > 0) {
        // A stroke straddles its path, so the path is inset by half the rim to keep the rim inside
        // the face. A rim of 3 means an inset of 1.5 and a width of w - 3.
        roundedRect(cr, x + rim / 2, y + rim / 2, w - rim, h - lipDepth - rim,
                    std::max(0.0, r - rim / 2));
        setColor(cr, palette::kWhite, 0.9);
        cairo_set_line_width(cr, rim);
        cairo_stroke(cr);
    }
}

// Returns the advance, which counts spaces too, and leaves out any outline. The caller's font is
// restored.
double FlatPainter::textWidth(cairo_t* cr, const std::string& s, double size, bool italic) {
    cairo_save(cr);
    selectFont(cr, size, italic);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

void FlatPainter::text(cairo_t* cr, const std::string& s, double cx, double cy, double size,
                       Rgb fill, double maxWidth, double outlineWidth, Rgb outline, bool italic) {
    const double width = textWidth(cr, s, size, italic) + outlineWidth;
    if (width > maxWidth) {
        // Scales once by the ratio: with no outline, a word 200 wide at size 40 and a maxWidth of
        // 150 comes out at size 30.
        size *= maxWidth / width;
    }
    cairo_save(cr);
    selectFont(cr, size, italic);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centre on the capital height so words with and without descenders line up.
    cairo_text_extents_t caps;
    cairo_text_extents(cr, "H", &caps);
    // y_bearing is negative, from the baseline up to the top of the H. A value of -30 puts the
    // baseline 15 below cy, so the capitals are centred on it.
    cairo_move_to(cr, cx - e.x_advance / 2, cy - caps.y_bearing / 2);
    cairo_text_path(cr, s.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Keeps the path for the fill, which then covers the inner half of the stroke. Half of
        // outlineWidth shows on either side, hence the single outlineWidth added to the measured
        // width.
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Only builds the path; the caller fills or strokes it. Ten corners, 36 degrees apart, start
// straight up, with even ones at r and odd ones at r * innerRatio.
void FlatPainter::starPath(cairo_t* cr, double cx, double cy, double r, double innerRatio) {
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double radius = i % 2 == 0 ? r : r * innerRatio;
        const double x = cx + radius * std::cos(a);
        const double y = cy + radius * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void FlatPainter::icon(cairo_t* cr, Icon which, double cx, double cy, double size, Rgb color,
                       Rgb detail) {
    cairo_save(cr);
    // Translation comes before scaling so that it stays in the caller's units. With cx 50 and size
    // 40, unit 0 lands on 30 and unit 1 on 70; stroke widths scale too, 0.09 becoming 3.6.
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    cairo_scale(cr, size, size);
    setColor(cr, color);
    // The drawing may switch the source to the detail colour; the restore below undoes that along
    // with the transform.
    kIcons.at(size_t(which)).draw(cr, detail);
    cairo_restore(cr);
}

void FlatPainter::pillButton(Canvas& c, const std::string& word, Rgb face, Rgb lip,
                             const Icon* leading) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    const double lipDepth = std::max(4.0, h * 0.09);
    // Stays 1 inside the canvas on all sides. For h = 100 the lip is 9 deep, so the face is 89
    // high and its middle is at 45.5, where icon and word are centred.
    slab(cr, 1, 1, w - 2, h - 2, (h - 2) / 2, face, lip, lipDepth, std::max(2.0, h * 0.05));
    const double faceH = h - 2 - lipDepth;
    const double mid = 1 + faceH / 2;
    double textLeft = h * 0.35;
    if (leading) {
        const double iconSize = faceH * 0.62;
        // For h = 100 the icon is about 55 wide and runs from 26 to 81; the word's space then
        // starts at 87, 6 further on. The face colour as detail makes the icon's holes look cut
        // through.
        icon(cr, *leading, h * 0.22 + iconSize / 2 + 4, mid, iconSize, palette::kWhite, face);
        textLeft = h * 0.22 + iconSize + 10;
    }
    const double textRight = w - h * 0.35;
    text(cr, word, (textLeft + textRight) / 2, mid, faceH * 0.52, palette::kWhite,
         textRight - textLeft, std::max(2.0, h * 0.06), lip);
}

void FlatPainter::roundButton(Canvas& c, Icon which, Rgb face, Rgb lip) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    const double lipDepth = std::max(4.0, h * 0.07);
    // roundedRect trims the radius for each layer: on a 100 by 100 canvas the lip gets 49, a full
    // circle, while the lower face, 91 high, gets 45.5.
    slab(cr, 1, 1, w - 2, h - 2, std::min(w, h) / 2, face, lip, lipDepth, std::max(2.0, h * 0.045));
    const double faceH = h - 2 - lipDepth;
    icon(cr, which, w / 2, 1 + faceH / 2, std::min(w, faceH) * 0.58, palette::kWhite, face);
}

void FlatPainter::ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb face, Rgb lip,
                         const std::string& word, double textSize) {
    const double tail = h * 0.55;
    const double drop = h * 0.22;
    // Tails first: they fold behind the face.
    for (const int side : {0, 1}) {
        const double outer = side == 0 ? x : x + w;
        // For h = 100 a tail reaches 71.5 inward while the face starts at 44, so the overlap hides
        // the tail's inner edge.
        const double inner = side == 0 ? x + tail * 1.3 : x + w - tail * 1.3;
        cairo_move_to(cr, outer, y + drop);
        cairo_line_to(cr, inner, y + drop);
        cairo_line_to(cr, inner, y + h);
        cairo_line_to(cr, outer, y + h);
        // The fifth corner pulls the outer edge inward at half height, cutting the V-shaped notch.
        cairo_line_to(cr, side == 0 ? outer + tail * 0.45 : outer - tail * 0.45,
                      y + drop + (h - drop) / 2);
        cairo_close_path(cr);
        setColor(cr, lip);
        cairo_fill(cr);
    }
    const double fx = x + tail * 0.8;
    const double fw = w - tail * 1.6;
    slab(cr, fx, y, fw, h - drop, h * 0.16, face, lip, h * 0.08, std::max(2.0, h * 0.04));
    // Centred on the face without its lip, which takes h * 0.08 of the slab's height.
    text(cr, word, fx + fw / 2, y + (h - drop - h * 0.08) / 2, textSize, palette::kWhite,
         fw - h * 0.4, std::max(2.0, textSize * 0.09), lip);
}

// All three layers stay within (x, y, w, h). The panel ends 8 above the bottom and the shadow runs
// to the bottom, so the shadow shows below it.
void FlatPainter::card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face,
                       Rgb edge, double border) {
    roundedRect(cr, x + 2, y + 6, w - 4, h - 6, r);
    setColor(cr, palette::kInk, 0.25);
    cairo_fill(cr);
    roundedRect(cr, x, y, w - 2, h - 8, r);
    setColor(cr, edge);
    cairo_fill(cr);
    // The face is laid over the edge colour, leaving a border all round. Taking the border off the
    // radius keeps the corners concentric: 20 with a border of 6 gives 14.
    roundedRect(cr, x + border, y + border, w - 2 - 2 * border, h - 8 - 2 * border,
                std::max(2.0, r - border));
    setColor(cr, face);
    cairo_fill(cr);
}

void FlatPainter::warmUpFonts() {
    Canvas c(8, 8);
    for (const bool italic : {false, true}) {
        // Only the font lookup matters here; the widths are dropped. Both slants are measured
        // because selectFont can ask for either.
        textWidth(c.cr(), "Hidden Spots", 20, italic);
    }
}

}  // namespace assetgen
