/*
 * Paints the pictures of the splash, menu and selection screens and lists them in one table.
 * pieces() pairs a file name and size with a function that takes a Canvas and an Rng; building the
 * table paints nothing, since a picture appears when its function is called. Many painters use
 * literal coordinates that suit the size in the table, so the two have to change together. Later
 * shapes cover earlier ones, which makes statement order part of the picture. Random shapes take
 * their numbers from the Rng in sequence, so an extra draw changes those that follow it.
 */
#include "tools/assetgen/ScreenArt.h"

#include <cmath>
#include <string>

#include "tools/assetgen/FlatPainter.h"

namespace assetgen {
namespace {

namespace P = palette;
using FP = FlatPainter;

constexpr double kPi = 3.14159265358979323846;

// The cairo context holds its own reference to the pattern while it is the source, so the destroy
// at the end gives up just this function's reference.
void verticalGradient(Canvas& c, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, c.height());
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(c.cr(), g);
    cairo_paint(c.cr());
    cairo_pattern_destroy(g);
}

// Translucent discs add up where they overlap, so even low alphas build visible patches. maxAlpha
// should not be below 0.03, the lower end of the range drawn from.
void bokeh(Canvas& c, Rng& rng, int count, Rgb tint, double maxAlpha) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < count; ++i) {
        const double x = rng.uniform(0, c.width());
        const double y = rng.uniform(0, c.height() * 0.8);
        const double r = rng.uniform(20, 90);
        FP::setColor(cr, tint, rng.uniform(0.03, maxAlpha));
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void twinkles(Canvas& c, Rng& rng, int count, double maxY) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < count; ++i) {
        const double x = rng.uniform(10, c.width() - 10);
        const double y = rng.uniform(10, maxY);
        const double r = rng.uniform(2, 6);
        // Indices 0, 3, 6 and so on are yellow, which makes 24 of the main menu's 70 stars.
        FP::setColor(cr, i % 3 == 0 ? P::kYellow : P::kWhite, rng.uniform(0.35, 0.9));
        FP::starPath(cr, x, y, r, 0.35);
        cairo_fill(cr);
    }
}

// Rolling hills along the bottom edge, from the far (lighter) layer to the near one.
void hills(Canvas& c, Rng& rng, double baseY, const Rgb* colors, int layers) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    for (int layer = 0; layer < layers; ++layer) {
        // With baseY 560 the layers' mean heights are 560, 615 and 670. Nearer layers are filled
        // later and cover the feet of the farther ones, so colors must be ordered far to near and
        // hold at least as many entries as there are layers.
        const double y0 = baseY + layer * 55;
        const double phase = rng.uniform(0, 2 * kPi);
        const double amp = rng.uniform(18, 34);
        const double waves = rng.uniform(1.2, 2.4);
        // The outline starts in the bottom left corner, follows the wave and returns through the
        // bottom right one, so the fill reaches the lower edge. A width of 1024 is a multiple of
        // the step 8, so the last sample lands on the right edge; other widths can end short of
        // it.
        cairo_move_to(cr, 0, c.height());
        for (int x = 0; x <= int(w); x += 8) {
            cairo_line_to(cr, x, y0 + amp * std::sin(phase + waves * 2 * kPi * x / w));
        }
        cairo_line_to(cr, w, c.height());
        cairo_close_path(cr);
        FP::setColor(cr, colors[layer]);
        cairo_fill(cr);
    }
}

// Hills go last because they hide the lower bokeh discs, whose centres reach y 614. Twinkles stop
// at y 420, above the highest possible crest at 560 - 34 = 526.
void drawMainBg(Canvas& c, Rng& rng) {
    verticalGradient(c, P::kNight, P::kIndigo);
    bokeh(c, rng, 26, P::kTeal, 0.12);
    bokeh(c, rng, 14, P::kCoral, 0.08);
    twinkles(c, rng, 70, 420);
    const Rgb layers[] = {{0.20, 0.45, 0.62}, {0.10, 0.58, 0.60}, {0.08, 0.45, 0.48}};
    hills(c, rng, 560, layers, 3);
}

void drawLevelBg(Canvas& c, Rng& rng) {
    verticalGradient(c, {0.10, 0.42, 0.52}, P::kNight);
    cairo_t* cr = c.cr();
    // Soft diagonal bands give the selection screens a calm texture behind the boxes.
    for (int i = -8; i < 20; ++i) {
        // A band is 55 wide in a pitch of 110 and moves 768 left over 768 down, a 45 degree slant.
        // The index therefore has to run past the right edge: band 16 starts at x 1760 on top,
        // outside the picture, yet covers x 992 to 1047 at the bottom.
        cairo_move_to(cr, i * 110, 0);
        cairo_line_to(cr, i * 110 + 55, 0);
        cairo_line_to(cr, i * 110 + 55 - 768, 768);
        cairo_line_to(cr, i * 110 - 768, 768);
        cairo_close_path(cr);
        FP::setColor(cr, P::kWhite, 0.035);
        cairo_fill(cr);
    }
    bokeh(c, rng, 18, P::kTeal, 0.10);
    twinkles(c, rng, 40, 300);
}

