/*
 * Builds a small test level with cairo and writes it out as PNG pictures and a JSON places file.
 * The constructor fills the lists of objects, scenery and differences with a level that has no
 * fault; a caller may then change those fields, and draw() works from whatever they hold at that
 * moment. Every picture starts as a fresh surface, and each figure on it goes through drawFigure,
 * which has path trace the outline before filling and stroking it. The left and right halves come
 * from the same lists, so they differ just where a Difference says so.
 */
#include "levelkit/HandMadeLevel.h"

#include <cairo.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

namespace levelkittest {
namespace {

constexpr double kPi = 3.14159265358979;
// Transparent room an artist leaves round an object; the import cuts it away.
constexpr int kMargin = 9;

// Replaces cr's current path with the outline of f, so nothing left from an earlier figure is
// painted again. The size is the full extent and s is half of it: a square of size 60 at x = 100
// runs from 70 to 130. A kind outside 0 to 6 is drawn as the house.
void path(cairo_t* cr, const Figure& f) {
    const double s = f.size / 2;
    cairo_new_path(cr);
    switch (f.kind) {
        case 0:
            cairo_arc(cr, f.x, f.y, s, 0, 2 * kPi);
            break;
        case 1:
            cairo_rectangle(cr, f.x - s, f.y - s, 2 * s, 2 * s);
            break;
        case 2:
            cairo_move_to(cr, f.x, f.y - s);
            cairo_line_to(cr, f.x + s, f.y + s);
            cairo_line_to(cr, f.x - s, f.y + s);
            cairo_close_path(cr);
            break;
        case 3:
            // Ten corners 36 degrees apart alternate between radius s and 0.45 s. The first lies
            // at -90 degrees, which points up because y grows downwards. With an empty path, the
            // first cairo_line_to acts as a move.
            for (int k = 0; k < 10; ++k) {
                const double r = k % 2 ? s * 0.45 : s, a = -kPi / 2 + k * kPi / 5;
                cairo_line_to(cr, f.x + r * std::cos(a), f.y + r * std::sin(a));
            }
            cairo_close_path(cr);
            break;
        case 4:
            cairo_arc(cr, f.x, f.y, s, 0, 2 * kPi);
            // Without a new sub-path cairo would join the two circles with a line. The inner
            // circle runs the opposite way round, so under the winding rule the two cancel out and
            // the middle stays open.
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, f.x, f.y, s * 0.5, 2 * kPi, 0);
            break;
        case 5:
            // The two bars overlap in the centre. They run in the same direction, so the winding
            // rule fills the overlap too; an even-odd rule would leave a hole there.
            cairo_rectangle(cr, f.x - s, f.y - s * 0.3, 2 * s, s * 0.6);
            cairo_rectangle(cr, f.x - s * 0.3, f.y - s, s * 0.6, 2 * s);
            break;
        case 6:
            cairo_move_to(cr, f.x, f.y - s);
            cairo_line_to(cr, f.x + s * 0.7, f.y);
            cairo_line_to(cr, f.x, f.y + s);
            cairo_line_to(cr, f.x - s * 0.7, f.y);
            cairo_close_path(cr);
            break;
        default:
            cairo_move_to(cr, f.x, f.y - s);
            cairo_line_to(cr, f.x + s, f.y - s * 0.1);
            cairo_line_to(cr, f.x + s * 0.75, f.y - s * 0.1);
            cairo_line_to(cr, f.x + s * 0.75, f.y + s);
            cairo_line_to(cr, f.x - s * 0.75, f.y + s);
            cairo_line_to(cr, f.x - s * 0.75, f.y - s * 0.1);
            cairo_line_to(cr, f.x - s, f.y - s * 0.1);
            cairo_close_path(cr);
            break;
    }
}

void drawFigure(cairo_t* cr, const Figure& f) {
    path(cr, f);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr, f.colour.r, f.colour.g, f.colour.b);
    // The path is kept for the stroke that follows. Half of the 2.5 line width falls outside the
    // outline, so a square of size 52 covers about 54.5 pixels.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Sky, hills and a meadow: calm enough that the figures stand out, busy enough for JPEG.
void drawBackdrop(cairo_t* cr, int width, int height) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.75, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.85, 0.92, 0.98);
    // The stop at 0.56 follows closely on the one at 0.55, which makes a horizon rather than a
    // slow blend: at a height of 768 the sky turns to meadow between about y = 422 and y = 430.
    cairo_pattern_add_color_stop_rgb(sky, 0.56, 0.45, 0.7, 0.35);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.3, 0.55, 0.25);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 0.38, 0.62, 0.32);
    for (int k = 0; k < 3; ++k) {
        // From pi to 2 pi is the upper half of the circle, as y grows downwards. Each fill also
        // clears the path, so the next hill is not joined to this one.
        cairo_arc(cr, width * (0.2 + 0.35 * k), height * 0.62, width * 0.22, kPi, 2 * kPi);
        cairo_fill(cr);
    }
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    return cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Draws one 512 x 768 half. Each difference is copied before it is altered, so the level stays as
// it was and both halves start from the same figures.
void drawHalf(const HandMadeLevel& level, bool right, const std::filesystem::path& file) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 768);
    cairo_t* cr = cairo_create(s);
    drawBackdrop(cr, 512, 768);
    for (const Figure& f : level.scenery) {
        drawFigure(cr, f);
    }
    for (const Difference& d : level.differences) {
        Figure f = d.figure;
        if (right) {
            switch (d.change) {
                case Change::Missing:
                    // This continues the loop over the differences, so the figure is never drawn
                    // on the right.
                    continue;
                case Change::Recoloured:
                    // Inverts each channel: {0.95, 0.55, 0.1} becomes {0.05, 0.45, 0.9}.
                    f.colour = {1 - f.colour.r, 1 - f.colour.g, 1 - f.colour.b};
                    break;
                case Change::Moved:
                    // centreOf adds half of this step, so the two numbers have to change together.
                    f.x += 12;
                    break;
                case Change::Resized:
                    f.size *= 0.55;
                    break;
                case Change::Added:
                    break;
                case Change::Faint:
                    // A lightness step far below what a player notices.
                    f.colour = {f.colour.r + 0.06, f.colour.g + 0.06, f.colour.b + 0.06};
                    break;
            }
        } else if (d.change == Change::Added) {
            continue;
        }
        drawFigure(cr, f);
    }
    writePng(s, file);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

}  // namespace

