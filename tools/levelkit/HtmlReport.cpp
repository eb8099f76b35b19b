/*
 * Turns the result of a level check into an HTML page with two PNG overlays beside it, one for
 * each kind of stage, showing where the HUD covers the window. The overlays are written first; the
 * page is then built in memory, with its totals, links to the faulty stages and one section per
 * stage, and saved last. A section stacks the stage's picture, the overlay and an SVG of boxes,
 * all sharing the 1024 x 768 window coordinates, so the boxes need no conversion.
 */
#include "tools/levelkit/HtmlReport.h"

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/levelkit/PlayerFrames.h"
#include "tools/levelkit/StageCheck.h"

namespace levelkit {
namespace {

namespace fs = std::filesystem;

// Works byte by byte and leaves the bytes of UTF-8 characters alone. Single quotes pass through,
// so an attribute holding the result must be in double quotes. Text must go through once only: a
// second pass would turn "&lt;" into "&amp;lt;" and show the entity itself.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A link from the page to a file: relative where there is a way, else absolute.
std::string linkTo(const std::string& file, const fs::path& pageDir) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    fs::path relative = fs::relative(absolute, pageDir, ec);
    // With the page in /out, /levels/a.jpg becomes ../levels/a.jpg, which still works when both
    // directories move together. An empty path means there is no way from one to the other, such
    // as between different drives.
    std::string out = ec || relative.empty() ? "file://" + absolute.string() : relative.string();
    // Nothing in a level file name needs more than spaces escaped.
    std::string encoded;
    for (const char c : out) {
        encoded += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    // The result is ready for a quoted attribute; callers must not escape it again.
    return escaped(encoded);
}

// Where the HUD covers the window at any of the frame shapes, as a translucent overlay.
bool writeHudShade(const StageGeometry& g, bool hidden, const std::string& path) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any processor, which the writes to
    // p[0] to p[3] below rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(kWindowWidth), int(kWindowHeight), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return false;
    }
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, not by width times 4, because SDL may pad them.
        auto* row = static_cast<uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            bool covered = false;
            // One frame shape that covers the pixel is enough, so the shade is the union of all
            // the shapes, not what a single screen shows.
            for (const StageGeometry::Shape& shape : g.shapes) {
                covered = covered || (hidden ? shape.hidden : shape.difference).at(x, y);
            }
            uint8_t* p = row + 4 * x;
            p[0] = 40;
            p[1] = 60;
            p[2] = 200;
            // 110 of 255 is about 43% opaque, so the picture stays visible under the shade;
            // elsewhere alpha 0 leaves it untouched.
            p[3] = covered ? 110 : 0;
        }
    }
    // The outcome is kept so that the surface is freed whether or not the save worked.
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Any number other than 1 counts as the differences stage, the same split by which
// HtmlReport::write picks the overlay.
const char* stageName(int stage) {
    return stage == 1 ? "hidden objects" : "differences";
}

