/*
 * Paints one of fifteen themed backdrops and picks object styles from a theme's colours.
 * themeIndex turns a chapter number into an index that selects both the colours in kThemes and the
 * scene function in kPainters. paintBackground lays a vertical gradient and the scene function
 * paints over it, so the order of calls inside a scene decides what hides what. Scenes with random
 * parts take their numbers from the caller's Rng.
 */
#include "tools/assetgen/SceneryPainter.h"

#include <cmath>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Splits 0xRRGGBB into channels from 0 to 1: 0xa8d8f0 gives 168, 216 and 240 over 255, or about
// 0.66, 0.85 and 0.94.
constexpr Rgb hex(unsigned v) {
    return {double((v >> 16) & 0xff) / 255.0, double((v >> 8) & 0xff) / 255.0,
            double(v & 0xff) / 255.0};
}

// Entry order is tied to kPainters: the theme at index i is painted by the function at index i, so
// entries must be added or moved in both. Each palette needs its six colours, since code below
// picks an index from 0 to 5.
const std::array<Theme, 15> kThemes{{
    {"garden",
     hex(0xa8d8f0),
     hex(0x7fb069),
     {hex(0xe07a5f), hex(0xf2cc8f), hex(0x81b29a), hex(0x3d8361), hex(0xd4a5a5), hex(0xa3c46c)},
     hex(0x2f3b2a)},
    {"kitchen",
     hex(0xf6e7c8),
     hex(0xc9a27e),
     {hex(0xd96c4f), hex(0xf0b35c), hex(0x8fb8de), hex(0xe8e2d0), hex(0x9c6b4e), hex(0x6c9a8b)},
     hex(0x3a2a20)},
    {"attic",
     hex(0x8a6a4f),
     hex(0x4e3b2c),
     {hex(0xb08d6a), hex(0xc9a66b), hex(0x7d5a44), hex(0x9a8f7e), hex(0xd9c49a), hex(0x6e6252)},
     hex(0x221810)},
    {"beach",
     hex(0x8fd3f4),
     hex(0xf3dca5),
     {hex(0xf4a261), hex(0xe9c46a), hex(0x2a9d8f), hex(0xf6f1e3), hex(0xe76f51), hex(0x8ecae6)},
     hex(0x3b3a36)},
    {"library",
     hex(0x6b3e26),
     hex(0x3b2417),
     {hex(0x9b2226), hex(0x2d6a4f), hex(0xc8a165), hex(0x3f5e8c), hex(0xae7c4e), hex(0xd9b98a)},
     hex(0x1a0f08)},
    {"forest",
     hex(0x5c8d5a),
     hex(0x2f4f2f),
     {hex(0x7a9e4d), hex(0xa07a4c), hex(0x4f772d), hex(0xc2b280), hex(0x90a955), hex(0x6b4f34)},
     hex(0x17230f)},
    {"workshop",
     hex(0xb9a58a),
     hex(0x6f5b45),
     {hex(0xc0c0c0), hex(0xd9822b), hex(0x8a9ba8), hex(0xa6784f), hex(0xe3c16f), hex(0x5f6f7a)},
     hex(0x241c14)},
    {"toy room",
     hex(0xfbe2e5),
     hex(0xc7dff2),
     {hex(0xef476f), hex(0xffd166), hex(0x06d6a0), hex(0x118ab2), hex(0xf78c6b), hex(0xb388eb)},
     hex(0x2b2140)},
    {"market",
     hex(0xf9d8a7),
     hex(0xb5835a),
     {hex(0xe63946), hex(0xf4a261), hex(0x90be6d), hex(0xf9c74f), hex(0xa0522d), hex(0x43aa8b)},
     hex(0x3a2415)},
    {"harbour",
     hex(0x9cc9de),
     hex(0x2f6f8f),
     {hex(0xd9d2c5), hex(0xc44536), hex(0x4a7c96), hex(0xe0b15c), hex(0x7a6a58), hex(0xf1f1ee)},
     hex(0x1c2a33)},
    {"winter",
     hex(0xdbe9f4),
     hex(0xf7fbff),
     {hex(0xa9c6de), hex(0xc94f4f), hex(0x6b8fb3), hex(0xe8eef4), hex(0x7fa37a), hex(0xb8a4c9)},
     hex(0x2a3442)},
    {"museum",
     hex(0xe8dcc8),
     hex(0x9c8a73),
     {hex(0xc9a227), hex(0x8c6e54), hex(0xb5b0a8), hex(0x6d7f8c), hex(0xa8553a), hex(0xd8cbb0)},
     hex(0x2b241b)},
    {"music room",
     hex(0x7b2d3b),
     hex(0x3b1620),
     {hex(0xd4a34a), hex(0xa23b48), hex(0xe6d5b8), hex(0x6a4c93), hex(0xb07a4f), hex(0x8f2d56)},
     hex(0x1a0a0e)},
    {"greenhouse",
     hex(0xd8f3dc),
     hex(0x95d5b2),
     {hex(0x52b788), hex(0xb7e4c7), hex(0xd68c45), hex(0xf4acb7), hex(0x74c69d), hex(0xffe066)},
     hex(0x1b4332)},
    {"night sky",
     hex(0x0b1d3a),
     hex(0x2c3e6b),
     {hex(0x4a5d8f), hex(0xf2e3a0), hex(0x7b6fa8), hex(0x3e7cb1), hex(0xc6c1e0), hex(0x5c8d89)},
     hex(0x070b16)},
}};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void box(cairo_t* cr, Rgb c, double x, double y, double w, double h, double alpha = 1.0) {
    setColor(cr, c, alpha);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Draws an ellipse as a unit circle under a scaled matrix. The colour is set before the save, so
// the restore keeps it, and the path survives the restore because cairo doesn't store it with the
// saved state. Neither radius may be 0, as a matrix that can't be inverted puts the context into
// an error state.
void disc(cairo_t* cr, Rgb c, double x, double y, double rx, double ry, double alpha = 1.0) {
    setColor(cr, c, alpha);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
}

// Strokes the whole path built so far and clears it, so callers add all segments of one colour and
// width first.
void lines(cairo_t* cr, Rgb c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

using Painter = void (*)(cairo_t*, const Theme&, double, double, Rng&);

void garden(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    disc(cr, shade(t.bottom, 0.15), w * 0.25, h * 0.62, w * 0.5, h * 0.22);
    disc(cr, shade(t.bottom, -0.08), w * 0.8, h * 0.68, w * 0.55, h * 0.25);
    for (double x = 0; x < w; x += 34) {
        box(cr, shade(hex(0xf2e6d0), -0.05), x, h * 0.5, 22, h * 0.2);
    }
    box(cr, shade(hex(0xf2e6d0), -0.1), 0, h * 0.54, w, 10);
    for (int i = 0; i < 9; ++i) {
        disc(cr, shade(t.palette[3], rng.uniform(-0.1, 0.2)), rng.uniform(0, w),
             h * rng.uniform(0.7, 0.95), rng.uniform(40, 90), rng.uniform(30, 60));
    }
}

void kitchen(cairo_t* cr, const Theme& t, double w, double h, Rng&) {
    // Tiles of 46 on a 48 grid leave 2-pixel joints where the gradient shows. Column plus row
    // picks the shade: (48, 0) sums to 1 and gets 0.2, (48, 48) sums to 2 and gets -0.03. The last
    // row can run past 0.62 of the height, where the boxes painted next cover it.
    for (double y = 0; y < h * 0.62; y += 48) {
        for (double x = 0; x < w; x += 48) {
            box(cr, shade(t.top, (int(x / 48 + y / 48) % 2) ? 0.2 : -0.03), x + 1, y + 1, 46, 46);
        }
    }
    box(cr, hex(0x8a5a3c), 0, h * 0.62, w, h * 0.05);
    box(cr, shade(t.bottom, -0.1), 0, h * 0.67, w, h * 0.33);
    for (const double y : {0.22, 0.42}) {
        box(cr, hex(0x9c6b4e), w * 0.05, h * y, w * 0.9, 12);
    }
    box(cr, hex(0xbfe3f2), w * 0.62, h * 0.05, w * 0.3, h * 0.14);
}

void attic(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    for (double x = 0; x < w; x += 64) {
        box(cr, shade(t.top, rng.uniform(-0.12, 0.1)), x, 0, 62, h);
    }
    cairo_move_to(cr, 0, h * 0.45);
    cairo_line_to(cr, w * 0.5, 0);
    cairo_line_to(cr, w, h * 0.45);
    lines(cr, shade(t.bottom, -0.3), 26);
    box(cr, shade(t.bottom, 0.05), 0, h * 0.72, w, h * 0.28);
    for (int i = 0; i < 6; ++i) {
        const double bw = rng.uniform(90, 180);
        // Taking bw off the range keeps the box inside the right edge. The scene must be at least
        // 180 wide for the range to stay valid.
        box(cr, shade(t.palette[0], rng.uniform(-0.2, 0.1)), rng.uniform(0, w - bw),
            h * rng.uniform(0.5, 0.8), bw, bw * 0.7);
    }
}

void beach(cairo_t* cr, const Theme& t, double w, double h, Rng&) {
    disc(cr, hex(0xfff1a8), w * 0.8, h * 0.14, 60, 60);
    box(cr, hex(0x3fa7c9), 0, h * 0.3, w, h * 0.22);
    for (double y = h * 0.34; y < h * 0.52; y += 22) {
        for (double x = 0; x < w; x += 60) {
            // Angles of 207 to 333 degrees pass through the top, as y grows downwards, so each arc
            // is a crest. The new sub-path after it stops cairo from joining it to the next arc
            // with a straight line.
            cairo_arc(cr, x + 30, y, 24, kPi * 1.15, kPi * 1.85);
            cairo_new_sub_path(cr);
        }
        lines(cr, shade(hex(0x3fa7c9), 0.4), 3);
    }
    box(cr, t.bottom, 0, h * 0.52, w, h * 0.48);
    disc(cr, shade(t.bottom, -0.1), w * 0.3, h * 0.9, w * 0.5, h * 0.12);
}

void library(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    for (double y = h * 0.04; y < h; y += 150) {
        box(cr, shade(t.top, -0.25), 0, y + 128, w, 16);
        // The header has no step because each book moves x by its own random width; the minimum of
        // 16 makes the loop end. Books stand on the plank at y + 128. The tallest, 124, starts at
        // y + 4, clear of the plank above, which ends at y - 6.
        for (double x = 8; x < w;) {
            const double bw = rng.uniform(16, 32);
            const double bh = rng.uniform(80, 124);
            box(cr, shade(t.palette[size_t(rng.integer(0, 5))], rng.uniform(-0.3, 0)), x,
                y + 128 - bh, bw - 2, bh);
            x += bw;
        }
    }
}

void forest(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    for (int i = 0; i < 12; ++i) {
        const double x = rng.uniform(0, w);
        box(cr, shade(hex(0x5b4030), rng.uniform(-0.3, 0.1)), x, 0, rng.uniform(30, 60), h);
    }
    for (int i = 0; i < 16; ++i) {
        disc(cr, shade(t.palette[2], rng.uniform(-0.3, 0.1)), rng.uniform(0, w),
             rng.uniform(0, h * 0.35), rng.uniform(60, 120), rng.uniform(50, 90));
    }
    // Painted last and at 0.8 alpha, so the trunks still show faintly through the ground.
    box(cr, shade(t.bottom, 0.1), 0, h * 0.75, w, h * 0.25, 0.8);
}

void workshop(cairo_t* cr, const Theme& t, double w, double h, Rng&) {
    box(cr, hex(0xc8a97e), 0, 0, w, h * 0.62);
    for (double y = 20; y < h * 0.6; y += 28) {
        for (double x = 20; x < w; x += 28) {
            disc(cr, shade(hex(0xc8a97e), -0.35), x, y, 3.5, 3.5);
        }
    }
    box(cr, hex(0x7a5534), 0, h * 0.62, w, h * 0.08);
    box(cr, shade(t.bottom, -0.1), 0, h * 0.7, w, h * 0.3);
}

void toyRoom(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    for (double x = 0; x < w; x += 60) {
        box(cr, shade(t.top, -0.06), x, 0, 30, h * 0.6);
    }
    box(cr, t.bottom, 0, h * 0.6, w, h * 0.4);
    disc(cr, shade(t.palette[5], 0.3), w * 0.5, h * 0.8, w * 0.4, h * 0.14);
    for (int i = 0; i < 8; ++i) {
        const double s = rng.uniform(50, 90);
        box(cr, shade(t.palette[size_t(rng.integer(0, 5))], 0.1), rng.uniform(0, w - s),
            h * rng.uniform(0.55, 0.9), s, s);
    }
}

void market(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    for (double x = 0; x < w; x += 256) {
        // Eight stripes of 32 fill the step of 256 exactly, so awnings join without a gap. Only
        // even stripes draw from rng, four draws for each pass of the outer loop.
        for (int i = 0; i < 8; ++i) {
            box(cr, i % 2 ? hex(0xf6f1e3) : t.palette[size_t(rng.integer(0, 2))], x + i * 32,
                h * 0.08, 32, h * 0.12);
        }
        box(cr, hex(0x8b5a2b), x + 10, h * 0.2, 14, h * 0.5);
    }
    box(cr, shade(t.bottom, 0.1), 0, h * 0.45, w, h * 0.55);
    for (int i = 0; i < 7; ++i) {
        const double cw = rng.uniform(110, 180);
        box(cr, hex(0xb07d4f), rng.uniform(0, w - cw), h * rng.uniform(0.5, 0.8), cw, cw * 0.6);
    }
}

void harbour(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    box(cr, shade(t.bottom, 0.1), 0, h * 0.4, w, h * 0.6);
    for (double y = h * 0.45; y < h; y += 40) {
        // A random start from -40 to 0 shifts each row, so crests don't line up in columns.
        for (double x = rng.uniform(-40, 0); x < w; x += 80) {
            cairo_arc(cr, x + 40, y, 30, kPi * 1.2, kPi * 1.8);
            cairo_new_sub_path(cr);
        }
        lines(cr, shade(t.bottom, 0.35), 3);
    }
    box(cr, hex(0x8a6a4a), 0, h * 0.62, w * 0.55, h * 0.1);
    for (double x = 20; x < w * 0.55; x += 90) {
        box(cr, hex(0x5e4630), x, h * 0.6, 16, h * 0.3);
    }
    disc(cr, shade(hex(0xc44536), -0.1), w * 0.78, h * 0.4, 130, 40);
}

void winter(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    disc(cr, hex(0xffffff), w * 0.2, h * 0.75, w * 0.5, h * 0.3);
    disc(cr, shade(t.top, 0.4), w * 0.85, h * 0.8, w * 0.45, h * 0.3);
    for (int i = 0; i < 7; ++i) {
        const double x = rng.uniform(0, w), y = h * rng.uniform(0.25, 0.6), s = rng.uniform(50, 90);
        cairo_move_to(cr, x, y - s * 1.4);
        cairo_line_to(cr, x + s * 0.6, y);
        cairo_line_to(cr, x - s * 0.6, y);
        cairo_close_path(cr);
        setColor(cr, shade(hex(0x4f7a5a), 0.35));
        cairo_fill(cr);
    }
    for (int i = 0; i < 120; ++i) {
        disc(cr, hex(0xffffff), rng.uniform(0, w), rng.uniform(0, h), 3, 3, 0.8);
    }
}

void museum(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    // A step of at least 180 against a frame of at most 170 keeps frames 10 or more apart. One
    // that starts just short of w - 100 can run up to 70 past the right edge.
    for (double x = 30; x < w - 100; x += rng.uniform(180, 260)) {
        const double fw = rng.uniform(100, 170), fh = rng.uniform(90, 150);
        box(cr, hex(0xb8902e), x, h * 0.08, fw, fh);
        box(cr, shade(t.palette[size_t(rng.integer(0, 5))], 0.2), x + 10, h * 0.08 + 10, fw - 20,
            fh - 20);
    }
    for (double y = h * 0.66; y < h; y += 40) {
        for (double x = 0; x < w; x += 40) {
            // The first row need not start at a multiple of 40, but truncating the sum still flips
            // parity from tile to tile: with h = 1000, y / 40 is 16.5, so x = 0 gives 16 and x =
            // 40 gives 17.
            box(cr, shade(t.bottom, (int(x / 40 + y / 40) % 2) ? 0.2 : -0.05), x, y, 40, 40);
        }
    }
}

void musicRoom(cairo_t* cr, const Theme& t, double w, double h, Rng&) {
    for (double x = 0; x < w; x += 40) {
        box(cr, shade(t.top, (int(x / 40) % 2) ? -0.15 : 0.05), x, 0, 40, h * 0.65);
    }
    box(cr, hex(0xd4a34a), 0, h * 0.02, w, 18);
    box(cr, hex(0x6b4226), 0, h * 0.65, w, h * 0.35);
    for (double y = h * 0.68; y < h; y += 26) {
        box(cr, hex(0x5a361e), 0, y, w, 3);
    }
}

void greenhouse(cairo_t* cr, const Theme& t, double w, double h, Rng& rng) {
    // Both loops only add to the path, and one stroke then draws the grid. The <= lets a bar fall
    // on the far edge when the size is a multiple of the step.
    for (double x = 0; x <= w; x += 96) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    for (double y = 0; y <= h; y += 120) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    lines(cr, shade(t.ink, 0.5), 6);
    for (int i = 0; i < 14; ++i) {
        disc(cr, shade(t.palette[0], rng.uniform(-0.25, 0.15)), rng.uniform(0, w),
             h * rng.uniform(0.1, 0.9), rng.uniform(40, 80), rng.uniform(20, 40));
    }
    box(cr, hex(0xa86a3c), 0, h * 0.72, w, 16);
}

void nightSky(cairo_t* cr, const Theme&, double w, double h, Rng& rng) {
    for (int i = 0; i < 160; ++i) {
        const double r = rng.uniform(1, 2.8);
        disc(cr, hex(0xfdf6d8), rng.uniform(0, w), rng.uniform(0, h * 0.7), r, r, 0.9);
    }
    disc(cr, hex(0xf2e3a0), w * 0.85, h * 0.15, 50, 50, 0.9);
    // Towers touch, since x moves by the width just drawn. A height of h reaches past the bottom
    // from any of these starts, so no sky shows below them, and stars lower than the rooftops are
    // hidden.
    for (double x = 0; x < w;) {
        const double bw = rng.uniform(60, 140);
        box(cr, hex(0x141c30), x, h * rng.uniform(0.55, 0.7), bw, h);
        x += bw;
    }
}

// A missing entry would still compile and leave a null pointer to be called, so the list must be
// as long as kThemes.
constexpr std::array<Painter, 15> kPainters{garden, kitchen,  attic,     beach,      library,
                                            forest, workshop, toyRoom,   market,     harbour,
                                            winter, museum,   musicRoom, greenhouse, nightSky};

size_t themeIndex(int chapter) {
    // Chapters count from 1 and wrap: 1 gives 0, 15 gives 14, 16 gives 0. Adding 150 keeps the sum
    // from going negative down to chapter -149, so chapter 0 gives 14. It has to be a multiple of
    // the theme count, or chapter 1 would no longer map to index 0.
    return size_t((chapter - 1 + 150) % int(kThemes.size()));
}

}  // namespace

const Theme& SceneryPainter::themeForChapter(int chapter) {
    return kThemes[themeIndex(chapter)];
}

void SceneryPainter::paintBackground(cairo_t* cr, int chapter, double width, double height,
                                     Rng& rng) {
    const Theme& t = kThemes[themeIndex(chapter)];
    // Keeps the source and line width set below from leaking into the caller's later drawing.
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(g, 0, t.top.r, t.top.g, t.top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, t.bottom.r, t.bottom.g, t.bottom.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    kPainters[themeIndex(chapter)](cr, t, width, height, rng);
    cairo_restore(cr);
}

// Shifts a random palette colour by up to 0.15 either way for the fill, so objects sharing a
// colour still differ, while the ink stays the same across a theme.
ObjectStyle SceneryPainter::clutterStyle(const Theme& theme, Rng& rng) {
    ObjectStyle style;
    style.fill = shade(theme.palette[size_t(rng.integer(0, 5))], rng.uniform(-0.15, 0.15));
    style.ink = theme.ink;
    style.outlineWidth = rng.uniform(1.4, 2.4);
    return style;
}

}  // namespace assetgen