void drawSplash(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    c.fill(P::kWhite);
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * kPi * i / 24;
        FP::setColor(cr, i % 2 ? P::kTeal : P::kYellow, 0.10);
        // With the centre as current point, cairo_arc first adds a line to the arc's start, which
        // turns the arc into a wedge. Each ray fills 7.5 of its 15 degrees, and radius 700 passes
        // the farthest corner, about 674 away.
        cairo_move_to(cr, 512, 330);
        cairo_arc(cr, 512, 330, 700, a, a + kPi / 24);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_arc(cr, 512, 300, 130, 0, 2 * kPi);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    FP::icon(cr, Icon::Magnifier, 512, 300, 170, P::kWhite);
    FP::text(cr, "Hidden Spots", 512, 510, 96, P::kOrange, 900, 10, P::kNight);
    FP::text(cr, "find  -  spot  -  smile", 512, 600, 34, P::kTealDark, 800);
}

void drawHintCover(Canvas& c, Rng&) {
    // A calm, even cover: with the picture hidden the objects above it stand out.
    cairo_t* cr = c.cr();
    c.fill({0.22, 0.24, 0.34});
    // The corners lie 640 from the centre, so they get (640 - 100) / 600 = 0.9 of the way to the
    // dark outer colour.
    cairo_pattern_t* g = cairo_pattern_create_radial(512, 384, 100, 512, 384, 700);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.38, 0.50, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.12, 0.13, 0.20, 1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void drawMainTitle(Canvas& c, Rng& rng) {
    cairo_t* cr = c.cr();
    // The pair shifted 4 points right and down acts as a shadow and must be drawn before the pair
    // above it.
    FP::text(cr, "HIDDEN", 324, 64, 92, P::kYellow, 600, 14, P::kNight);
    FP::text(cr, "SPOTS", 324, 150, 92, P::kCoral, 600, 14, P::kNight);
    FP::text(cr, "HIDDEN", 320, 60, 92, P::kYellow, 600, 0);
    FP::text(cr, "SPOTS", 320, 146, 92, P::kCoral, 600, 0);
    for (int i = 0; i < 6; ++i) {
        const double x = i < 3 ? rng.uniform(20, 110) : rng.uniform(530, 620);
        FP::setColor(cr, P::kYellow, 0.9);
        FP::starPath(cr, x, rng.uniform(30, 170), rng.uniform(7, 13), 0.4);
        cairo_fill(cr);
    }
}

void drawExitPrompt(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    FP::card(cr, 0, 0, c.width(), c.height(), 30, P::kCream, P::kTeal, 7);
    FP::roundedRect(cr, 7, 7, c.width() - 16, 64, 24);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    FP::text(cr, "EXIT GAME", c.width() / 2.0, 40, 34, P::kWhite, 400, 4, P::kTealDark);
    FP::text(cr, "Do you really want to quit?", c.width() / 2.0, 118, 28, P::kInk, 500);
    FP::text(cr, "Your progress is saved.", c.width() / 2.0, 280, 20, P::kGreyDark, 500);
}

// Layout heights count from the bottom: the label's y 80 in this 120-high image is 40 from the
// top, within the plate's 18 to 58. The plate follows the ribbon because it overlaps the ribbon's
// top at y 54.
void drawLevelTitle(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    FP::ribbon(cr, 0, 54, c.width(), 66, P::kOrange, P::kOrangeDark, "SELECT LEVEL", 38);
    // The plate behind the chapter's level range, which the screen writes in white at y 80.
    FP::slab(cr, c.width() / 2.0 - 95, 18, 180, 40, 14, P::kIndigo, P::kNight, 5, 0);
}

void drawChapterBox(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    FP::card(cr, 0, 0, w, h, 34, P::kCream, P::kTeal, 8);
    // The window the chapter thumbnail shows through (it lies behind the box).
    const double ww = w - 100;
    const double wh = h - 120;
    const double wx = (w - ww) / 2;
    const double wy = (h - wh) / 2;
    FP::roundedRect(cr, wx - 6, wy - 6, ww + 12, wh + 12, 18);
    FP::setColor(cr, P::kTealDark);
    cairo_fill(cr);
    cairo_save(cr);
    // CLEAR erases the card and the dark frame inside the path back to transparency, leaving a
    // 6-point rim around a 340 x 210 hole. The save and restore confine the operator to this cut;
    // without them the stars below would erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    FP::roundedRect(cr, wx, wy, ww, wh, 12);
    cairo_fill(cr);
    cairo_restore(cr);
    for (int i = 0; i < 5; ++i) {
        FP::setColor(cr, P::kYellow);
        FP::starPath(cr, w / 2 - 60 + 30 * i, h - 32, 9, 0.45);
        cairo_fill(cr);
    }
}

void drawLevelBox(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    FP::card(cr, 0, 0, w, h, 20, P::kCream, P::kOrange, 6);
    // The tab that carries the "Level n" label near the top edge.
    FP::roundedRect(cr, 18, 0, w - 38, 24, 10);
    FP::setColor(cr, P::kOrange);
    cairo_fill(cr);
    // At 176 x 200 the window is 126 x 150 at (25, 25). Its 4-point rim starts at y 21 and covers
    // the last 3 points of the tab, so the order is tab, rim, cut.
    const double ww = w - 50;
    const double wh = h - 50;
    const double wx = (w - ww) / 2;
    const double wy = (h - wh) / 2;
    FP::roundedRect(cr, wx - 4, wy - 4, ww + 8, wh + 8, 12);
    FP::setColor(cr, P::kOrangeDark);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    FP::roundedRect(cr, wx, wy, ww, wh, 9);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawLock(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    // Angles grow clockwise on screen because y points down, so pi to 2 pi is the upper half
    // circle. The right leg continues the arc; the left one needs its own move, as the arc began
    // on that side.
    cairo_arc(cr, w / 2, 50, 28, kPi, 2 * kPi);
    cairo_line_to(cr, w / 2 + 28, 62);
    cairo_move_to(cr, w / 2 - 28, 62);
    cairo_line_to(cr, w / 2 - 28, 50);
    FP::setColor(cr, P::kGreyDark);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stroking the kept path again at width 8 over 14 leaves 3 points of dark edge on either side.
    cairo_stroke_preserve(cr);
    FP::setColor(cr, P::kGrey);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    FP::slab(cr, 8, 56, w - 16, 60, 14, P::kYellow, P::kYellowDark, 8, 3);
    FP::setColor(cr, P::kInk);
    cairo_arc(cr, w / 2, 78, 8, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, w / 2 - 5, 80);
    cairo_line_to(cr, w / 2 + 5, 80);
    cairo_line_to(cr, w / 2 + 3, 98);
    cairo_line_to(cr, w / 2 - 3, 98);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawPopupBox(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    FP::card(cr, 0, 0, c.width(), c.height(), 32, P::kCream, P::kTeal, 8);
    // A header deep enough to hold the level number the screens write 74 to 94 points below
    // the box's top edge.
    FP::roundedRect(cr, 8, 8, c.width() - 18, 100, 26);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    FP::setColor(cr, P::kWhite, 0.5);
    for (int i = 0; i < 3; ++i) {
        FP::starPath(cr, c.width() / 2.0 - 40 + 40 * i, 30, i == 1 ? 15 : 11, 0.45);
        cairo_fill(cr);
    }
}

// A 36-point star centred 40 to 45 from the top spans y 22 to 63, which fits the groove's 20 to
// 66.
void drawStarPlate(Canvas& c, const std::string& caption, Rgb edge) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    FP::slab(cr, 1, 1, w - 2, h - 2, 18, P::kSand, edge, 6, 0);
    // The groove the stars sit in (their centres lie 40 to 45 points from the top).
    FP::roundedRect(cr, 10, 20, w - 20, 46, 20);
    FP::setColor(cr, P::kInk, 0.12);
    cairo_fill(cr);
    FP::text(cr, caption, w / 2, 75, 13, edge, w - 24);
}

void drawStar(Canvas& c, bool lit) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    // At size 36 the radius is 16 and half the stroke adds 1, so the outline ends 17 from the
    // centre (18, 19), inside the image. The round join keeps the tips from growing past that, as
    // a mitre join would.
    FP::starPath(cr, s / 2, s / 2 + 1, s / 2 - 2);
    FP::setColor(cr, lit ? P::kYellow : P::kGrey, lit ? 1.0 : 0.55);
    cairo_fill_preserve(cr);
    FP::setColor(cr, lit ? P::kOrangeDark : P::kGreyDark);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    if (lit) {
        FP::starPath(cr, s / 2 - 2, s / 2 - 1, s / 4, 0.5);
        FP::setColor(cr, P::kWhite, 0.45);
        cairo_fill(cr);
    }
}

// The painter runs after this function has returned, so it captures by value. word is copied as a
// pointer and must outlive the piece, as a string literal does; &icon points at the closure's own
// copy.
ArtPiece pill(const char* name, int w, int h, const char* word, Rgb face, Rgb lip, Icon icon) {
    return {name, w, h,
            [=](Canvas& c, Rng&) { FlatPainter::pillButton(c, word, face, lip, &icon); }};
}

ArtPiece roundIcon(const char* name, int size, Icon icon, Rgb face, Rgb lip) {
    return {name, size, size,
            [=](Canvas& c, Rng&) { FlatPainter::roundButton(c, icon, face, lip); }};
}

}  // namespace

