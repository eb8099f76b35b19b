// What particle systems and progress timers add to a draw list, checked on the triangles
// themselves: exact, and free of the software rasteriser's sampling.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"

namespace {

using engine::AffineTransform;
using engine::DrawList;
using engine::Node;
using engine::ParticleSystem;
using engine::ProgressTimer;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// Half the cross product of two edges; the absolute value makes the winding order irrelevant.
float triangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Untrimmed box 56 x 40; the trimmed 40 x 28 image sits 10 from its left and 8 from its bottom.
// Every reveal below is a rectangle of that box, so the drawn area is a rectangle too.
constexpr float kBoxW = 56;
constexpr float kBoxH = 40;
// The margins left over are 6 on the right and 4 at the top, so the image is off-centre both ways
// and an ignored or mirrored trim offset shows up.
const Rect kImage(10, 8, 40, 28);
// Where the image's top-left pixel lies in the atlas.
constexpr float kRegionX = 5;
constexpr float kRegionY = 7;
constexpr int kAtlasSize = 64;

enum class Storage { Whole, Trimmed, Rotated };

struct Reveal {
    const char* name;
    ProgressTimer::Type type;
    float percentage;
    Vec2 midpoint;
    bool reverse;
    Rect shown;  // in the box
};

// Percentages and midpoints are chosen so that each result is an axis-aligned rectangle: a bar at
// 50 shows 28 of the 56 units. A percentage such as 37 on a radial timer would cut a slanted edge,
// which shown cannot describe.
const Reveal kReveals[] = {
    {"Full", ProgressTimer::Type::Radial, 100, {0.5f, 0.5f}, false, {0, 0, kBoxW, kBoxH}},
    // 12 to 3 o'clock about the centre is the top-right quarter; reversed, the top-left one.
    {"QuarterClockwise", ProgressTimer::Type::Radial, 25, {0.5f, 0.5f}, false, {28, 20, 28, 20}},
    {"QuarterReversed", ProgressTimer::Type::Radial, 25, {0.5f, 0.5f}, true, {0, 20, 28, 20}},
    {"BarFromLeft", ProgressTimer::Type::Bar, 50, {0, 0.5f}, false, {0, 0, 28, kBoxH}},
    {"BarFromRight", ProgressTimer::Type::Bar, 50, {1, 0.5f}, false, {28, 0, 28, kBoxH}},
};

// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const Reveal& r, std::ostream* out) {
    *out << r.name;
}

