/*
 * Draws one icon at several sizes and offers each size as a job for the asset generator. The
 * drawing takes its measures from the canvas width, so one function serves every size.
 */
#include "tools/assetgen/AppIconArt.h"

#include <string>

#include "tools/assetgen/FlatPainter.h"
#include "tools/assetgen/Generators.h"

namespace assetgen {
namespace {

namespace P = palette;
constexpr double kPi = 3.14159265358979323846;

void drawIcon(Canvas& c, Rng&) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    const double mid = s / 2;
    c.fill(P::kWhite);
    // Each ray covers 7.5 of its 15 degrees, leaving white between rays. Their radius is the full
    // width, well past the corners at 0.71 of it.
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * kPi * i / 24;
        FlatPainter::setColor(cr, i % 2 ? P::kTeal : P::kYellow, 0.18);
        cairo_move_to(cr, mid, mid);
        cairo_arc(cr, mid, mid, s, a, a + kPi / 24);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_arc(cr, mid, mid, 0.36 * s, 0, 2 * kPi);
    FlatPainter::setColor(cr, P::kTeal);
    cairo_fill(cr);
    FlatPainter::icon(cr, Icon::Magnifier, mid, mid, 0.47 * s, P::kWhite);
}

}  // namespace

std::vector<ArtPiece> AppIconArt::pieces() {
    std::vector<ArtPiece> p;
    for (const int size : kSizes) {
        p.push_back({"app-icon-" + std::to_string(size) + ".png", size, size, drawIcon});
    }
    return p;
}

void addAppIconJobs(JobList& jobs, const GeneratorOptions& options) {
    for (ArtPiece& piece : AppIconArt::pieces()) {
        // The name is copied before the piece is moved into the job. The job owns its piece and
        // options, so it can run after this function returns.
        const std::string name = piece.name;
        jobs.push_back({name, [piece = std::move(piece), options] {
                            return MenuArtGenerator::render(piece, options.outDir, options.seed);
                        }});
    }
}

}  // namespace assetgen
