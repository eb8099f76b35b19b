#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/levelkit/Box.h"
#include "tools/levelkit/HudCover.h"

namespace levelkit {

// What the game's own screens make of the shared stage art, measured by building them in the
// headless game: the HUD of each stage at every frame shape, the size of a difference's hit
// area, of a list slot, and of the window the chapter selection shows a thumbnail in.
struct StageGeometry {
    struct Shape {
        std::string name;  // "16:9"
        HudCover hidden;
        HudCover difference;
    };
    std::vector<Shape> shapes;

    // Where the HUD covers most of a target: the share `shareAt` gives at each frame shape
    // (and the element it names), with "at 21:9 pauseButton" for the worst.
    struct Cover {
        double share = 0;
        std::string where;
    };
    Cover worstCover(
        const std::function<double(const Shape&, const HudCover::Element**)>& shareAt) const;

    double listBoxWidth = 0, listBoxHeight = 0;
    double clueWidth = 0, clueHeight = 0;
    int thumbnailWidth = 0, thumbnailHeight = 0;

    // Builds level `level`'s two stages and the chapter selection from the art in `artDir`; the
    // level's own files only fill the list, which the measures leave out. nullopt, with the
    // reason in `problem`, when the art is not there.
    static std::optional<StageGeometry> measure(const std::string& artDir, int level,
                                                std::string* problem);
    // Only the thumbnail window, from the chapter selection alone.
    static bool measureThumbnail(const std::string& artDir, int& width, int& height,
                                 std::string* problem);
    // Whether `dir` holds the stages' shared art.
    static bool hasArt(const std::string& dir);
};

}  // namespace levelkit
