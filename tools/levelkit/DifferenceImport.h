#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/levelkit/Box.h"
#include "tools/levelkit/Raster.h"

namespace levelkit {

// An artist's two pictures of a difference level made into the stage's files: the two-half
// picture "diffBgN.jpg" and the data file "diffPointN.plist" with one point per difference,
// found where the pictures differ.
class DifferenceImport {
  public:
    struct Found {
        Box box;           // the changed pixels, in half coordinates
        int x = 0, y = 0;  // the point: the box's centre
    };

    // The changes between the halves (HalfDifference::changes) as differences, in reading
    // order: top to bottom, then left to right.
    static std::vector<Found> find(const Raster& left, const Raster& right, double areaWidth,
                                   double areaHeight);

    // Writes the files of `level` into outDir. What an artist should know (a change larger than
    // its area, two areas that overlap, the files written) goes into `notes`; false, with the
    // reason in `problem`, when the pictures cannot be used or the files cannot be written, or
    // when the pictures do not differ in exactly ten places (the files are written even so).
    static bool run(const std::string& leftPath, const std::string& rightPath, int level,
                    const std::string& outDir, const std::string& artDir,
                    std::vector<std::string>& notes, std::string* problem);
};

}  // namespace levelkit
