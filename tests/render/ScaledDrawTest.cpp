// Textures drawn at other sizes than their own, through the software renderer the screenshots
// use: point-exact at their size, filtered when scaled, and never speckled when much smaller.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/OffscreenRenderer.h"
#include "support/TestSupport.h"

namespace {

using engine::Node;

// A black and white checker of single texels, `size` texels on a side.
void writeChecker(const std::string& path, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < size; ++x) {
            const Uint8 v = (x + y) % 2 ? 255 : 0;
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

class ScaledDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchRoot(root_.path().string());
        writeChecker(root_.file("checker.png"), 256);
    }
    void TearDown() override { engine::TextureCache::getInstance().removeAllTextures(); }

    // The grey levels (red channel) of the frame's pixels inside the given box.
    static std::pair<int, int> range(const engine::OffscreenRenderer& r, int x0, int y0, int x1,
                                     int y1) {
        const SDL_Surface* s = r.surface();
        int lo = 255, hi = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int v = static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        return {lo, hi};
    }

    testsupport::TempDir root_;
};

TEST_F(ScaledDrawTest, AtItsOwnSizeEveryTexelStaysAsItIs) {
    auto root = Node::create();
    auto* sprite = root->addChild(engine::Sprite::create("checker.png"));
    sprite->setPosition(128, 128);
    engine::OffscreenRenderer r({256, 256});
    r.render(*root, {256, 256});
    EXPECT_EQ(range(r, 0, 0, 256, 256), std::make_pair(0, 255));
}

TEST_F(ScaledDrawTest, MuchSmallerItShowsTheAverageNotASpeckle) {
    auto root = Node::create();
    auto* sprite = root->addChild(engine::Sprite::create("checker.png"));
    sprite->setPosition(64, 64);
    sprite->setScale(0.12f);
    engine::OffscreenRenderer r({128, 128});
    r.render(*root, {128, 128});
    // The thumbnail spans about 31 pixels around the centre; keep off its edges.
    const auto [lo, hi] = range(r, 54, 54, 74, 74);
    EXPECT_GE(lo, 110);
    EXPECT_LE(hi, 145);
}

TEST_F(ScaledDrawTest, TranslucentQuadsCoverEachPixelOnceAlongTheirDiagonal) {
    auto root = engine::LayerColor::create({0, 0, 0, 255}, 64, 64);
    auto* sprite = root->addChild(engine::Sprite::create("checker.png"));
    // 32 x 32 pixels from (16, 16): the pixel centres along the diagonal lie exactly on it.
    sprite->setPosition(32, 32);
    sprite->setScale(0.125f);
    sprite->setOpacity(128);
    engine::OffscreenRenderer r({64, 64});
    r.render(*root, {64, 64});
    // A pixel blended twice along the quad's diagonal would be lighter than the rest.
    const auto [lo, hi] = range(r, 17, 17, 47, 47);
    EXPECT_LE(hi - lo, 2) << lo << " to " << hi;
}

}  // namespace
