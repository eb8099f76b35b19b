// Small fixed scenes rendered off-screen and compared with reference images in
// tests/fixtures/render. HS_UPDATE_REFERENCES=1 rewrites the references instead; a mismatch
// leaves the rendered frame in the build's render-actual folder.
//
// Tolerance: a pixel matches when no channel differs by more than kChannelTolerance levels, and
// a frame matches when at most kMaxShareOff of its pixels do not. The software rasteriser is
// deterministic, so the slack only absorbs rounding on triangle edges and glyph antialiasing
// from other library builds; a wrong shape, colour, blend or clip changes far more pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/assets/FontCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Node.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/PageView.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/OffscreenRenderer.h"
#include "render/RenderImages.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Node;
using engine::ProgressTimer;
using engine::Size;
using engine::Sprite;
using rendertest::Surface;

constexpr int kChannelTolerance = 3;
constexpr double kMaxShareOff = 0.002;
// Every scene is rendered at this size, and the stored references must have it too.
const Size kFrame{256, 192};

std::unique_ptr<LayerColor> background(Color4B color, Size size = kFrame) {
    return LayerColor::create(color, size.width, size.height);
}

// Assets every scene may use, written into a fresh search root.
class RenderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchRoot(root_.path().string());
        // A fixed seed makes the burst scatter its particles the same way in each run; without it
        // no stored image could match.
        engine::ParticleSystem::setRandomSeed(2024);
        // Halves of two colours, a green band along the top and a see-through notch at the
        // top-right: turning, mirroring, scaling and alpha all show.
        write("arrow.png", rendertest::makeImage(32, 24, [](int x, int y) -> Color4B {
                  // Tested before the green band, because the notch overlaps the band's four rows
                  // in the last eight columns.
                  if (x >= 24 && y < 6) {
                      return {0, 0, 0, 0};
                  }
                  if (y < 4) {
                      return {40, 200, 60, 255};
                  }
                  return x < 16 ? Color4B{220, 40, 40, 255} : Color4B{250, 220, 40, 255};
              }));
        // A soft round spot for particles.
        write("glow.png", rendertest::makeImage(16, 16, [](int x, int y) -> Color4B {
                  const float dx = float(x) - 7.5f;
                  const float dy = float(y) - 7.5f;
                  // The centre lies between pixels 7 and 8, so the spot is symmetrical. The four
                  // middle pixels have d of about 0.09 and an alpha of 211.
                  const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
                  // The corners have d of about 1.33. Without the clamp to 0, squaring the
                  // negative value would make them faintly visible again.
                  const float a = std::max(0.0f, 1.0f - d);
                  return {255, 255, 255, uint8_t(a * a * 255.0f)};
              }));
        // Four coloured quarters inside a white rim: the revealed pie's shape shows.
        write("dial.png", rendertest::makeImage(56, 56, [](int x, int y) -> Color4B {
                  if (x < 3 || y < 3 || x >= 53 || y >= 53) {
                      return {255, 255, 255, 255};
                  }
                  // Image rows run from the top, so this picks the upper two quarters.
                  if (y < 28) {
                      return x < 28 ? Color4B{210, 50, 50, 255} : Color4B{50, 190, 70, 255};
                  }
                  return x < 28 ? Color4B{50, 90, 220, 255} : Color4B{240, 210, 50, 255};
              }));
        const Color4B pageColors[3] = {{200, 70, 70, 255}, {70, 170, 90, 255}, {80, 110, 210, 255}};
        for (int i = 0; i < 3; ++i) {
            const Color4B c = pageColors[i];
            write("page" + std::to_string(i) + ".png",
                  rendertest::makeImage(200, 80, [c](int x, int) -> Color4B {
                      // Darker stripes every 40 pixels show how far the list is scrolled.
                      return x % 40 < 8 ? Color4B{uint8_t(c.r / 2), uint8_t(c.g / 2),
                                                  uint8_t(c.b / 2), 255}
                                        : c;
                  }));
        }
        // Copied beside the images so that labels can name the font by a plain file name, found
        // through the search root. copy_file throws on failure, which fails the test before a
        // scene is built.
        std::filesystem::copy_file(HS_TEST_FONT, root_.file("font.ttf"));
    }
    void TearDown() override {
        // These caches outlive the test, while its folder does not. Emptying them makes the next
        // case load its files again instead of reusing entries made from a folder that is gone.
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FontCache::getInstance().clear();
    }

    // GoogleTest's ASSERT macros need a function that returns void; on failure this one leaves
    // just the helper, not SetUp.
    void write(const std::string& name, const Surface& image) {
        ASSERT_TRUE(rendertest::savePng(image.get(), root_.file(name))) << name;
    }

    // GoogleTest builds a new fixture object for each test, so each case gets its own folder.
    testsupport::TempDir root_;
};