// Rectangles that do not meet give a zero size, not a negative one. For kImage and
// QuarterClockwise the result runs from (28, 20) to (50, 36), which is 22 x 16.
Rect intersection(Rect a, Rect b) {
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    return {minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
}

// The pixels are left unpainted because these tests look at vertices and texture coordinates, not
// at a rendered picture.
std::shared_ptr<engine::SpriteFrame> frameFor(Storage storage) {
    SDL_Surface* pixels =
        SDL_CreateRGBSurfaceWithFormat(0, kAtlasSize, kAtlasSize, 32, SDL_PIXELFORMAT_RGBA32);
    auto atlas = engine::Texture::fromSurface("atlas", pixels);
    if (storage == Storage::Whole) {
        return engine::SpriteFrame::create(atlas, Rect(kRegionX, kRegionY, kBoxW, kBoxH), false,
                                           Vec2(), Size(kBoxW, kBoxH), "whole");
    }
    // The offset runs from the box's centre to the image's centre: (30 - 28, 22 - 20) = (2, 2).
    const Vec2 offset{kImage.getMidX() - kBoxW * 0.5f, kImage.getMidY() - kBoxH * 0.5f};
    // The region's size is given as 40 x 28 even when rotated. In the atlas the turned image then
    // takes up 28 across and 40 down, which is what expectedTexel assumes.
    return engine::SpriteFrame::create(atlas, Rect(kRegionX, kRegionY, 40, 28),
                                       storage == Storage::Rotated, offset, Size(kBoxW, kBoxH),
                                       "trimmed");
}

// The atlas pixel (x right, y down, continuous) a point of the box must show.
Vec2 expectedTexel(Storage storage, Vec2 local) {
    if (storage == Storage::Whole) {
        // The box's y grows upwards and the atlas's downwards, hence the flip: the box's top-left
        // corner (0, 40) maps to texel (5, 7).
        return {kRegionX + local.x, kRegionY + (kBoxH - local.y)};
    }
    const float fromLeft = local.x - kImage.getMinX();
    const float fromTop = kImage.getMaxY() - local.y;
    // The image's top-left corner, (10, 36) in the box, has both distances at 0 and maps to (33,
    // 7). Its bottom-left corner (10, 8) is 28 from the top and maps to (5, 7), so going down the
    // image moves left in the atlas.
    if (storage == Storage::Rotated) {
        // Turned clockwise: the image's top edge runs down the region's right side.
        return {kRegionX + (kImage.size.height - fromTop), kRegionY + fromLeft};
    }
    return {kRegionX + fromLeft, kRegionY + fromTop};
}

class TimerDrawTest : public ::testing::TestWithParam<std::tuple<Storage, Reveal>> {};

TEST_P(TimerDrawTest, CoversTheRevealedPartOfTheImageWithItsTexels) {
    const auto [storage, reveal] = GetParam();
    auto timer = ProgressTimer::create(engine::Sprite::createWithSpriteFrame(frameFor(storage)));
    timer->setType(reveal.type);
    timer->setPercentage(reveal.percentage);
    timer->setMidpoint(reveal.midpoint);
    timer->setReverseDirection(reveal.reverse);
    // Placed so that frame pixels are box points.
    timer->setAnchorPoint({0, 0});
    DrawList list;
    engine::SceneRenderer().build(*timer, AffineTransform::identity(), list);

    // Trimmed margins produce no geometry, so the expected area is the overlap of the image with
    // the reveal, not the reveal itself.
    const Rect imageRect = storage == Storage::Whole ? Rect(0, 0, kBoxW, kBoxH) : kImage;
    const Rect drawn = intersection(imageRect, reveal.shown);
    const auto& v = list.vertices();
    // Each vertex is checked at the place where it lies, so the test does not depend on how the
    // timer splits its shape into triangles. The rectangle is grown by 0.001 on each side to
    // absorb float rounding.
    for (const DrawList::Vertex& vertex : v) {
        const Vec2 p{vertex.x, vertex.y};
        EXPECT_TRUE(Rect(drawn.origin.x - 1e-3f, drawn.origin.y - 1e-3f, drawn.size.width + 2e-3f,
                         drawn.size.height + 2e-3f)
                        .containsPoint(p))
            << p.x << "," << p.y;
        const Vec2 texel = expectedTexel(storage, p);
        EXPECT_NEAR(vertex.u * kAtlasSize, texel.x, 1e-3) << p.x << "," << p.y;
        EXPECT_NEAR(vertex.v * kAtlasSize, texel.y, 1e-3) << p.x << "," << p.y;
    }
    // Vertices inside the rectangle alone would also fit a shape with a piece missing. The
    // triangles' summed area has to match as well, for example 22 x 16 = 352 for the trimmed
    // QuarterClockwise case.
    float area = 0;
    const auto& idx = list.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        area += triangleArea({v[size_t(idx[i])].x, v[size_t(idx[i])].y},
                             {v[size_t(idx[i + 1])].x, v[size_t(idx[i + 1])].y},
                             {v[size_t(idx[i + 2])].x, v[size_t(idx[i + 2])].y});
    }
    EXPECT_NEAR(area, drawn.size.width * drawn.size.height, 1e-2);
}

