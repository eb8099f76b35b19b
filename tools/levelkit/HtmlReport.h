#pragma once

#include <string>

#include "tools/levelkit/LevelChecker.h"

namespace levelkit {

// The check as a page to look at: every stage's picture with every hit area drawn on it (red
// where a problem names it), the HUD's cover at all frame shapes shaded over it, changes
// outside every area outlined, and the problems listed above each picture. The page names
// the pictures where they are and writes the HUD's shading as two images beside itself.
class HtmlReport {
  public:
    // False, with the reason in `problem`, when a file cannot be written.
    static bool write(const LevelChecker::Result& result, const std::string& checkedDir,
                      const std::string& path, std::string* problem);
};

}  // namespace levelkit
