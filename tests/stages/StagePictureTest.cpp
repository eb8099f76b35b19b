// A stage picture of another size than the one its level data is laid out for is named in the
// log; the game goes on with it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "stages/HiddenStageHelpers.h"
#include "support/GameRun.h"
#include "support/TestSupport.h"

namespace {

using stagetest::AssetOverlay;

// Paints one flat colour, saves it through SDL_image into `dir` and hands back the file's bytes
// rather than its path. The name is fixed, so a second call with the same folder overwrites the
// first picture.
std::string jpegOf(int width, int height, const testsupport::TempDir& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 140, 200, 255));
    const std::string path = dir.file("picture.jpg");
    EXPECT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return testsupport::readFile(path);
}

struct Picture {
    const char* file;
    const char* scene;
    int width, height;
    // True when the log must carry the size line, false when it must not.
    bool named;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Picture; otherwise a failing row may print as raw bytes.
void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.file << " " << p.width << " x " << p.height;
}

class StagePictureTest : public testing::TestWithParam<Picture> {};

TEST_P(StagePictureTest, APictureOfAnotherSizeIsNamedInTheLog) {
    const Picture& p = GetParam();
    AssetOverlay assets;
    const testsupport::TempDir scratch;
    assets.replace(p.file, jpegOf(p.width, p.height, scratch));
    const testsupport::GameRun run =
        testsupport::GameRun::run(std::string(p.scene) + "\nwait 2.5\ndump\n", assets.options());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = std::string(p.file) + " is " + std::to_string(p.width) + " x " +
                             std::to_string(p.height) + " pixels, but level 1's data places its " +
                             "targets on a 1024 x 768 picture";
    // Checks both directions: the 800 x 600 row fails if the line is missing, the 1024 x 768 row
    // fails if it appears.
    EXPECT_EQ(run.err.find(line) != std::string::npos, p.named) << run.err;
    // Stops here on a wrong count, because the next check indexes the first dump.
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_NE(testsupport::findNode(run.dumps[0]["root"], "timeLabel"), nullptr)
        << "the stage plays on";
}

INSTANTIATE_TEST_SUITE_P(Stages, StagePictureTest,
                         testing::Values(Picture{"1_1.jpg", "scene 5 1", 800, 600, true},
                                         Picture{"diffBg1.jpg", "scene 6 1", 1024, 700, true},
                                         Picture{"diffBg1.jpg", "scene 6 1", 1024, 768, false}),
                         [](const auto& test) {
                             // Index 6 is the character just after "scene ", so "scene 5 1" at 800
                             // x 600 becomes Hidden800x600.
                             return std::string(test.param.scene[6] == '5' ? "Hidden" : "Diff") +
                                    std::to_string(test.param.width) + "x" +
                                    std::to_string(test.param.height);
                         });

}  // namespace
