#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "levelkit/HandMadeLevel.h"
#include "tools/levelkit/Raster.h"

namespace levelkittest {

// Imports the art a HandMadeLevel drew in `art` into `level` through the kit's library, as
// `levelkit import hidden` and `levelkit import differences` do, with the game's own stage art.
// Returns the notes and problems the imports gave.
std::vector<std::string> importLevel(const std::filesystem::path& art,
                                     const std::filesystem::path& level, int number);

// Writes an image as JPEG or PNG (by the name's extension).
void writeImage(const levelkit::Raster& image, const std::filesystem::path& file);

// Runs a command line and gives its exit status and what it printed on both outputs.
struct Command {
    int status = -1;
    std::string output;
    static Command run(const std::string& line);
};

}  // namespace levelkittest