std::string timerCaseName(const ::testing::TestParamInfo<std::tuple<Storage, Reveal>>& param) {
    // Indexed by the enum's value, so the order must follow Storage. Joined with the reveal's name
    // it gives names such as "RotatedBarFromLeft", which must be unique and free of spaces for
    // GoogleTest.
    static const char* const kStorageNames[] = {"Whole", "Trimmed", "Rotated"};
    return std::string(kStorageNames[int(std::get<0>(param.param))]) +
           std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(Frames, TimerDrawTest,
                         ::testing::Combine(::testing::Values(Storage::Whole, Storage::Trimmed,
                                                              Storage::Rotated),
                                            ::testing::ValuesIn(kReveals)),
                         timerCaseName);

TEST(TimerDraw, UsesTheSpritesColourAndBothOpacities) {
    auto sprite = engine::Sprite::createWithSpriteFrame(frameFor(Storage::Whole));
    // The sprite is set up first because create() takes over its ownership and leaves this pointer
    // empty.
    sprite->setColor({200, 100, 50});
    sprite->setOpacity(128);
    auto timer = ProgressTimer::create(std::move(sprite));
    timer->setPercentage(60);
    timer->setOpacity(128);
    DrawList list;
    engine::SceneRenderer().build(*timer, AffineTransform::identity(), list);
    ASSERT_FALSE(list.vertices().empty());
    for (const DrawList::Vertex& vertex : list.vertices()) {
        // The two opacities multiply: 128 x 128 / 255 is about 64. The colour channels stay at
        // 200, 100 and 50, so they are not premultiplied by alpha.
        EXPECT_EQ(vertex.color, (engine::Color4B{200, 100, 50, 64}));
    }

    // The same list is passed again, so this also shows that the vertices of the earlier build do
    // not linger.
    timer->setPercentage(0);
    engine::SceneRenderer().build(*timer, AffineTransform::identity(), list);
    EXPECT_TRUE(list.vertices().empty());
}

// One still particle, born at the emitter inside a moved parent.
class ParticleDrawTest : public ::testing::TestWithParam<ParticleSystem::PositionType> {
  protected:
    static engine::ParticleEmitterConfig still() {
        engine::ParticleEmitterConfig c;
        c.maxParticles = 1;
        c.lifespan = 100;
        c.startSize = 10;
        c.rotationStart = 90;
        // Rotation and colour are equal at both ends of the particle's life, so its age cannot
        // change the values checked below.
        c.rotationEnd = 90;
        c.startColor = {1.0f, 0.5f, 0.0f, 0.8f};
        c.finishColor = c.startColor;
        c.blendDestination = 1;
        c.positionType = GetParam();
        return c;
    }
};

TEST_P(ParticleDrawTest, DrawsATurnedTintedSquareWhereThePositionTypeKeepsIt) {
    auto root = Node::create();
    Node* parent = root->addChild(Node::create());
    parent->setPosition(100, 50);
    auto* ps = parent->addChild(
        std::make_unique<ParticleSystem>("still", still(), engine::Texture::placeholder("still")));
    ps->setPosition(20, 10);
    ps->setOpacity(128);
    // One particle a hundred seconds: a step that long emits it, fresh.
    ps->update(150);
    // With exactly one particle alive, the four vertices and the single command below can only be
    // its quad.
    ASSERT_EQ(ps->getParticleCount(), 1u);

    // Born at (120, 60) in the world. Then the emitter moves right and its parent up.
    ps->setPosition(60, 10);
    parent->setPosition(100, 80);
    DrawList list;
    engine::SceneRenderer().build(*root, AffineTransform::identity(), list);

    ASSERT_EQ(list.vertices().size(), 4u);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].blend, engine::BlendMode::Additive);
    // The mean of the four corners is the quad's centre whatever its rotation, so position and
    // turn can be checked apart.
    Vec2 centre;
    for (const DrawList::Vertex& vertex : list.vertices()) {
        centre += Vec2(vertex.x, vertex.y) * 0.25f;
        EXPECT_EQ(vertex.color, (engine::Color4B{255, 128, 0, 102}));  // alpha 0.8 x 128
    }
    // Free keeps the birth point in the world, (120, 60). Relative keeps (20, 10) in the parent's
    // space, which now gives (100 + 20, 80 + 10). Grouped follows the emitter itself, to (100 +
    // 60, 80 + 10).
    const Vec2 expected = GetParam() == ParticleSystem::PositionType::Free       ? Vec2(120, 60)
                          : GetParam() == ParticleSystem::PositionType::Relative ? Vec2(120, 90)
                                                                                 : Vec2(160, 90);
    EXPECT_NEAR(centre.x, expected.x, 1e-3);
    EXPECT_NEAR(centre.y, expected.y, 1e-3);
    // Turned a quarter clockwise, the texture's bottom-left corner is at the top-left.
    const DrawList::Vertex& first = list.vertices()[0];
    // Half of startSize 10 is 5. A clockwise quarter turn takes (x, y) to (y, -x), so the corner
    // at (-5, -5) lands at (-5, 5) while keeping its texture coordinates (0, 1).
    EXPECT_NEAR(first.x - centre.x, -5, 1e-3);
    EXPECT_NEAR(first.y - centre.y, 5, 1e-3);
    EXPECT_FLOAT_EQ(first.u, 0);
    EXPECT_FLOAT_EQ(first.v, 1);
}

INSTANTIATE_TEST_SUITE_P(PositionTypes, ParticleDrawTest,
                         ::testing::Values(ParticleSystem::PositionType::Free,
                                           ParticleSystem::PositionType::Relative,
                                           ParticleSystem::PositionType::Grouped));

}  // namespace
