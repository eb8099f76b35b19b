#pragma once

#include <string>
#include <vector>

namespace levelkit {

// An artist's background and object images made into a hidden-object stage's files: the
// picture "C_S.jpg" with every object drawn where the places file puts it, the atlas
// "C_S_default.plist" (and its sheet) with each object as the stage lays it over the picture
// and as the list shows it, the data file "N_ObjectPoints.plist" and the thumbnail.
//
// The places file, a small JSON whose paths are relative to it:
//   {"level": 3, "background": "room.png",
//    "objects": [{"image": "cup.png", "x": 210, "y": 340, "icon": "cup-icon.png"}, ...]}
// x and y are where the centre of the object's image goes on the 1024 x 768 background, y down;
// "icon" is optional (the list shows the object itself, scaled to fit, without one).
class HiddenImport {
  public:
    // `level` 0 takes the places file's. What an artist should know goes into `notes`; false,
    // with the reason in `problem`, when an image or the places file cannot be used, a file
    // cannot be written, or there are not exactly ten objects (the files are written even so).
    static bool run(const std::string& placesPath, int level, const std::string& outDir,
                    const std::string& artDir, std::vector<std::string>& notes,
                    std::string* problem);
    // Makes the thumbnail of every hidden-object picture of the levels in `dir`.
    static bool thumbnails(const std::string& dir, int firstLevel, int lastLevel,
                           const std::string& artDir, std::vector<std::string>& notes,
                           std::string* problem);
};

}  // namespace levelkit