// Appends one stage's section. The id, such as "level-3-1" for level 3, stage 1, must keep the
// form that the links at the top of the page use.
void writeStage(std::ostream& html, const StageResult& s, const fs::path& pageDir,
                const std::string& hudShade) {
    const std::string id = "level-" + std::to_string(s.level) + "-" + std::to_string(s.stage);
    html << "<section class=\"stage" << (s.problems.empty() ? "" : " faulty") << "\" id=\"" << id
         << "\" data-level=\"" << s.level << "\" data-stage=\"" << s.stage << "\" data-problems=\""
         << s.problems.size() << "\">\n<h2>Level " << s.level << " · " << stageName(s.stage)
         << " <span class=\"count\">"
         << (s.problems.empty() ? std::string("fine")
                                : std::to_string(s.problems.size()) +
                                      (s.problems.size() == 1 ? " problem" : " problems"))
         << "</span></h2>\n";
    if (!s.problems.empty()) {
        html << "<ul class=\"problems\">\n";
        for (const Problem& p : s.problems) {
            html << "<li data-name=\"" << escaped(p.name) << "\"><code>" << escaped(p.name)
                 << "</code> <b>" << escaped(p.file) << "</b>"
                 << (p.target.empty() ? "" : ", " + escaped(p.target)) << ": " << escaped(p.what)
                 << "</li>\n";
        }
        html << "</ul>\n";
    }
    // Without a picture the problems above still stand, but the boxes have nothing to lie on; this
    // path has to close the section itself.
    if (s.picturePath.empty()) {
        html << "<p class=\"nopicture\">No picture to draw on.</p>\n</section>\n";
        return;
    }
    // Later elements lie on top: picture, shade, then boxes. The viewBox is the window's size, so
    // boxes go in as they are and scale with the picture. The overlay's name is only escaped, as
    // it lies in the page's own directory.
    html << "<div class=\"picture\"><img class=\"art\" loading=\"lazy\" width=\"1024\" "
            "height=\"768\" alt=\"the picture of level "
         << s.level << "'s " << stageName(s.stage) << "\" src=\"" << linkTo(s.picturePath, pageDir)
         << "\"><img class=\"hud\" alt=\"\" loading=\"lazy\" src=\"" << escaped(hudShade)
         << "\">\n<svg viewBox=\"0 0 1024 768\" role=\"img\" aria-label=\"" << s.areas.size()
         << " hit areas\">\n";
    for (const DrawnArea& a : s.areas) {
        // SVG places text by its baseline, so 15 down puts the label just inside the top edge: a
        // box at (100, 200) has its label at (103, 215).
        html << "<g class=\"area" << (a.faulty ? " faulty" : "") << "\"><rect x=\""
             << points(a.box.x) << "\" y=\"" << points(a.box.y) << "\" width=\""
             << points(a.box.width) << "\" height=\"" << points(a.box.height) << "\"/><text x=\""
             << points(a.box.x + 3) << "\" y=\"" << points(a.box.y + 15) << "\">"
             << escaped(a.label) << "</text></g>\n";
    }
    // Grown by 3 on each side so that the outline does not cover a tiny change: one at x 50, 10
    // wide, is outlined from 47, 16 wide.
    for (const Box& b : s.strayChanges) {
        html << "<rect class=\"stray\" x=\"" << points(b.x - 3) << "\" y=\"" << points(b.y - 3)
             << "\" width=\"" << points(b.width + 6) << "\" height=\"" << points(b.height + 6)
             << "\"/>\n";
    }
    for (const Box& b : s.drawings) {
        html << "<rect class=\"drawing\" x=\"" << points(b.x) << "\" y=\"" << points(b.y)
             << "\" width=\"" << points(b.width) << "\" height=\"" << points(b.height) << "\"/>\n";
    }
    html << "</svg></div>\n</section>\n";
}