// The 32 x 24 image becomes 96 x 48 before turning. Unequal scales together with a rotation reveal
// whether the two are applied in the right order, and half opacity lets the blue layer through.
std::unique_ptr<Node> spriteOverLayer() {
    auto root = Node::create();
    root->addChild(background({40, 90, 160, 255}));
    auto sprite = Sprite::create("arrow.png");
    sprite->setPosition(128, 96);
    sprite->setRotation(30);
    sprite->setScale(3, 2);
    sprite->setOpacity(128);
    root->addChild(std::move(sprite));
    return root;
}

std::unique_ptr<Node> layerWithAlpha() {
    auto root = Node::create();
    root->addChild(background({20, 160, 60, 255}, {128, 192}));
    auto right = background({30, 40, 170, 255}, {128, 192});
    right->setPosition(128, 0);
    root->addChild(std::move(right));
    // Covers x from 64 to 192, across the seam at 128, so one veil is blended over both colours.
    // Alpha 96 gives white a share of about 38 percent.
    auto veil = LayerColor::create({255, 255, 255, 96}, 128, 96);
    veil->setPosition(64, 48);
    root->addChild(std::move(veil));
    return root;
}

std::unique_ptr<Node> labels() {
    auto root = Node::create();
    root->addChild(background({30, 30, 30, 255}));
    auto title = engine::Label::createWithTTF("Hidden Spots 42", "font.ttf", 28);
    title->setTextColor({255, 220, 60, 255});
    title->setPosition(128, 120);
    root->addChild(std::move(title));
    // The node's colour tints the text colour; its opacity fades it.
    auto hint = engine::Label::createWithTTF("tap to start", "font.ttf", 18);
    hint->setColor({120, 230, 255});
    hint->setOpacity(160);
    hint->setPosition(128, 60);
    root->addChild(std::move(hint));
    return root;
}

std::unique_ptr<Node> particleBurst() {
    auto root = Node::create();
    root->addChild(background({10, 10, 30, 255}));
    engine::ParticleEmitterConfig c;
    c.maxParticles = 150;
    c.duration = 0.3f;
    c.lifespan = 0.9f;
    c.lifespanVariance = 0.2f;
    c.angle = 90;
    c.angleVariance = 180;
    c.speed = 110;
    c.speedVariance = 40;
    c.gravity = {0, -120};
    c.startSize = 22;
    c.startSizeVariance = 6;
    c.finishSize = 6;
    c.startColor = {1.0f, 0.55f, 0.15f, 1.0f};
    c.startColorVariance = {0, 0.2f, 0.1f, 0};
    c.finishColor = {1.0f, 0.1f, 0, 0};
    c.blendSource = engine::ParticleEmitterConfig::kGlSrcAlpha;
    c.blendDestination = 1;
    auto burst = std::make_unique<engine::ParticleSystem>(
        "burst", c, engine::TextureCache::getInstance().addImage("glow.png"));
    burst->setPosition(128, 80);
    // Ownership moves to the root; the returned plain pointer is what remains for stepping the
    // system.
    auto* ps = root->addChild(std::move(burst));
    // Thirty fixed steps make half a second, independent of real time. That is past the 0.3 second
    // emission but short of the shortest life, 0.9 - 0.2 = 0.7, so the whole burst is in the air
    // and none of it has expired. Changing the step's length or count changes the picture.
    for (int i = 0; i < 30; ++i) {
        ps->update(1.0f / 60);
    }
    return root;
}

std::unique_ptr<Node> progressTimers() {
    auto root = Node::create();
    root->addChild(background({90, 90, 90, 255}));
    // Covers nothing, a partial reveal and a full dial. A 37 percent reveal ends about 133 degrees
    // round, so its edge is slanted and does not fall on a border between the coloured quarters.
    const float percentages[3] = {0, 37, 100};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            auto timer = ProgressTimer::create(Sprite::create("dial.png"));
            timer->setPercentage(percentages[col]);
            timer->setReverseDirection(row == 1);
            // Columns are centred at x 48, 128 and 208, rows at y 136 and 56. The dials are 56
            // wide, so 24 units stay free between neighbours. The lower row runs in reverse.
            timer->setPosition(48.0f + 80.0f * float(col), 136.0f - 80.0f * float(row));
            root->addChild(std::move(timer));
        }
    }
    return root;
}