// lip colours the well too, so it has to be dark enough for white digits. At height 60 the well
// spans y 21 to 56, below the caption centred at y 11.
void ScreenArt::drawScoreFrame(Canvas& c, const std::string& caption, Rgb face, Rgb lip) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    FP::slab(cr, 1, 1, w - 2, h - 2, 16, face, lip, 3, 2);
    FP::text(cr, caption, w / 2, 11, 12, P::kWhite, w - 20, 2, lip);
    // The well the number is written in, white, centred 15 points below the image's centre:
    // dark, and deep enough for digits of size 25 (top-down 36 to 54).
    FP::roundedRect(cr, 8, 21, w - 16, h - 25, 9);
    FP::setColor(cr, lip);
    cairo_fill(cr);
}

std::vector<ArtPiece> ScreenArt::pieces() {
    // The four JPEG entries paint their whole canvas; pictures that need transparency are PNG.
    // layoutSize.png is filled with alpha 0, so it contributes a size and nothing visible.
    std::vector<ArtPiece> p = {
        {"lbox.jpg", 1024, 768, drawSplash},
        {"mainBG.jpg", 1024, 768, drawMainBg},
        {"levelBg.jpg", 1024, 768, drawLevelBg},
        {"hint3BG.jpg", 1024, 768, drawHintCover},
        {"mainText.png", 640, 200, drawMainTitle},
        {"bunchText.png", 520, 110,
         [](Canvas& c, Rng&) {
             FP::ribbon(c.cr(), 0, 10, c.width(), 96, P::kOrange, P::kOrangeDark, "CHAPTERS", 50);
         }},
        {"levelText.png", 520, 120, drawLevelTitle},
        {"exitText.png", 560, 340, drawExitPrompt},
        pill("mainplay.png", 240, 96, "PLAY", P::kOrange, P::kOrangeDark, Icon::Play),
        pill("mainplay1.png", 150, 56, "PLAY", P::kGreen, P::kGreenDark, Icon::Play),
        pill("mainplay_d.png", 150, 56, "PLAY", P::kGrey, P::kGreyDark, Icon::Lock),
        roundIcon("soundon.png", 88, Icon::SoundOn, P::kTeal, P::kTealDark),
        roundIcon("soundoff.png", 88, Icon::SoundOff, P::kGrey, P::kGreyDark),
        roundIcon("btn_policy.png", 80, Icon::Policy, P::kIndigo, P::kNight),
        roundIcon("rate.png", 88, Icon::Star, P::kYellow, P::kYellowDark),
        roundIcon("share.png", 88, Icon::Share, P::kCoral, P::kCoralDark),
        roundIcon("back.png", 80, Icon::Back, P::kCoral, P::kCoralDark),
        pill("pop-up_yes.png", 140, 60, "YES", P::kGreen, P::kGreenDark, Icon::Yes),
        pill("pop-up_no.png", 140, 60, "NO", P::kCoral, P::kCoralDark, Icon::No),
        {"layoutSize.png", 512, 384, [](Canvas& c, Rng&) { c.fill(P::kWhite, 0.0); }},
        {"bunchBox.png", 440, 330, drawChapterBox},
        {"levelBox.png", 176, 200, drawLevelBox},
        {"lock.png", 100, 120, drawLock},
        {"level_screen_box.png", 540, 420, drawPopupBox},
        {"level_screen_score-box.png", 150, 60,
         [](Canvas& c, Rng&) { ScreenArt::drawScoreFrame(c, "SCORE", P::kTeal, P::kTealDark); }},
        {"level_screen_popup_img_0.png", 200, 90,
         [](Canvas& c, Rng&) { drawStarPlate(c, "HIDDEN OBJECTS", P::kTealDark); }},
        {"level_screen_popup_img_1.png", 200, 90,
         [](Canvas& c, Rng&) { drawStarPlate(c, "DIFFERENCES", P::kCoralDark); }},
        {"level_screen_star_0.png", 36, 36, [](Canvas& c, Rng&) { drawStar(c, false); }},
        {"level_screen_star_1.png", 36, 36, [](Canvas& c, Rng&) { drawStar(c, true); }},
    };
    for (int n = 1; n <= 15; ++n) {
        // n is captured by value because the painter runs after the loop variable is gone.
        p.push_back({"bunch" + std::to_string(n) + ".png", 190, 50, [n](Canvas& c, Rng&) {
                         FP::ribbon(c.cr(), 0, 2, c.width(), 46, P::kCoral, P::kCoralDark,
                                    "CHAPTER " + std::to_string(n), 22);
                     }});
    }
    return p;
}

}  // namespace assetgen