HandMadeLevel::HandMadeLevel() {
    const Colour colours[10] = {{0.85, 0.2, 0.2},  {0.2, 0.35, 0.85}, {0.95, 0.8, 0.15},
                                {0.55, 0.25, 0.7}, {0.95, 0.55, 0.1}, {0.1, 0.6, 0.6},
                                {0.95, 0.5, 0.7},  {0.55, 0.35, 0.2}, {0.9, 0.9, 0.9},
                                {0.15, 0.15, 0.15}};
    // Two rows of five: x runs from 150 to 870 in steps of 180, y is 250 for the first five and
    // 470 for the rest, and sizes grow from 52 to 70.
    for (int i = 0; i < 10; ++i) {
        objects.push_back(
            {i % 8, colours[i], 52.0 + 2 * i, 150 + 180 * (i % 5), i < 5 ? 250 : 470});
    }
    // Two objects of one shape tell apart by colour and size alone.
    objects[8].kind = 0;
    // 9 % 8 would give a square; as a star this one shares its shape with objects[3], just as
    // objects[8] shares the disc with objects[0].
    objects[9].kind = 3;
    for (int k = 0; k < 6; ++k) {
        // These x values, 60 to 460, are in half coordinates; draw() doubles them for the wide
        // background.
        scenery.push_back({(k * 3) % 8, {0.7, 0.6, 0.45}, 70, 60 + 80 * k, 640});
    }
    const Change changes[10] = {
        Change::Missing, Change::Recoloured, Change::Moved, Change::Resized, Change::Added,
        Change::Missing, Change::Recoloured, Change::Moved, Change::Resized, Change::Added};
    for (int k = 0; k < 10; ++k) {
        // Three columns at x = 96, 256 and 416, with rows 110 apart from y = 160. The tenth would
        // start a fourth row at (96, 490) and is placed by hand below.
        const Figure f{(k + 2) % 8, colours[(k + 3) % 10], 34, 96 + 160 * (k % 3),
                       160 + 110 * (k / 3)};
        differences.push_back({f, changes[k]});
    }
    differences[9].figure.x = 420;
    differences[9].figure.y = 560;
}

std::pair<int, int> HandMadeLevel::centreOf(const Difference& d) {
    // A moved figure shows where it was and where it is.
    const int shift = d.change == Change::Moved ? 6 : 0;
    // The figure at index 2 stands at x = 416 on the left and 428 on the right, so its change is
    // centred on 422. The other changes keep the figure's own centre.
    return {d.figure.x + shift, d.figure.y};
}

void HandMadeLevel::draw(const std::filesystem::path& dir) const {
    std::filesystem::create_directories(dir / "objects");
    cairo_surface_t* bg = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(bg);
    drawBackdrop(cr, 1024, 768);
    for (const Figure& f : scenery) {
        Figure wide = f;
        wide.x *= 2;
        drawFigure(cr, wide);
    }
    writePng(bg, dir / "background.png");
    cairo_destroy(cr);
    cairo_surface_destroy(bg);

    nlohmann::json places{{"level", level}, {"background", "background.png"}};
    for (size_t i = 0; i < objects.size(); ++i) {
        const Figure& f = objects[i];
        // An odd size and a margin as an artist's export leaves them.
        const int side = int(std::ceil(f.size)) + 2 * kMargin + 1;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* c = cairo_create(s);
        Figure centred = f;
        centred.x = side / 2;
        centred.y = side / 2;
        drawFigure(c, centred);
        const std::string name = "objects/object" + std::to_string(i + 1) + ".png";
        writePng(s, dir / name);
        cairo_destroy(c);
        cairo_surface_destroy(s);
        // x and y are the object's centre in the picture, not a corner of its image. The first
        // push_back turns the absent entry into an array, so a level without objects has no such
        // key.
        places["objects"].push_back({{"image", name}, {"x", f.x}, {"y", f.y}});
    }
    std::ofstream(dir / "places.json") << places.dump(2);
    drawHalf(*this, false, dir / "left.png");
    drawHalf(*this, true, dir / "right.png");
}

}  // namespace levelkittest