// Drawn with a design size of 256 x 128 on the 256 x 192 frame: stretched on y, clip included.
std::unique_ptr<Node> pagingList() {
    auto root = Node::create();
    root->addChild(background({25, 25, 25, 255}, {256, 128}));
    // The rim sticks out 4 units on each side of the 160 x 80 view placed at (48, 24). Pages that
    // escape the clip would paint over it. On the frame, y is stretched by 192 / 128 = 1.5, so the
    // view's 80 units become 120 pixels.
    auto rim = background({200, 200, 200, 255}, {168, 88});
    rim->setPosition(44, 20);
    root->addChild(std::move(rim));
    auto view = engine::PageView::create();
    view->setContentSize({160, 80});
    view->setPosition(48, 24);
    for (int i = 0; i < 3; ++i) {
        view->addPage(engine::ImageView::create("page" + std::to_string(i) + ".png"));
    }
    // Page 0's right half, then the start of page 1.
    view->getInnerContainer()->setPositionX(-100);
    root->addChild(std::move(view));
    return root;
}

struct ReferenceCase {
    // Serves as both the test's name and the reference's file name, so it must be unique and hold
    // just letters, digits and underscores.
    const char* name;
    Size design;
    // A function instead of a finished tree: the table is filled before any test runs, when the
    // assets do not exist yet. The scene can be built only after SetUp has written them.
    std::function<std::unique_ptr<Node>()> build;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

const ReferenceCase kReferenceCases[] = {
    {"sprite_over_layer", kFrame, spriteOverLayer},
    {"layer_alpha", kFrame, layerWithAlpha},
    {"labels", kFrame, labels},
    {"particle_burst", kFrame, particleBurst},
    {"progress_timers", kFrame, progressTimers},
    {"paging_list", {256, 128}, pagingList},
};

// RenderFixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RenderReferenceTest : public RenderFixture,
                            public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(RenderReferenceTest, MatchesReference) {
    const ReferenceCase& c = GetParam();
    // The tree is held here for the whole test, so it is still alive when the renderer walks it.
    const std::unique_ptr<Node> root = c.build();
    engine::OffscreenRenderer renderer(kFrame);
    ASSERT_TRUE(renderer.isValid());
    renderer.render(*root, c.design);

    const std::string reference =
        std::string(testsupport::fixtureDir()) + "/render/" + c.name + ".png";
    const char* update = std::getenv("HS_UPDATE_REFERENCES");
    // An unset variable gives null, which must not reach std::string. Other values, such as "0" or
    // "true", leave the test in comparing mode.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(renderer.savePng(reference));
        // Reported as skipped, not passed, since nothing has been compared.
        GTEST_SKIP() << "wrote " << reference;
    }
    const Surface expected = rendertest::loadRgba(reference);
    ASSERT_TRUE(expected) << "no reference " << reference
                          << "; run with HS_UPDATE_REFERENCES=1 to create it, then look at it";
    SDL_Surface* actual = renderer.surface();
    // compare() walks the first image's size and reads both surfaces at those positions, so
    // unequal sizes have to stop the test here.
    ASSERT_EQ(expected->w, actual->w) << reference;
    ASSERT_EQ(expected->h, actual->h) << reference;

    const rendertest::Difference d = rendertest::compare(expected.get(), actual, kChannelTolerance);
    // For 256 x 192 = 49152 pixels the share gives 98.3, cut to 98: a frame with 98 pixels off
    // still matches, one with 99 does not.
    const int allowed = int(kMaxShareOff * double(actual->w * actual->h));
    if (d.pixelsOff > allowed) {
        const std::string dir = testsupport::renderActualDir();
        std::filesystem::create_directories(dir);
        const std::string out = dir + "/" + c.name + ".png";
        renderer.savePng(out);
        ADD_FAILURE() << c.name << ": " << d.pixelsOff << " pixels differ by more than "
                      << kChannelTolerance << " levels (at most " << allowed << " may), up to "
                      << d.largest << "; rendered frame: " << out << ", reference: " << reference;
    }
}

std::string caseName(const ::testing::TestParamInfo<ReferenceCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderReferenceTest, ::testing::ValuesIn(kReferenceCases),
                         caseName);

}  // namespace
