/*
 * Helpers that import drawn art into a level, save images and run command lines. Failures come
 * back as data: importLevel puts problem texts among the notes, and Command::run gives a status of
 * -1.
 */
#include "levelkit/LevelKitFixture.h"

#include <sys/wait.h>

#include <cstdio>

#include "support/TestPaths.h"
#include "tools/assetgen/Canvas.h"
#include "tools/levelkit/DifferenceImport.h"
#include "tools/levelkit/HiddenImport.h"

namespace levelkittest {

std::vector<std::string> importLevel(const std::filesystem::path& art,
                                     const std::filesystem::path& level, int number) {
    std::vector<std::string> said;
    std::string problem;
    if (!levelkit::HiddenImport::run((art / "places.json").string(), number, level.string(),
                                     testsupport::assetDir(), said, &problem)) {
        said.push_back(problem);
    }
    // Runs even when the hidden import failed, so one call can report problems from both. The
    // shared text is read just after a failure.
    if (!levelkit::DifferenceImport::run((art / "left.png").string(), (art / "right.png").string(),
                                         number, level.string(), testsupport::assetDir(), said,
                                         &problem)) {
        said.push_back(problem);
    }
    return said;
}

void writeImage(const levelkit::Raster& image, const std::filesystem::path& file) {
    const auto canvas = image.toCanvas();
    // The match is exact, so a name ending in ".PNG" is written as JPEG too.
    if (file.extension() == ".png") {
        canvas->savePng(file.string());
    } else {
        canvas->saveJpeg(file.string(), 92);
    }
}

Command Command::run(const std::string& line) {
    Command c;
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    if (!pipe) {
        return c;
    }
    char buffer[4096];
    // The output is read to its end before pclose, which would otherwise close the pipe on a
    // command still writing.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        c.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit.
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

}  // namespace levelkittest