// The class names are those written by writeStage and HtmlReport::write, so a rename must be made
// in both places. The images and the SVG fill .picture absolutely, and its 4 / 3 ratio is that of
// 1024 x 768, which keeps the layers aligned.
const char* kStyle = R"css(
body { font: 15px/1.4 system-ui, sans-serif; margin: 1.5em; color: #222; background: #fafafa; }
h1 { font-size: 1.5em; margin: 0 0 .3em; }
.summary { font-size: 1.15em; }
.summary.failed { color: #b00020; }
.rules { color: #555; max-width: 60em; }
nav a { margin-right: .6em; }
section.stage { margin: 1.5em 0; padding-top: .5em; border-top: 1px solid #ddd; }
section.stage h2 { font-size: 1.1em; margin: .2em 0; }
section.stage .count { font-weight: normal; color: #2e7d32; }
section.faulty .count { color: #b00020; }
ul.problems { margin: .3em 0 .6em; padding-left: 1.2em; }
ul.problems code { color: #b00020; }
.picture { position: relative; width: 100%; max-width: 768px; aspect-ratio: 4 / 3; }
.picture img, .picture svg { position: absolute; inset: 0; width: 100%; height: 100%; }
.area rect { fill: rgba(0, 200, 80, .12); stroke: #00c853; stroke-width: 2; }
.area text { fill: #fff; font: bold 14px sans-serif; paint-order: stroke; stroke: #000;
             stroke-width: 3; }
.area.faulty rect { fill: rgba(255, 0, 0, .18); stroke: #ff1744; stroke-width: 3; }
rect.stray { fill: none; stroke: #ff9100; stroke-width: 3; stroke-dasharray: 6 3; }
rect.drawing { fill: none; stroke: #ff1744; stroke-width: 2; stroke-dasharray: 4 3; }
)css";

}  // namespace

// `problem` must not be null, as a failure writes to it unchecked. On failure, overlays already
// written stay on disk.
bool HtmlReport::write(const LevelChecker::Result& result, const std::string& checkedDir,
                       const std::string& path, std::string* problem) {
    std::error_code ec;
    const fs::path page = fs::absolute(path, ec);
    const fs::path pageDir = page.parent_path();
    // The error is not looked at here: if the directory cannot be made, saving the first overlay
    // fails and reports it.
    fs::create_directories(pageDir, ec);
    // Named after the page, so report.html gets report-hud-hidden.png and pages with other names
    // in the same directory keep their own overlays.
    const std::string stem = page.stem().string();
    const std::string shades[2] = {stem + "-hud-hidden.png", stem + "-hud-differences.png"};
    for (int k = 0; k < 2; ++k) {
        if (!writeHudShade(*result.geometry, k == 0, (pageDir / shades[k]).string())) {
            *problem = "cannot write " + (pageDir / shades[k]).string();
            return false;
        }
    }
    std::ostringstream html;
    const size_t problems = result.problems();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", result.seconds);
    html << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Level "
            "check of "
         << escaped(checkedDir) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
         << "<h1>Level check of " << escaped(checkedDir) << "</h1>\n<p class=\"summary"
         << (problems ? " failed" : "") << "\" data-stages=\"" << result.stages.size()
         << "\" data-problems=\"" << problems << "\">" << result.stages.size()
         << " stages checked in " << time << " s: " << problems
         << (problems == 1 ? " problem" : " problems") << " in " << result.faultyStages()
         << (result.faultyStages() == 1 ? " stage" : " stages") << ".</p>\n"
         << "<p class=\"rules\">Each picture shows the hit areas where the stage puts them "
            "(green, red where a problem names them, numbered as the objects' images and the "
            "differences are), the HUD shaded blue where it covers the picture at any of the "
            "frame shapes ";
    for (size_t i = 0; i < kFrameShapes.size(); ++i) {
        html << (i ? ", " : "") << kFrameShapes[i].name;
    }
    html << ", changes between the halves outside every area outlined in orange, and where the "
            "picture draws an object its hit area misses dashed in red. A target "
            "must measure "
         << points(kFingertipCss) << " CSS px each way on a " << points(kPhoneWidthCss) << " x "
         << points(kPhoneHeightCss)
         << " phone at its stage's largest zoom: the smallest target a fingertip hits "
            "reliably.</p>\n";
    if (problems) {
        html << "<nav>Stages with problems: ";
        for (const StageResult& s : result.stages) {
            if (!s.problems.empty()) {
                html << "<a href=\"#level-" << s.level << "-" << s.stage << "\">" << s.level << "-"
                     << s.stage << "</a>";
            }
        }
        html << "</nav>\n";
    }
    for (const StageResult& s : result.stages) {
        // The index follows the order of `shades`: 0 for hidden objects, 1 for differences.
        writeStage(html, s, pageDir, shades[s.stage == 1 ? 0 : 1]);
    }
    html << "</body>\n</html>\n";
    std::ofstream out(page);
    out << html.str();
    // A stream that failed to open ignores what is written to it, and a full disk may show only
    // once the buffer is flushed, so this one test catches both.
    if (!out.flush()) {
        *problem = "cannot write " + page.string();
        return false;
    }
    return true;
}

}  // namespace levelkit
