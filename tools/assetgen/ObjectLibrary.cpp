/*
 * Holds a table of small cartoon objects, each drawn with cairo by its own function, and measures
 * how many pixels one of them covers. A kind is an index into that table. draw sets up position,
 * turn, mirroring and scale, makes a Pen from the style's colours and hands it to the kind's
 * function. Such a function builds a path with the Pen's geometry calls, then uses it up with a
 * painting call, working from back to front. footprint runs the same draw on a recording surface,
 * so measured and painted shapes agree.
 */
#include "tools/assetgen/ObjectLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace assetgen {

Rgb mixColor(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The sign picks the direction: positive moves towards white, negative towards black, and 0
// returns c unchanged. A channel of 0.5 becomes 0.7 at t = 0.4 and 0.325 at t = -0.35.
Rgb shade(Rgb c, double t) {
    return t >= 0 ? mixColor(c, Rgb{1, 1, 1}, t) : mixColor(c, Rgb{0, 0, 0}, -t);
}

// The Rec. 709 weights, which add up to 1, so white gives 1 and black 0. They are applied to the
// channels as stored, with no gamma step.
double luma(Rgb c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Draws in the object's unit square (-1..1 on both axes, y down) with the style's colours.
// Bodies are outlined as one silhouette (stroke under the fill), so overlapping parts of one
// body merge without seams; details drawn on top carry their own outline.
class Pen {
  public:
    // lineWidth is in unit coordinates, not pixels; draw divides by its scale before passing it
    // in. light and dark are derived from the fill, so a shape using them follows the style.
    Pen(cairo_t* context, const ObjectStyle& style, double lineWidth)
        : cr(context),
          fill(style.fill),
          light(shade(style.fill, 0.4)),
          dark(shade(style.fill, -0.35)),
          ink_(style.ink),
          width_(lineWidth) {}

    // Uses up the current path. The stroke is twice the line width and centred on the edge; the
    // fill then hides its inner half, leaving one line width of ink outside the shape. Two
    // overlapping outlines built into one path therefore show no ink between them.
    void body(Rgb c) {
        set(ink_);
        cairo_set_line_width(cr, width_ * 2);
        // The path must survive the stroke, as the fill below needs the same one.
        cairo_stroke_preserve(cr);
        set(c);
        cairo_fill(cr);
    }
    void body() { body(fill); }
    // The reverse of body: colour first, ink on top, so the line straddles the edge and
    // overlapping pieces of one path show their full outlines. line clears the path at the end.
    void part(Rgb c) {
        set(c);
        cairo_fill_preserve(cr);
        line();
    }
    // Strokes whatever is in the path at a multiple of the normal width, then clears it, so
    // several open strokes can be collected and inked together.
    void line(double scale = 1.0) {
        set(ink_);
        cairo_set_line_width(cr, width_ * scale);
        cairo_stroke(cr);
    }
    void inkFill() {
        set(ink_);
        cairo_fill(cr);
    }
    // An outlined stroke of the current open path, `w` wide in unit coordinates.
    void tube(double w, Rgb c) {
        set(ink_);
        // The ink stroke is one line width broader on either side than the coloured stroke laid
        // over it. With w = 0.1 and a line width of 0.04 the ink is 0.18 wide and the colour 0.1.
        cairo_set_line_width(cr, w + width_ * 2);
        cairo_stroke_preserve(cr);
        set(c);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }

    void circle(double x, double y, double r) { ellipse(x, y, r, r); }
    // The scale shapes only the path: it is undone before anything is stroked, so the outline
    // keeps an even width round a flat ellipse. Neither radius may be zero, since cairo puts the
    // context into an error state on a scale that cannot be inverted.
    void ellipse(double x, double y, double rx, double ry) {
        // Without a new sub-path, cairo would draw a line from the last point to the start of the
        // arc.
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_close_path(cr);
    }
    void rect(double x, double y, double w, double h, double r = 0) {
        // The radius is cut to half the shorter side, so the corners never overlap: a 1 x 0.2 bar
        // asking for 0.3 gets 0.1 and ends in half circles.
        r = std::min({r, w / 2, h / 2});
        cairo_new_sub_path(cr);
        if (r <= 0) {
            cairo_rectangle(cr, x, y, w, h);
            return;
        }
        // Only the four corners are given; cairo joins the end of one arc to the start of the next
        // with a straight edge. The path runs the same way round as cairo_rectangle and cairo_arc,
        // which lets overlapping parts merge under the winding rule.
        cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
        cairo_close_path(cr);
    }
    // Takes a flat list of x, y pairs and needs at least one pair, because the first is read
    // without a check. A left-over single number at the end is ignored.
    void poly(std::initializer_list<double> xy, bool closed = true) {
        const double* p = xy.begin();
        cairo_new_sub_path(cr);
        cairo_move_to(cr, p[0], p[1]);
        for (size_t i = 2; i + 1 < xy.size(); i += 2) {
            cairo_line_to(cr, p[i], p[i + 1]);
        }
        if (closed) {
            cairo_close_path(cr);
        }
    }
    // Adds an open line without painting it, so a run of seg calls can share one stroke.
    void seg(double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    }
    void move(double x, double y) { cairo_move_to(cr, x, y); }
    void to(double x, double y) { cairo_line_to(cr, x, y); }
    void curve(double x1, double y1, double x2, double y2, double x3, double y3) {
        cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    }
    void close() { cairo_close_path(cr); }
    // Even-odd filling turns the inner of two nested outlines into a hole, where the winding rule
    // would fill it, both being drawn the same way round. Turn it off again after use: the rule
    // stays in the context, and overlapping parts of a later body would cut holes in each other.
    void holes(bool on) {
        cairo_set_fill_rule(cr, on ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    }
    // Turns the axes for the path calls that follow, clockwise on screen for positive angles since
    // y points down. It lasts until draw restores the context.
    void turn(double degrees) { cairo_rotate(cr, degrees * kPi / 180); }

    // Public so that the shape functions can call cairo directly for arcs the Pen has no call for.
    cairo_t* cr;
    Rgb fill, light, dark;

  private:
    void set(Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

    Rgb ink_;
    double width_;
};

// The bow is a ring between radii 0.36 and 0.16. It ends at x = -0.24 and the shaft starts at
// -0.28, so the two overlap instead of leaving a gap.
void key(Pen& p) {
    p.holes(true);
    p.circle(-0.6, 0, 0.36);
    p.circle(-0.6, 0, 0.16);
    p.body();
    p.holes(false);
    p.poly({-0.28, -0.1, 0.92, -0.1, 0.92, 0.34, 0.76, 0.34, 0.76,  0.1,
            0.62,  0.1,  0.62, 0.28, 0.46, 0.28, 0.46, 0.1,  -0.28, 0.1});
    p.body();
}

// The knob comes first so that the dome covers its lower part; the rim and clapper are laid over
// the dome.
void bell(Pen& p) {
    p.circle(0, -0.8, 0.13);
    p.body();
    p.move(-0.62, 0.5);
    p.curve(-0.6, -0.2, -0.45, -0.72, 0, -0.72);
    p.curve(0.45, -0.72, 0.6, -0.2, 0.62, 0.5);
    p.close();
    p.body();
    p.rect(-0.82, 0.46, 1.64, 0.2, 0.08);
    p.part(p.dark);
    p.circle(0, 0.8, 0.14);
    p.part(p.dark);
    p.move(-0.3, -0.45);
    p.curve(-0.38, -0.2, -0.4, 0.1, -0.4, 0.3);
    p.line(0.8);
}

void cup(Pen& p) {
    p.ellipse(0, 0.68, 0.92, 0.18);
    p.body(p.light);
    p.move(0.5, -0.2);
    // The arc begins at (0.62, -0.22), and cairo links the current point to it with a short line.
    // The bowl is painted later and hides both ends of the handle.
    cairo_arc(p.cr, 0.62, 0.02, 0.24, -kPi / 2, kPi / 2);
    p.tube(0.1, p.fill);
    p.move(-0.72, -0.35);
    p.to(0.72, -0.35);
    p.curve(0.7, 0.2, 0.45, 0.6, 0, 0.6);
    p.curve(-0.45, 0.6, -0.7, 0.2, -0.72, -0.35);
    p.close();
    p.body();
    p.ellipse(0, -0.35, 0.72, 0.12);
    p.part(p.dark);
}

void umbrella(Pen& p) {
    p.move(0, -0.1);
    p.to(0, 0.62);
    cairo_arc_negative(p.cr, -0.17, 0.62, 0.17, 0, kPi);
    p.tube(0.09, p.dark);
    p.move(-0.92, -0.05);
    cairo_arc(p.cr, 0, -0.05, 0.92, kPi, 2 * kPi);
    // Closes the canopy's lower edge from right to left with four arches, each 0.46 wide. For i =
    // 3 the arch runs from x = 0.92 to 0.46, for i = 0 from -0.46 to -0.92. They bow upwards, into
    // the canopy.
    for (int i = 3; i >= 0; --i) {
        const double x0 = -0.92 + 0.46 * (i + 1);
        cairo_arc_negative(p.cr, x0 - 0.23, -0.05, 0.23, 0, kPi);
    }
    p.close();
    p.body();
    // The ribs start at the top of the canopy, -0.05 - 0.92 = -0.97, and end at x = -0.46 and
    // 0.46, where two arches meet.
    p.move(0, -0.97);
    p.curve(-0.3, -0.6, -0.3, -0.3, -0.46, -0.05);
    p.move(0, -0.97);
    p.curve(0.3, -0.6, 0.3, -0.3, 0.46, -0.05);
    p.line(0.8);
}

// The tail's point at x = -0.5 lies under the body, which starts at -0.62 and is painted
// afterwards, so the join is hidden.
void fish(Pen& p) {
    p.poly({-0.5, 0, -0.95, -0.42, -0.85, 0, -0.95, 0.42});
    p.body(p.dark);
    p.move(-0.62, 0);
    p.curve(-0.2, -0.58, 0.5, -0.5, 0.85, 0);
    p.curve(0.5, 0.5, -0.2, 0.58, -0.62, 0);
    p.close();
    p.body();
    p.move(0.38, -0.3);
    p.curve(0.25, -0.1, 0.25, 0.1, 0.38, 0.3);
    p.line();
    p.circle(0.58, -0.08, 0.07);
    p.inkFill();
    p.poly({-0.15, -0.38, 0.05, -0.62, 0.2, -0.4});
    p.part(p.dark);
}

void apple(Pen& p) {
    p.move(0, -0.5);
    p.curve(0.4, -0.8, 0.95, -0.55, 0.85, 0.1);
    p.curve(0.78, 0.6, 0.4, 0.95, 0.18, 0.88);
    p.curve(0.06, 0.84, -0.06, 0.84, -0.18, 0.88);
    p.curve(-0.4, 0.95, -0.78, 0.6, -0.85, 0.1);
    p.curve(-0.95, -0.55, -0.4, -0.8, 0, -0.5);
    p.close();
    p.body();
    p.move(0, -0.5);
    p.curve(0, -0.7, 0.05, -0.85, 0.15, -0.95);
    p.line(1.6);
    p.move(0.1, -0.7);
    p.curve(0.3, -0.95, 0.6, -0.9, 0.62, -0.8);
    p.curve(0.45, -0.62, 0.25, -0.62, 0.1, -0.7);
    p.part(p.dark);
    p.move(-0.55, -0.15);
    p.curve(-0.6, 0.1, -0.5, 0.35, -0.4, 0.45);
    p.line(0.7);
}

void pear(Pen& p) {
    p.move(0, -0.7);
    p.curve(0.3, -0.7, 0.32, -0.35, 0.35, -0.1);
    p.curve(0.4, 0.15, 0.72, 0.3, 0.7, 0.6);
    p.curve(0.66, 0.95, -0.66, 0.95, -0.7, 0.6);
    p.curve(-0.72, 0.3, -0.4, 0.15, -0.35, -0.1);
    p.curve(-0.32, -0.35, -0.3, -0.7, 0, -0.7);
    p.close();
    p.body();
    p.move(0, -0.7);
    p.curve(0, -0.82, 0.08, -0.9, 0.16, -0.96);
    p.line(1.5);
    p.ellipse(-0.2, -0.82, 0.18, 0.08);
    p.part(p.dark);
}

// The handle is a full ring from x = 0.03 to 0.87. The body ends at 0.40 and covers its left part,
// leaving a loop on the side.
void mug(Pen& p) {
    p.holes(true);
    p.ellipse(0.45, 0.05, 0.42, 0.42);
    p.ellipse(0.45, 0.05, 0.24, 0.25);
    p.body(p.dark);
    p.holes(false);
    p.rect(-0.72, -0.68, 1.12, 1.42, 0.14);
    p.body();
    p.rect(-0.55, -0.2, 0.78, 0.4, 0.06);
    p.part(p.light);
}

// The handle ring and the root of the spout are painted before the belly, which covers their inner
// ends.
void teapot(Pen& p) {
    p.holes(true);
    p.ellipse(-0.68, 0.1, 0.28, 0.34);
    p.ellipse(-0.68, 0.1, 0.13, 0.2);
    p.body(p.dark);
    p.holes(false);
    p.poly({0.4, 0.1, 0.95, -0.42, 0.98, -0.3, 0.55, 0.4});
    p.body();
    p.ellipse(0, 0.2, 0.62, 0.55);
    p.body();
    p.ellipse(0, -0.34, 0.38, 0.12);
    p.part(p.dark);
    p.circle(0, -0.5, 0.1);
    p.part(p.dark);
    p.move(-0.55, 0.3);
    p.curve(-0.2, 0.45, 0.2, 0.45, 0.55, 0.3);
    p.line(0.8);
}

void clock(Pen& p) {
    p.circle(0, 0, 0.92);
    p.body();
    p.circle(0, 0, 0.74);
    p.part(p.light);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        // Every third mark starts further in, at 0.54 instead of 0.62. Both kinds end at 0.7, just
        // inside the dial's radius of 0.74.
        const double r0 = i % 3 == 0 ? 0.54 : 0.62;
        p.seg(std::cos(a) * r0, std::sin(a) * r0, std::cos(a) * 0.7, std::sin(a) * 0.7);
    }
    p.line(0.8);
    p.seg(0, 0, 0, -0.55);
    p.seg(0, 0, 0.38, 0.12);
    p.line(1.6);
}

// The flame has a fixed yellow that ignores the style; only the dish and the wax follow its fill.
void candle(Pen& p) {
    p.ellipse(0, 0.82, 0.6, 0.14);
    p.body(p.dark);
    p.rect(-0.26, -0.36, 0.52, 1.16, 0.05);
    p.body(p.light);
    p.move(0, -0.98);
    p.curve(0.22, -0.7, 0.2, -0.5, 0, -0.46);
    p.curve(-0.2, -0.5, -0.22, -0.7, 0, -0.98);
    p.part(shade(Rgb{1.0, 0.78, 0.2}, 0.1));
    p.seg(0, -0.46, 0, -0.36);
    p.line();
}

void book(Pen& p) {
    p.rect(-0.7, -0.88, 1.42, 1.76, 0.06);
    p.body(p.light);
    p.rect(-0.76, -0.92, 1.34, 1.76, 0.06);
    p.body();
    p.rect(-0.76, -0.92, 0.24, 1.76, 0.06);
    p.part(p.dark);
    p.rect(-0.3, -0.55, 0.72, 0.3, 0.04);
    p.part(p.light);
}

void glasses(Pen& p) {
    p.move(-0.9, -0.05);
    p.to(-0.98, -0.35);
    p.move(0.9, -0.05);
    p.to(0.98, -0.35);
    p.line(1.6);
    p.move(-0.14, 0);
    p.curve(-0.1, -0.16, 0.1, -0.16, 0.14, 0);
    p.tube(0.08, p.dark);
    // Both rims form one even-odd path. That works only while they stay apart, as an overlap would
    // turn into a hole; their inner edges are at x = -0.1 and 0.1.
    p.holes(true);
    for (const double x : {-0.5, 0.5}) {
        p.circle(x, 0.05, 0.4);
        p.circle(x, 0.05, 0.3);
    }
    p.body(p.dark);
    p.holes(false);
    // The lenses have the radius of the rims' holes, 0.3, so they fill them exactly.
    for (const double x : {-0.5, 0.5}) {
        p.circle(x, 0.05, 0.3);
    }
    p.part(mixColor(p.light, Rgb{0.85, 0.95, 1.0}, 0.5));
}

// The blades cross near the pivot at (0, 0.1), the second over the first. They are a lightened
// fill, while the finger rings take the plain one.
void scissors(Pen& p) {
    p.poly({-0.08, 0.15, -0.28, -0.95, -0.16, -0.95, 0.14, 0.1});
    p.body(shade(p.fill, 0.6));
    p.poly({0.08, 0.15, 0.28, -0.95, 0.16, -0.95, -0.14, 0.1});
    p.body(shade(p.fill, 0.6));
    p.holes(true);
    for (const double x : {-0.36, 0.36}) {
        p.ellipse(x, 0.55, 0.3, 0.36);
        p.ellipse(x, 0.55, 0.15, 0.2);
    }
    p.body();
    p.holes(false);
    p.seg(-0.1, 0.2, -0.24, 0.3);
    p.seg(0.1, 0.2, 0.24, 0.3);
    p.line(2);
    p.circle(0, 0.1, 0.07);
    p.inkFill();
}

void hammer(Pen& p) {
    p.rect(-0.1, -0.45, 0.2, 1.38, 0.08);
    p.body(p.dark);
    p.poly({-0.72, -0.86, 0.3, -0.86, 0.3, -0.44, -0.72, -0.44});
    // The claw starts at x = 0.3, where the block ends. As both belong to one body, their fills
    // cover the ink along the shared edge and the head reads as one piece.
    p.move(0.3, -0.84);
    p.curve(0.6, -0.84, 0.85, -0.7, 0.95, -0.5);
    p.to(0.8, -0.46);
    p.curve(0.7, -0.56, 0.5, -0.6, 0.3, -0.58);
    p.close();
    p.body(shade(p.fill, 0.45));
    p.rect(-0.14, 0.45, 0.28, 0.5, 0.08);
    p.part(p.fill);
}

void wrench(Pen& p) {
    p.turn(-40);
    p.rect(-0.72, -0.12, 1.3, 0.24, 0.1);
    p.body();
    cairo_new_sub_path(p.cr);
    // The outer arc leaves out 0.5 radians on either side of the axis, and the inner arc runs back
    // leaving out 1.1. The ends sit at heights 0.3 * sin 0.5 = 0.144 and 0.14 * sin 1.1 = 0.125,
    // so the sides of the mouth are nearly parallel.
    cairo_arc(p.cr, 0.74, 0, 0.3, 0.5, 2 * kPi - 0.5);
    cairo_arc_negative(p.cr, 0.74, 0, 0.14, 2 * kPi - 1.1, 1.1);
    p.close();
    p.body();
    p.holes(true);
    p.circle(-0.78, 0, 0.24);
    p.circle(-0.78, 0, 0.11);
    p.body();
    p.holes(false);
    p.rect(-0.4, -0.05, 0.8, 0.1, 0.05);
    p.part(p.dark);
}

void guitar(Pen& p) {
    p.rect(-0.08, -0.95, 0.16, 0.95, 0.03);
    p.body(p.dark);
    p.rect(-0.16, -0.99, 0.32, 0.2, 0.06);
    p.part(p.dark);
    // Two overlapping circles in one body make the waisted outline; the winding rule fills their
    // overlap.
    p.circle(0, 0.5, 0.46);
    p.circle(0, -0.02, 0.33);
    p.body();
    p.circle(0, 0.12, 0.13);
    p.inkFill();
    p.rect(-0.18, 0.62, 0.36, 0.08);
    p.part(p.dark);
    p.seg(-0.04, -0.9, -0.04, 0.66);
    p.seg(0.04, -0.9, 0.04, 0.66);
    p.line(0.4);
}

void anchor(Pen& p) {
    p.holes(true);
    p.circle(0, -0.78, 0.18);
    p.circle(0, -0.78, 0.08);
    p.body();
    p.holes(false);
    p.rect(-0.09, -0.62, 0.18, 1.45, 0.04);
    p.body();
    p.rect(-0.45, -0.5, 0.9, 0.16, 0.06);
    p.body();
    p.move(-0.7, 0.2);
    // Running from kPi down to 0 takes the arc through the bottom, at y = 0.9. The stem ends at
    // 0.83, inside the 0.16 wide band of the arc.
    cairo_arc_negative(p.cr, 0, 0.2, 0.7, kPi, 0);
    p.tube(0.16, p.fill);
    p.poly({-0.9, 0.3, -0.7, 0.02, -0.52, 0.3});
    p.part(p.fill);
    p.poly({0.9, 0.3, 0.7, 0.02, 0.52, 0.3});
    p.part(p.fill);
}

// The mast reaches down to y = 0.25, below the top of the hull at 0.22, and the hull is painted
// later to hide its foot.
void boat(Pen& p) {
    p.seg(0, -0.95, 0, 0.25);
    p.line(1.8);
    p.poly({0.08, -0.9, 0.08, 0.12, 0.78, 0.12});
    p.part(p.light);
    p.poly({-0.08, -0.6, -0.08, 0.12, -0.55, 0.12});
    p.part(shade(p.fill, 0.6));
    p.poly({-0.95, 0.22, 0.95, 0.22, 0.62, 0.66, -0.66, 0.66});
    p.body();
    p.seg(-0.8, 0.4, 0.8, 0.4);
    p.line(0.8);
}

void leaf(Pen& p) {
    p.move(0, 0.95);
    p.curve(-0.85, 0.35, -0.5, -0.7, 0, -0.98);
    p.curve(0.5, -0.7, 0.85, 0.35, 0, 0.95);
    p.close();
    p.body();
    p.seg(0, 0.95, 0, -0.8);
    for (int i = 0; i < 4; ++i) {
        // Each pass adds a pair of side veins that rise outwards: for i = 0 from y = -0.35 to
        // -0.58, for i = 3 from 0.55 to 0.32.
        const double y = -0.5 + 0.3 * i;
        p.seg(0, y + 0.15, -0.38, y - 0.08);
        p.seg(0, y + 0.15, 0.38, y - 0.08);
    }
    p.line(0.8);
}

void feather(Pen& p) {
    p.turn(35);
    p.move(0, -0.98);
    p.curve(0.5, -0.6, 0.45, 0.3, 0.05, 0.7);
    p.curve(-0.2, 0.55, -0.45, 0.2, -0.35, -0.2);
    p.curve(-0.3, -0.5, -0.15, -0.8, 0, -0.98);
    p.close();
    p.body();
    p.move(0, -0.9);
    p.curve(0.02, -0.2, 0.02, 0.5, -0.02, 0.98);
    p.line(1.2);
    p.seg(0.01, -0.2, 0.3, -0.38);
    p.seg(0.01, 0.15, -0.3, -0.05);
    p.line(0.8);
}

void star(Pen& p) {
    cairo_new_sub_path(p.cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? 0.98 : 0.42;
        // Points alternate between the two radii in steps of 36 degrees, starting straight up. A
        // star reaches 0.98 above its centre but only about 0.79 below, so the shift of 0.08 evens
        // that out to -0.90 and 0.87.
        cairo_line_to(p.cr, std::cos(a) * r, std::sin(a) * r + 0.08);
    }
    p.close();
    p.body();
    p.circle(-0.12, -0.05, 0.08);
    p.inkFill();
    p.circle(0.12, -0.05, 0.08);
    p.inkFill();
}

void moon(Pen& p) {
    // A crescent: the outer disc minus a second disc shifted right, joined where they cross.
    const double r1 = 0.9, r2 = 0.72, cx2 = 0.42, cy2 = -0.12;
    // Standard crossing of two circles: a is the distance from the origin to their common chord,
    // measured towards the second centre, and h is half that chord. Here d is about 0.437, a 0.552
    // and h 0.711, which puts the horns near (0.34, -0.84) and (0.73, 0.53). The radii and the
    // shift must be such that the circles do cross, or the square root has no real value.
    const double d = std::hypot(cx2, cy2);
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    const double h = std::sqrt(r1 * r1 - a * a);
    const double bx = a * cx2 / d, by = a * cy2 / d;
    const double x1 = bx + h * cy2 / d, y1 = by - h * cx2 / d;
    const double x2 = bx - h * cy2 / d, y2 = by + h * cx2 / d;
    cairo_new_sub_path(p.cr);
    // Adding a full turn makes the end angle larger than the start, so the arc goes the long way
    // round by the left, from the lower horn to the upper. The second arc runs backwards along the
    // inner disc and returns to the lower horn.
    cairo_arc(p.cr, 0, 0, r1, std::atan2(y2, x2), std::atan2(y1, x1) + 2 * kPi);
    cairo_arc_negative(p.cr, cx2, cy2, r2, std::atan2(y1 - cy2, x1 - cx2),
                       std::atan2(y2 - cy2, x2 - cx2));
    p.close();
    p.body();
    p.circle(-0.5, 0.1, 0.08);
    p.part(p.dark);
    p.circle(-0.35, 0.5, 0.06);
    p.part(p.dark);
}

void heart(Pen& p) {
    p.move(0, 0.92);
    p.curve(-0.55, 0.5, -1.0, 0.05, -0.92, -0.38);
    p.curve(-0.85, -0.85, -0.25, -0.98, 0, -0.55);
    p.curve(0.25, -0.98, 0.85, -0.85, 0.92, -0.38);
    p.curve(1.0, 0.05, 0.55, 0.5, 0, 0.92);
    p.close();
    p.body();
    p.move(-0.62, -0.45);
    p.curve(-0.6, -0.6, -0.5, -0.68, -0.38, -0.68);
    p.line(1.2);
}

void crown(Pen& p) {
    p.poly({-0.9, 0.5, -0.92, -0.55, -0.45, -0.05, 0, -0.8, 0.45, -0.05, 0.92, -0.55, 0.9, 0.5});
    p.body();
    p.rect(-0.92, 0.42, 1.84, 0.3, 0.05);
    p.part(p.dark);
    for (const double x : {-0.92, 0.0, 0.92}) {
        // The middle ball sits higher, at -0.84, because the middle spike rises to -0.8 and the
        // outer ones only to -0.55.
        p.circle(x, x == 0 ? -0.84 : -0.6, 0.1);
        p.part(p.light);
    }
    p.circle(0, 0.57, 0.09);
    p.part(p.light);
}

void shoe(Pen& p) {
    p.move(-0.85, -0.45);
    p.to(-0.3, -0.45);
    p.curve(-0.2, -0.1, 0.2, -0.05, 0.6, 0.05);
    p.curve(0.9, 0.12, 0.96, 0.3, 0.95, 0.45);
    p.to(-0.9, 0.45);
    p.close();
    p.body();
    p.rect(-0.92, 0.4, 1.9, 0.18, 0.08);
    p.part(p.dark);
    p.seg(-0.25, -0.3, -0.05, -0.36);
    p.seg(-0.15, -0.15, 0.08, -0.22);
    p.seg(-0.02, -0.03, 0.2, -0.1);
    p.line(1.1);
}

// The brim goes first, so the upright part covers its middle and seems to stand in it.
void hat(Pen& p) {
    p.ellipse(0, 0.6, 0.96, 0.2);
    p.body();
    p.move(-0.52, 0.6);
    p.to(-0.5, -0.82);
    p.curve(-0.2, -0.9, 0.2, -0.9, 0.5, -0.82);
    p.to(0.52, 0.6);
    p.close();
    p.body();
    p.rect(-0.52, 0.2, 1.04, 0.22);
    p.part(p.dark);
}

void sock(Pen& p) {
    p.move(-0.5, -0.95);
    p.to(0.15, -0.95);
    p.to(0.15, 0.12);
    p.to(0.62, 0.35);
    p.curve(0.98, 0.52, 0.85, 0.98, 0.45, 0.92);
    p.to(-0.2, 0.72);
    p.curve(-0.55, 0.6, -0.5, 0.3, -0.5, 0.1);
    p.close();
    p.body();
    p.rect(-0.5, -0.95, 0.65, 0.28);
    p.part(p.light);
    p.seg(-0.5, -0.35, 0.15, -0.35);
    p.seg(-0.5, -0.2, 0.15, -0.2);
    p.line(1.2);
}

void mitten(Pen& p) {
    p.ellipse(-0.52, 0.0, 0.22, 0.36);
    p.body();
    p.rect(-0.45, -0.9, 0.92, 1.5, 0.42);
    p.body();
    p.rect(-0.5, 0.5, 1.02, 0.42, 0.08);
    p.part(p.light);
    p.seg(-0.35, 0.71, 0.37, 0.71);
    p.line(0.8);
}

// The post runs up to y = -0.2, where the shade, painted last and reaching down to -0.12, hides
// its end.
void lamp(Pen& p) {
    p.ellipse(0, 0.82, 0.55, 0.14);
    p.body(p.dark);
    p.rect(-0.07, -0.2, 0.14, 1.0);
    p.body(p.dark);
    p.poly({-0.38, -0.9, 0.38, -0.9, 0.66, -0.12, -0.66, -0.12});
    p.body();
    p.seg(-0.5, -0.4, 0.5, -0.4);
    p.line(0.7);
}

void bulb(Pen& p) {
    p.rect(-0.24, 0.42, 0.48, 0.4, 0.06);
    p.body(p.dark);
    p.move(-0.24, 0.42);
    p.curve(-0.28, 0.15, -0.66, -0.05, -0.62, -0.38);
    p.curve(-0.58, -0.95, 0.58, -0.95, 0.62, -0.38);
    p.curve(0.66, -0.05, 0.28, 0.15, 0.24, 0.42);
    p.close();
    p.body();
    p.seg(-0.24, 0.55, 0.24, 0.55);
    p.seg(-0.24, 0.68, 0.24, 0.68);
    p.line(0.8);
    p.move(-0.14, 0.3);
    p.to(-0.14, -0.2);
    p.to(-0.05, -0.32);
    p.to(0.05, -0.2);
    p.to(0.14, -0.32);
    p.to(0.14, 0.3);
    p.line(0.8);
    p.circle(0, 0.95, 0.07);
    p.inkFill();
}

// Drawn lying flat and then turned, so it can be longer than the unit square is wide: it runs from
// x = -1.22 to 1.12. The eraser overlaps the shaft by 0.04 and is painted first.
void pencil(Pen& p) {
    p.turn(-40);
    p.rect(-1.22, -0.19, 0.28, 0.38, 0.08);
    p.body(shade(Rgb{0.95, 0.55, 0.6}, 0.1));
    p.rect(-0.98, -0.2, 1.5, 0.4);
    p.body();
    p.seg(-0.98, 0, 0.52, 0);
    p.line(0.6);
    p.poly({0.52, -0.2, 1.12, 0, 0.52, 0.2});
    p.part(shade(Rgb{0.93, 0.8, 0.6}, 0));
    p.poly({0.92, -0.07, 1.12, 0, 0.92, 0.07});
    p.inkFill();
}

void brush(Pen& p) {
    p.turn(-40);
    p.rect(-1.25, -0.1, 1.25, 0.2, 0.1);
    p.body(p.dark);
    p.rect(-0.05, -0.16, 0.38, 0.32, 0.03);
    p.body(shade(Rgb{0.75, 0.75, 0.78}, 0));
    p.move(0.33, -0.18);
    p.curve(0.7, -0.2, 1.0, -0.08, 1.2, 0);
    p.curve(1.0, 0.08, 0.7, 0.2, 0.33, 0.18);
    p.close();
    p.part(p.fill);
}

void envelope(Pen& p) {
    p.rect(-0.92, -0.6, 1.84, 1.2, 0.05);
    p.body();
    // Left open because closing it would ink a second line along the top edge, which the body
    // already outlines.
    p.poly({-0.92, -0.6, 0, 0.12, 0.92, -0.6}, false);
    p.line();
    p.seg(-0.92, 0.6, -0.25, -0.05);
    p.seg(0.92, 0.6, 0.25, -0.05);
    p.line(0.7);
    p.circle(0, 0.12, 0.12);
    p.part(shade(Rgb{0.8, 0.2, 0.2}, 0));
}

void bottle(Pen& p) {
    p.move(-0.14, -0.7);
    p.to(-0.14, -0.4);
    p.curve(-0.42, -0.25, -0.42, -0.15, -0.42, 0);
    p.to(-0.42, 0.82);
    p.curve(-0.42, 0.95, 0.42, 0.95, 0.42, 0.82);
    p.to(0.42, 0);
    p.curve(0.42, -0.15, 0.42, -0.25, 0.14, -0.4);
    p.to(0.14, -0.7);
    p.close();
    p.body();
    p.rect(-0.17, -0.92, 0.34, 0.24, 0.04);
    p.part(p.dark);
    p.rect(-0.42, 0.1, 0.84, 0.45);
    p.part(p.light);
}

void vase(Pen& p) {
    p.move(-0.3, -0.9);
    p.to(0.3, -0.9);
    p.curve(0.2, -0.6, 0.22, -0.45, 0.5, -0.2);
    p.curve(0.9, 0.2, 0.7, 0.8, 0.35, 0.92);
    p.to(-0.35, 0.92);
    p.curve(-0.7, 0.8, -0.9, 0.2, -0.5, -0.2);
    p.curve(-0.22, -0.45, -0.2, -0.6, -0.3, -0.9);
    p.close();
    p.body();
    p.move(-0.62, 0.2);
    p.curve(-0.2, 0.35, 0.2, 0.05, 0.62, 0.2);
    p.line(1.2);
    p.ellipse(0, -0.9, 0.32, 0.07);
    p.part(p.dark);
}

// The six petals have their centres 0.36 apart and a radius of 0.27, so neighbours overlap and
// merge into one outline. They leave a gap in the middle that reaches out about 0.11; the centre
// disc of radius 0.2 covers it.
void flower(Pen& p) {
    p.move(0, 0.2);
    p.curve(0.05, 0.5, -0.05, 0.75, 0, 0.98);
    p.tube(0.08, shade(Rgb{0.3, 0.6, 0.25}, 0));
    p.ellipse(0.2, 0.7, 0.2, 0.08);
    p.part(shade(Rgb{0.3, 0.6, 0.25}, 0));
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        p.circle(std::cos(a) * 0.36, -0.3 + std::sin(a) * 0.36, 0.27);
    }
    p.body();
    p.circle(0, -0.3, 0.2);
    p.part(shade(Rgb{0.95, 0.75, 0.2}, 0));
}

// The stem's top at y = 0 lies behind the cap, whose lower edge hides it.
void mushroom(Pen& p) {
    p.move(-0.22, 0.0);
    p.curve(-0.3, 0.5, -0.32, 0.85, -0.2, 0.9);
    p.to(0.2, 0.9);
    p.curve(0.32, 0.85, 0.3, 0.5, 0.22, 0.0);
    p.close();
    p.body(shade(p.fill, 0.7));
    p.move(-0.92, 0.08);
    p.curve(-0.95, -0.6, -0.5, -0.9, 0, -0.9);
    p.curve(0.5, -0.9, 0.95, -0.6, 0.92, 0.08);
    p.curve(0.4, 0.0, -0.4, 0.0, -0.92, 0.08);
    p.close();
    p.body();
    p.circle(-0.4, -0.4, 0.14);
    p.circle(0.1, -0.62, 0.11);
    p.circle(0.45, -0.25, 0.12);
    p.part(shade(p.fill, 0.75));
}

void acorn(Pen& p) {
    p.ellipse(0, 0.28, 0.55, 0.66);
    p.body();
    p.move(-0.68, -0.12);
    p.curve(-0.7, -0.7, 0.7, -0.7, 0.68, -0.12);
    p.curve(0.3, 0.0, -0.3, 0.0, -0.68, -0.12);
    p.close();
    p.part(p.dark);
    p.seg(0, -0.55, 0.08, -0.85);
    p.line(1.8);
    p.seg(-0.35, -0.35, -0.1, -0.15);
    p.seg(0.0, -0.45, 0.25, -0.15);
    p.line(0.6);
}

void shell(Pen& p) {
    p.move(0, 0.9);
    p.to(-0.3, 0.62);
    p.curve(-1.0, 0.2, -0.9, -0.8, 0, -0.85);
    p.curve(0.9, -0.8, 1.0, 0.2, 0.3, 0.62);
    p.close();
    p.body();
    p.rect(-0.3, 0.58, 0.6, 0.28, 0.06);
    p.part(p.dark);
    for (int i = -3; i <= 3; ++i) {
        // The ribs fan out from one point, and the outer ones stop lower: the middle rib ends at y
        // = -0.7, the outermost, at x = -0.66 and 0.66, at -0.46.
        p.seg(0, 0.6, i * 0.22, -0.7 + std::abs(i) * 0.08);
    }
    p.line(0.8);
}

// A bar and four knobs form one path, so a single body call gives them a common outline.
void bone(Pen& p) {
    p.turn(-25);
    p.rect(-0.7, -0.14, 1.4, 0.28);
    for (const double x : {-0.75, 0.75}) {
        p.circle(x, -0.16, 0.2);
        p.circle(x, 0.16, 0.2);
    }
    p.body();
}

void butterfly(Pen& p) {
    // The loop variable mirrors the numbers of one side onto the other. The wings are collected
    // first and painted together, whereas the spots below are painted one by one.
    for (const double s : {-1.0, 1.0}) {
        p.ellipse(s * 0.45, -0.32, 0.45, 0.45);
        p.ellipse(s * 0.35, 0.42, 0.3, 0.34);
    }
    p.body();
    for (const double s : {-1.0, 1.0}) {
        p.circle(s * 0.5, -0.35, 0.16);
        p.part(p.light);
    }
    p.ellipse(0, 0.05, 0.08, 0.6);
    p.inkFill();
    p.move(-0.05, -0.5);
    p.curve(-0.1, -0.8, -0.25, -0.9, -0.32, -0.95);
    p.move(0.05, -0.5);
    p.curve(0.1, -0.8, 0.25, -0.9, 0.32, -0.95);
    p.line(0.8);
}

void bird(Pen& p) {
    p.poly({-0.55, 0.1, -0.98, -0.15, -0.92, 0.35});
    p.body(p.dark);
    p.ellipse(-0.1, 0.15, 0.6, 0.42);
    p.circle(0.45, -0.25, 0.3);
    p.body();
    p.poly({0.7, -0.32, 0.98, -0.22, 0.7, -0.12});
    p.part(shade(Rgb{0.95, 0.65, 0.15}, 0));
    p.move(-0.45, 0.05);
    p.curve(-0.2, -0.15, 0.15, 0.0, 0.2, 0.2);
    p.curve(0.0, 0.35, -0.3, 0.3, -0.45, 0.05);
    p.part(p.dark);
    p.circle(0.5, -0.3, 0.07);
    p.inkFill();
    p.seg(-0.15, 0.55, -0.2, 0.85);
    p.seg(0.1, 0.55, 0.1, 0.85);
    p.line(1.2);
}

void catHead(Pen& p) {
    p.poly({-0.82, -0.2, -0.72, -0.95, -0.25, -0.6});
    p.poly({0.82, -0.2, 0.72, -0.95, 0.25, -0.6});
    p.ellipse(0, 0.1, 0.85, 0.72);
    p.body();
    for (const double s : {-1.0, 1.0}) {
        p.seg(s * 0.25, 0.35, s * 0.95, 0.25);
        p.seg(s * 0.25, 0.42, s * 0.95, 0.48);
    }
    p.line(0.6);
    for (const double s : {-1.0, 1.0}) {
        p.ellipse(s * 0.32, -0.05, 0.1, 0.14);
    }
    p.inkFill();
    p.poly({-0.1, 0.2, 0.1, 0.2, 0, 0.32});
    p.inkFill();
}

void dogHead(Pen& p) {
    p.ellipse(0, 0.0, 0.62, 0.72);
    p.body();
    for (const double s : {-1.0, 1.0}) {
        // The ear is built on moved and tilted axes that are restored before painting, so its
        // outline keeps its width and the eye below is placed on the head's own axes. Multiplying
        // the angle by s makes the two ears lean in opposite directions.
        cairo_save(p.cr);
        cairo_translate(p.cr, s * 0.68, 0.0);
        cairo_rotate(p.cr, s * -0.3);
        p.ellipse(0, 0, 0.22, 0.5);
        cairo_restore(p.cr);
        p.part(p.dark);
        p.circle(s * 0.24, -0.2, 0.08);
        p.inkFill();
    }
    p.ellipse(0, 0.38, 0.34, 0.26);
    p.part(p.light);
    p.ellipse(0, 0.26, 0.13, 0.09);
    p.inkFill();
}

void car(Pen& p) {
    p.move(-0.45, -0.1);
    p.to(-0.28, -0.55);
    p.to(0.32, -0.55);
    p.to(0.55, -0.1);
    p.to(0.92, -0.02);
    p.to(0.95, 0.42);
    p.to(-0.95, 0.42);
    p.to(-0.95, -0.05);
    p.close();
    p.body();
    p.poly({-0.34, -0.14, -0.22, -0.46, -0.02, -0.46, -0.02, -0.14});
    p.part(shade(Rgb{0.75, 0.88, 0.95}, 0));
    p.poly({0.06, -0.14, 0.06, -0.46, 0.27, -0.46, 0.42, -0.14});
    p.part(shade(Rgb{0.75, 0.88, 0.95}, 0));
    // The wheels come last, over the car's lower edge at y = 0.42, and the hub is painted on the
    // tyre.
    for (const double x : {-0.55, 0.55}) {
        p.circle(x, 0.45, 0.24);
        p.inkFill();
        p.circle(x, 0.45, 0.1);
        p.part(shade(Rgb{0.8, 0.8, 0.8}, 0));
    }
}

void bicycle(Pen& p) {
    for (const double x : {-0.55, 0.55}) {
        p.circle(x, 0.35, 0.4);
        // A stroked circle rather than a filled one, so whatever lies behind the bicycle shows
        // through the wheels.
        p.tube(0.06, shade(Rgb{0.3, 0.3, 0.3}, 0));
    }
    // The frame is one path of several strokes painted by a single tube call, so the ink of one
    // bar does not cut across another where they meet.
    p.move(-0.55, 0.35);
    p.to(-0.12, -0.2);
    p.to(0.4, -0.2);
    p.to(0.55, 0.35);
    p.move(-0.55, 0.35);
    p.to(0.05, 0.35);
    p.to(-0.12, -0.2);
    p.move(0.05, 0.35);
    p.to(0.4, -0.2);
    p.move(0.4, -0.2);
    p.to(0.35, -0.45);
    p.to(0.52, -0.52);
    p.tube(0.07, p.fill);
    p.rect(-0.28, -0.34, 0.3, 0.09, 0.04);
    p.part(p.dark);
}

void kite(Pen& p) {
    p.move(0.0, 0.55);
    p.curve(-0.3, 0.7, 0.3, 0.8, 0.0, 0.98);
    p.line(0.8);
    p.poly({0, -0.95, 0.6, -0.25, 0, 0.55, -0.6, -0.25});
    p.body();
    // The light colour goes on two opposite quarters, upper right and lower left; the other two
    // keep the body's fill.
    p.poly({0, -0.95, 0.6, -0.25, 0, -0.25});
    p.part(p.light);
    p.poly({0, 0.55, -0.6, -0.25, 0, -0.25});
    p.part(p.light);
    p.poly({-0.12, 0.72, 0.12, 0.66, 0.06, 0.82});
    p.part(p.dark);
}

void balloon(Pen& p) {
    p.move(0, 0.6);
    p.curve(0.2, 0.75, -0.2, 0.85, 0.05, 0.98);
    p.line(0.8);
    p.ellipse(0, -0.18, 0.62, 0.76);
    p.body();
    p.poly({0, 0.56, 0.1, 0.66, -0.1, 0.66});
    p.part(p.fill);
    p.ellipse(-0.25, -0.45, 0.1, 0.2);
    p.part(p.light);
}

void camera(Pen& p) {
    p.rect(-0.4, -0.62, 0.42, 0.3, 0.05);
    p.body(p.dark);
    p.rect(-0.92, -0.4, 1.84, 1.05, 0.12);
    p.body();
    p.circle(0.05, 0.12, 0.42);
    p.part(p.dark);
    p.circle(0.05, 0.12, 0.26);
    p.part(shade(Rgb{0.3, 0.35, 0.45}, 0));
    p.circle(-0.02, 0.05, 0.07);
    p.part(Rgb{0.9, 0.92, 1.0});
    p.rect(0.55, -0.3, 0.25, 0.14, 0.03);
    p.part(p.light);
}

void phone(Pen& p) {
    p.rect(-0.5, -0.95, 1.0, 1.9, 0.16);
    p.body();
    p.rect(-0.38, -0.75, 0.76, 1.3, 0.04);
    p.part(shade(Rgb{0.55, 0.72, 0.85}, 0));
    p.circle(0, 0.74, 0.09);
    p.part(p.light);
}

void drum(Pen& p) {
    p.seg(-0.55, -0.95, -0.1, -0.45);
    p.seg(0.55, -0.95, 0.1, -0.45);
    p.line(2);
    p.move(-0.82, -0.35);
    p.to(-0.82, 0.55);
    p.curve(-0.82, 0.9, 0.82, 0.9, 0.82, 0.55);
    p.to(0.82, -0.35);
    p.close();
    p.body();
    p.move(-0.82, 0.0);
    for (int i = 0; i < 6; ++i) {
        // The step of 0.273 is a sixth of the drum's width of 1.64. The cord alternates between y
        // = 0.55 and 0, the first corner being at x = -0.68.
        p.to(-0.82 + (i + 0.5) * 0.273, i % 2 == 0 ? 0.55 : 0.0);
    }
    p.to(0.82, 0.0);
    p.line(0.8);
    // Painted last, since the drum head covers the top of the side wall.
    p.ellipse(0, -0.35, 0.82, 0.24);
    p.part(shade(p.fill, 0.7));
}

void dice(Pen& p) {
    p.rect(-0.82, -0.82, 1.64, 1.64, 0.25);
    p.body();
    // Five pips as x, y pairs, which is why the loop moves on by two.
    const std::array<double, 10> pips{-0.45, -0.45, 0.45, -0.45, 0, 0, -0.45, 0.45, 0.45, 0.45};
    for (size_t i = 0; i < pips.size(); i += 2) {
        p.circle(pips[i], pips[i + 1], 0.13);
        p.inkFill();
    }
}

// Built upwards: the collar covers the top of the foot, and the head covers the collar.
void pawn(Pen& p) {
    p.move(-0.62, 0.92);
    p.to(0.62, 0.92);
    p.curve(0.62, 0.7, 0.55, 0.62, 0.4, 0.55);
    p.curve(0.2, 0.3, 0.15, 0.0, 0.18, -0.2);
    p.to(-0.18, -0.2);
    p.curve(-0.15, 0.0, -0.2, 0.3, -0.4, 0.55);
    p.curve(-0.55, 0.62, -0.62, 0.7, -0.62, 0.92);
    p.close();
    p.body();
    p.ellipse(0, -0.22, 0.36, 0.1);
    p.body();
    p.circle(0, -0.58, 0.3);
    p.body();
}

void spoon(Pen& p) {
    p.turn(40);
    p.move(-1.2, 0);
    p.to(0.2, 0);
    // The handle stops at x = 0.2, inside the bowl, which begins at 0.16 and is painted over it.
    p.tube(0.16, p.fill);
    p.ellipse(0.62, 0, 0.46, 0.3);
    p.body();
    p.ellipse(0.62, 0, 0.3, 0.18);
    p.part(p.light);
}

void fork(Pen& p) {
    p.turn(40);
    p.move(-1.2, 0);
    p.to(0.2, 0);
    p.tube(0.16, p.fill);
    p.move(0.15, 0);
    p.curve(0.25, -0.28, 0.45, -0.3, 0.5, -0.3);
    p.to(0.5, 0.3);
    p.curve(0.45, 0.3, 0.25, 0.28, 0.15, 0);
    p.close();
    p.body();
    for (const double y : {-0.24, -0.08, 0.08, 0.24}) {
        // The four prongs start at x = 0.45, inside the head that ends at 0.5. They are 0.1 thick
        // and 0.16 apart, which leaves gaps of 0.06.
        p.rect(0.45, y - 0.05, 0.72, 0.1, 0.04);
    }
    p.body();
}

void knife(Pen& p) {
    p.turn(40);
    p.rect(-1.25, -0.13, 0.8, 0.26, 0.1);
    p.body(p.dark);
    p.move(-0.45, -0.14);
    p.to(0.9, -0.14);
    p.curve(1.15, -0.1, 1.2, 0.0, 1.22, 0.1);
    p.curve(0.7, 0.22, 0.0, 0.2, -0.45, 0.18);
    p.close();
    p.body(shade(p.fill, 0.6));
    for (const double x : {-1.1, -0.85, -0.6}) {
        p.circle(x, 0, 0.04);
        p.inkFill();
    }
}

void trumpet(Pen& p) {
    p.move(-0.95, 0.05);
    p.to(0.25, 0.05);
    p.tube(0.1, p.fill);
    p.move(-0.55, 0.05);
    p.curve(-0.55, 0.45, 0.1, 0.45, 0.1, 0.05);
    p.tube(0.09, p.fill);
    p.move(0.2, -0.04);
    p.curve(0.5, -0.08, 0.8, -0.4, 0.95, -0.42);
    p.to(0.95, 0.52);
    p.curve(0.8, 0.5, 0.5, 0.18, 0.2, 0.14);
    p.close();
    p.body();
    for (const double x : {-0.35, -0.2, -0.05}) {
        p.rect(x - 0.04, -0.22, 0.08, 0.22);
    }
    p.body(p.dark);
    p.rect(-1.0, -0.03, 0.1, 0.16, 0.03);
    p.part(p.dark);
}

void violin(Pen& p) {
    p.rect(-0.06, -0.98, 0.12, 0.9, 0.03);
    p.body(p.dark);
    p.circle(0, -0.95, 0.08);
    p.part(p.dark);
    p.move(0, -0.38);
    p.curve(0.45, -0.42, 0.45, -0.05, 0.25, 0.08);
    p.curve(0.55, 0.2, 0.55, 0.9, 0, 0.88);
    p.curve(-0.55, 0.9, -0.55, 0.2, -0.25, 0.08);
    p.curve(-0.45, -0.05, -0.45, -0.42, 0, -0.38);
    p.close();
    p.body();
    for (const double s : {-1.0, 1.0}) {
        p.move(s * 0.18, 0.0);
        p.curve(s * 0.1, 0.1, s * 0.24, 0.2, s * 0.14, 0.3);
    }
    p.line(1.1);
    p.rect(-0.16, 0.55, 0.32, 0.07);
    p.part(p.dark);
    p.seg(0, -0.9, 0, 0.58);
    p.line(0.5);
}

// The trunk has a fixed brown, so only the crown takes the style's fill; the crown hides the
// trunk's top.
void tree(Pen& p) {
    p.rect(-0.12, 0.3, 0.24, 0.65, 0.03);
    p.body(shade(Rgb{0.5, 0.32, 0.18}, 0));
    p.poly({0, -0.98, 0.55, -0.35, 0.3, -0.35, 0.75, 0.38, -0.75, 0.38, -0.3, -0.35, -0.55, -0.35});
    p.body();
}

void house(Pen& p) {
    p.rect(-0.7, -0.15, 1.4, 1.05);
    p.body();
    // The roof's lower edge at y = -0.1 overlaps the walls, which start at -0.15, so no gap opens
    // beneath it.
    p.poly({-0.92, -0.1, 0, -0.92, 0.92, -0.1});
    p.part(p.dark);
    p.rect(-0.18, 0.35, 0.36, 0.55);
    p.part(p.dark);
    p.rect(0.3, 0.05, 0.26, 0.26);
    p.part(p.light);
    p.rect(-0.56, 0.05, 0.26, 0.26);
    p.part(p.light);
}

struct Kind {
    // Points at a string literal, so the view that name returns stays valid for the whole run.
    const char* name;
    void (*draw)(Pen&);
    bool asymmetric;
};

// The position in this table is the kind number. Reordering or inserting entries changes which
// objects a given seed selects, since the level layout shuffles these numbers. The array's size is
// deduced, so kindCount follows when an entry is added.
constexpr std::array kKinds{
    Kind{"key", key, true},          Kind{"bell", bell, false},
    Kind{"cup", cup, true},          Kind{"umbrella", umbrella, false},
    Kind{"fish", fish, true},        Kind{"apple", apple, false},
    Kind{"pear", pear, false},       Kind{"mug", mug, true},
    Kind{"teapot", teapot, true},    Kind{"clock", clock, false},
    Kind{"candle", candle, false},   Kind{"book", book, true},
    Kind{"glasses", glasses, false}, Kind{"scissors", scissors, false},
    Kind{"hammer", hammer, true},    Kind{"wrench", wrench, true},
    Kind{"guitar", guitar, false},   Kind{"anchor", anchor, false},
    Kind{"boat", boat, true},        Kind{"leaf", leaf, false},
    Kind{"feather", feather, true},  Kind{"star", star, false},
    Kind{"moon", moon, true},        Kind{"heart", heart, false},
    Kind{"crown", crown, false},     Kind{"shoe", shoe, true},
    Kind{"hat", hat, false},         Kind{"sock", sock, true},
    Kind{"mitten", mitten, true},    Kind{"lamp", lamp, false},
    Kind{"light bulb", bulb, false}, Kind{"pencil", pencil, true},
    Kind{"paintbrush", brush, true}, Kind{"envelope", envelope, false},
    Kind{"bottle", bottle, false},   Kind{"vase", vase, false},
    Kind{"flower", flower, false},   Kind{"mushroom", mushroom, false},
    Kind{"acorn", acorn, false},     Kind{"shell", shell, false},
    Kind{"bone", bone, true},        Kind{"butterfly", butterfly, false},
    Kind{"bird", bird, true},        Kind{"cat", catHead, false},
    Kind{"dog", dogHead, false},     Kind{"car", car, true},
    Kind{"bicycle", bicycle, false}, Kind{"kite", kite, false},
    Kind{"balloon", balloon, false}, Kind{"camera", camera, false},
    Kind{"phone", phone, false},     Kind{"drum", drum, false},
    Kind{"dice", dice, false},       Kind{"chess pawn", pawn, false},
    Kind{"spoon", spoon, true},      Kind{"fork", fork, true},
    Kind{"knife", knife, true},      Kind{"trumpet", trumpet, true},
    Kind{"violin", violin, false},   Kind{"tree", tree, false},
    Kind{"house", house, false},
};

}  // namespace

int ObjectLibrary::kindCount() {
    return int(kKinds.size());
}

// An index outside the table makes at throw std::out_of_range; asymmetric and draw look their kind
// up in the same way.
std::string_view ObjectLibrary::name(int kind) {
    return kKinds.at(size_t(kind)).name;
}

bool ObjectLibrary::asymmetric(int kind) {
    return kKinds.at(size_t(kind)).asymmetric;
}

void ObjectLibrary::draw(cairo_t* cr, int kind, double cx, double cy, double size,
                         const ObjectStyle& style) {
    // The unit square is scaled by half the size times 0.84: size 100 gives half = 50 and a scale
    // of 42. A piece reaching 1.2 units then ends at 50.4, close to the square's edge.
    const double half = size / 2;
    // The matching restore undoes the transform, fill rule, colour and line settings that the
    // shape functions change, so they need not clean up.
    cairo_save(cr);
    // cairo_save does not cover the path, so one left over by the caller would otherwise be
    // painted as part of the object.
    cairo_new_path(cr);
    // Cairo applies the last transform first: points are scaled and mirrored, then turned, then
    // moved to the centre. The turn therefore has the same direction for mirrored objects.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, style.rotation);
    // Pieces drawn on the diagonal reach out to about 1.2 units; this keeps them in the square.
    cairo_scale(cr, style.mirrored ? -half * 0.84 : half * 0.84, half * 0.84);
    // Round joins keep sharp corners from running out into long spikes, which would also enlarge
    // the footprint.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The outline width is given in the caller's units, so the scale is divided out here: 2 at a
    // scale of 42 becomes about 0.048, which is drawn 2 wide again. Small and large objects thus
    // get equally thick lines.
    Pen pen(cr, style, style.outlineWidth / (half * 0.84));
    kKinds.at(size_t(kind)).draw(pen);
    cairo_restore(cr);
}

// Measures by drawing: the object is replayed onto a surface without bounds, and the extents of
// its ink include the outline, the turn and the mirroring. A change to a shape function needs no
// matching change here.
PixelRect ObjectLibrary::footprint(int kind, int cx, int cy, double size,
                                   const ObjectStyle& style) {
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(recording);
    draw(cr, kind, cx, cy, size, style);
    cairo_destroy(cr);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
    // Released only after the extents have been read from it.
    cairo_surface_destroy(recording);
    // One pixel more on every side covers antialiasing that the extents round away.
    const int halfW = int(std::ceil(std::max(cx - x, x + w - cx))) + 1;
    const int halfH = int(std::ceil(std::max(cy - y, y + h - cy))) + 1;
    // The box takes the larger reach on each axis to both sides, so (cx, cy) is its exact middle
    // even for a lopsided object. With cx = 100 and ink from 80.5 to 110.5 the reaches are 19.5
    // and 10.5; halfW becomes 20 + 1 = 21, and the box starts at 79 and is 42 wide.
    return {cx - halfW, cy - halfH, 2 * halfW, 2 * halfH};
}

}  // namespace assetgen
