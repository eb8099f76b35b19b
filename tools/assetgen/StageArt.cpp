/*
 * Paints the pictures used while a stage is played and in its pause, result and rating boxes, and
 * returns them as a table of named, sized pieces. As with the menu art, an entry holds a function
 * that paints when called, either a painter from this file or a small lambda around a shared
 * FlatPainter shape. Rims and borders come from filling a larger shape and then a smaller one over
 * it, so swapping two fills would hide the inner one. The score frame is borrowed from ScreenArt
 * so that both score boxes share one layout.
 */
#include "tools/assetgen/StageArt.h"

#include <cmath>

#include "tools/assetgen/FlatPainter.h"
#include "tools/assetgen/ScreenArt.h"

namespace assetgen {
namespace {

namespace P = palette;
using FP = FlatPainter;

constexpr double kPi = 3.14159265358979323846;
constexpr double kBand = 90;  // the HUD bands, top and bottom, where taps are not play
constexpr double kSide = 6;

void drawFrame(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    c.fill(P::kNight);
    // A faint dotted texture on the bands.
    FP::setColor(cr, P::kWhite, 0.05);
    for (double y = 12; y < h; y += 22) {
        // int(y) / 22 is the row number, as y runs 12, 34, 56 and so on. Odd rows start 11 further
        // right, half the spacing, which staggers the dots.
        for (double x = 12 + (int(y) / 22 % 2) * 11; x < w; x += 22) {
            cairo_arc(cr, x, y, 2.2, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    // The teal shape is 4 points larger than the window on each side, so a 4-point border remains
    // after the cut. On the 1024 x 768 image the window spans x 6 to 1018 and y 90 to 678.
    FP::roundedRect(cr, kSide - 4, kBand - 4, w - 2 * kSide + 8, h - 2 * kBand + 8, 16);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    cairo_save(cr);
    // The cut comes after the dots and the border because it has to erase both inside the window.
    // Restoring the operator afterwards lets the indigo strips paint again.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    FP::roundedRect(cr, kSide, kBand, w - 2 * kSide, h - 2 * kBand, 12);
    cairo_fill(cr);
    cairo_restore(cr);
    // A lighter strip along the outer edges so the bands read as a frame, not as holes.
    FP::setColor(cr, P::kIndigo);
    cairo_rectangle(cr, 0, 0, w, 5);
    cairo_rectangle(cr, 0, h - 5, w, 5);
    cairo_fill(cr);
}

void drawDivider(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    FP::setColor(cr, P::kTeal);
    cairo_rectangle(cr, 0, 0, c.width(), c.height());
    cairo_fill(cr);
    // On the 8-point-wide image this leaves a 2-point teal edge on either side of a 4-point white
    // core.
    FP::setColor(cr, P::kWhite);
    cairo_rectangle(cr, 2, 0, c.width() - 4, c.height());
    cairo_fill(cr);
}

void drawArmedHint(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_arc(cr, s / 2, s / 2, s / 2, 0, 2 * kPi);
    FP::setColor(cr, P::kYellow);
    cairo_fill(cr);
    // roundButton takes a canvas but no position, so the smaller button is painted on a canvas of
    // its own and pasted. At size 70 the inner canvas is 62, and the offset of 4 centres it on the
    // yellow disc, which shows as a ring.
    Canvas inner(int(s) - 8, int(s) - 8);
    FP::roundButton(inner, Icon::Target, {1.0, 0.55, 0.62}, P::kCoral);
    c.paste(inner, 4, 4);
}

void drawClock(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    // The body stops 6 points short of the image's right edge: the hidden-object stage's found
    // counter starts there on a 4:3 screen.
    const double w = c.width() - 6;
    FP::roundedRect(cr, w / 2 - 9, 0, 18, 10, 3);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    // The body starts at y 6 and covers the lower part of the knob, which reaches y 10, so the two
    // join without a gap. The dark face below is inset by another 3 points, leaving a teal rim.
    FP::roundedRect(cr, 1, 6, w - 2, c.height() - 7, 18);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    FP::roundedRect(cr, 4, 9, w - 8, c.height() - 13, 15);
    FP::setColor(cr, P::kInk);
    cairo_fill(cr);
}

void drawBadge(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_arc(cr, s / 2, s / 2, s / 2 - 0.5, 0, 2 * kPi);
    FP::setColor(cr, P::kWhite);
    cairo_fill(cr);
    cairo_arc(cr, s / 2, s / 2, s / 2 - 3, 0, 2 * kPi);
    FP::setColor(cr, P::kYellow);
    cairo_fill(cr);
}

void drawListSlot(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    // Half of the 3-point stroke falls outside the path, so the inset of 1.5 puts its outer edge
    // exactly on the image border; a smaller inset would clip it.
    FP::roundedRect(cr, 1.5, 1.5, c.width() - 3, c.height() - 3, 14);
    FP::setColor(cr, P::kCream, 0.95);
    cairo_fill_preserve(cr);
    FP::setColor(cr, P::kTeal);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawBarBack(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    FP::roundedRect(cr, 0, 0, c.width(), c.height(), c.height() / 2.0);
    FP::setColor(cr, P::kTeal);
    cairo_fill(cr);
    // The corner radius shrinks by the same 4 points as the inset, from 22 to 18 at height 44,
    // which keeps the rim equally wide around the round ends.
    FP::roundedRect(cr, 4, 4, c.width() - 8, c.height() - 8, c.height() / 2.0 - 4);
    FP::setColor(cr, P::kInk);
    cairo_fill(cr);
}

void drawBarSegment(Canvas& c, Rgb face, Rgb lip) {
    cairo_t* cr = c.cr();
    FP::roundedRect(cr, 0, 0, c.width(), c.height(), 5);
    FP::setColor(cr, lip);
    cairo_fill(cr);
    // Being 4 points shorter than the lip shape, the face leaves a strip of lip colour showing
    // along the bottom.
    FP::roundedRect(cr, 0, 0, c.width(), c.height() - 4, 5);
    FP::setColor(cr, face);
    cairo_fill(cr);
    FP::roundedRect(cr, 4, 3, c.width() - 8, 5, 2);
    FP::setColor(cr, P::kWhite, 0.45);
    cairo_fill(cr);
}

void drawHitArea(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    FP::roundedRect(cr, 2, 2, c.width() - 4, c.height() - 4, 8);
    FP::setColor(cr, P::kCoral);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawFoundMark(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_arc(cr, s / 2, s / 2, s / 2 - 6, 0, 2 * kPi);
    FP::setColor(cr, P::kWhite);
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    // cairo_stroke clears the path, so the circle is built again. At size 80 the radius is 34: the
    // white stroke reaches 39.5, just inside the image, and shows 2.5 points on both sides of the
    // coral one.
    cairo_arc(cr, s / 2, s / 2, s / 2 - 6, 0, 2 * kPi);
    FP::setColor(cr, P::kCoral);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void drawBanner(Canvas& c, const char* word, Rgb fill, Rng& rng) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double h = c.height();
    for (int i = 0; i < 10; ++i) {
        FP::setColor(cr, i % 2 ? P::kYellow : P::kWhite, 0.9);
        // The first five stars go to the left margin and the other five to the right. They are
        // painted before the word, which covers any star it meets.
        const double x = i < 5 ? rng.uniform(12, 70) : rng.uniform(w - 70, w - 12);
        FP::starPath(cr, x, rng.uniform(20, h - 20), rng.uniform(6, 12), 0.4);
        cairo_fill(cr);
    }
    // The dark copy, shifted by (4, 5), must come first to lie behind the coloured word as its
    // shadow.
    FP::text(cr, word, w / 2 + 4, h / 2 + 5, h * 0.55, P::kNight, w - 120, h * 0.08, P::kNight);
    FP::text(cr, word, w / 2, h / 2, h * 0.55, fill, w - 120, h * 0.08, P::kWhite);
}

void drawPauseBox(Canvas& c, Rng&) {
    FP::card(c.cr(), 0, 0, c.width(), c.height(), 34, P::kCream, P::kTeal, 8);
}

void drawRatePrompt(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    // The fill with alpha 0 leaves the area around the card transparent. The card is centred
    // across the 1024-wide image, 262 + 500 / 2 = 512, the x on which the texts and the row of
    // stars are centred too.
    c.fill(P::kWhite, 0.0);
    const double x = 262;
    const double y = 150;
    const double w = 500;
    const double h = 510;
    FP::card(cr, x, y, w, h, 34, P::kCream, P::kOrange, 8);
    FP::ribbon(cr, x - 30, y - 40, w + 60, 90, P::kOrange, P::kOrangeDark, "RATE US", 44);
    FP::text(cr, "Enjoying Hidden Spots?", 512, y + 125, 30, P::kInk, w - 60);
    for (int i = 0; i < 5; ++i) {
        // The five centres run from x 362 to 662 in steps of 75, with the third one on the card's
        // axis at 512.
        FP::starPath(cr, 512 - 150 + 75 * i, y + 215, 30, 0.48);
        FP::setColor(cr, P::kYellow);
        cairo_fill_preserve(cr);
        FP::setColor(cr, P::kOrangeDark);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    FP::text(cr, "Your stars help us", 512, y + 300, 24, P::kGreyDark, w - 60);
    FP::text(cr, "make more levels!", 512, y + 334, 24, P::kGreyDark, w - 60);
}

// The body matches the pill helper in ScreenArt.cpp, but both sit in unnamed namespaces, so a
// change here does not reach the menu buttons. word is kept as a pointer and has to outlive the
// returned piece.
ArtPiece pill(const char* name, int w, int h, const char* word, Rgb face, Rgb lip, Icon icon) {
    return {name, w, h,
            [=](Canvas& c, Rng&) { FlatPainter::pillButton(c, word, face, lip, &icon); }};
}

ArtPiece roundIcon(const char* name, int size, Icon icon, Rgb face, Rgb lip) {
    return {name, size, size,
            [=](Canvas& c, Rng&) { FlatPainter::roundButton(c, icon, face, lip); }};
}

ArtPiece titleRibbon(const char* name, const char* word, Rgb face, Rgb lip) {
    return {name, 440, 96,
            [=](Canvas& c, Rng&) { FP::ribbon(c.cr(), 0, 4, c.width(), 90, face, lip, word, 40); }};
}

// A segment is 26 high, while the dark trough of timeProBarBack.png is 44 - 8 = 36, so a centred
// segment has 5 points free above and below.
ArtPiece segment(const char* name, Rgb face, Rgb lip) {
    return {name, 20, 26, [=](Canvas& c, Rng&) { drawBarSegment(c, face, lip); }};
}

}  // namespace

std::vector<ArtPiece> StageArt::pieces() {
    // File names are used as they are spelled, so a correction here would also need one wherever
    // the picture is loaded.
    return {
        {"diff_Fream.png", 1024, 768, drawFrame},
        {"diffLine.png", 8, 768, drawDivider},
        roundIcon("hint1.png", 70, Icon::Magnifier, P::kYellow, P::kYellowDark),
        roundIcon("hint2.png", 70, Icon::Eye, P::kTeal, P::kTealDark),
        roundIcon("hint3.png", 70, Icon::Target, P::kCoral, P::kCoralDark),
        {"hint33.png", 70, 70, drawArmedHint},
        {"box.png", 104, 72, drawListSlot},
        roundIcon("paused-button.png", 60, Icon::Pause, P::kOrange, P::kOrangeDark),
        {"penal_time.png", 72, 46, drawClock},
        {"displayBox.png", 30, 30, drawBadge},
        {"timeProBarBack.png", 592, 44, drawBarBack},
        segment("timeProBar0.png", P::kCoral, P::kCoralDark),
        segment("timeProBar1.png", P::kOrange, P::kOrangeDark),
        segment("timeProBar2.png", P::kYellow, P::kYellowDark),
        segment("timeProBar3.png", P::kGreen, P::kGreenDark),
        {"clue_result_box.png", 64, 64, drawHitArea},
        {"diffShow.png", 80, 80, drawFoundMark},
        {"start_READY.png", 520, 170,
         [](Canvas& c, Rng& rng) { drawBanner(c, "READY?", P::kYellow, rng); }},
        {"start_EXX.png", 560, 180,
         [](Canvas& c, Rng& rng) { drawBanner(c, "EXCELLENT!", P::kOrange, rng); }},
        {"paused_box.png", 360, 470, drawPauseBox},
        {"paused_paused.png", 300, 84,
         [](Canvas& c, Rng&) {
             FP::ribbon(c.cr(), 0, 2, c.width(), 80, P::kIndigo, P::kNight, "PAUSED", 40);
         }},
        pill("homePlay.png", 140, 60, "HOME", P::kTeal, P::kTealDark, Icon::Home),
        pill("resume.png", 140, 60, "RESUME", P::kGreen, P::kGreenDark, Icon::Resume),
        pill("replay.png", 140, 60, "REPLAY", P::kOrange, P::kOrangeDark, Icon::Replay),
        pill("menuBtn.png", 140, 60, "MENU", P::kIndigo, P::kNight, Icon::Menu),
        pill("next.png", 140, 60, "NEXT", P::kGreen, P::kGreenDark, Icon::Next),
        titleRibbon("levelcompletedtex.png", "LEVEL COMPLETE!", P::kGreen, P::kGreenDark),
        titleRibbon("popup_gameover.png", "TIME'S UP!", P::kCoral, P::kCoralDark),
        titleRibbon("GAME-COMPLETED.png", "ALL LEVELS DONE!", P::kYellow, P::kOrangeDark),
        {"popup_high-score.png", 150, 60,
         [](Canvas& c, Rng&) { ScreenArt::drawScoreFrame(c, "BEST", P::kYellow, P::kOrangeDark); }},
        {"rate-bg.png", 1024, 768, drawRatePrompt},
        pill("rate_now.png", 160, 64, "RATE NOW", P::kOrange, P::kOrangeDark, Icon::Star),
        pill("rate_later.png", 160, 64, "LATER", P::kGrey, P::kGreyDark, Icon::Next),
    };
}

}  // namespace assetgen
