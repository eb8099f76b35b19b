/*
 * Checks what a ProgressTimer computes: the clamped percentage, the radial outline, the bar strip,
 * and the size and description taken from its sprite. The geometry tests set up a 100 x 60 timer
 * and compare the returned shape with coordinates worked out by hand, with y pointing up. The
 * action tests put a node in the fixture's scene, start a progress action and let runSeconds
 * advance time before reading the result.
 */
#include "engine/nodes/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "support/DirectorFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using engine::ProgressFromTo;
using engine::ProgressTimer;
using engine::ProgressTo;
using engine::Rect;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;

using testsupport::kFrame;
constexpr float kPi = 3.14159265358979323846f;

// A 100 x 60 timer; the sprite needs no image for the geometry.
std::unique_ptr<ProgressTimer> timer100x60() {
    auto sprite = std::make_unique<Sprite>();
    sprite->setContentSize({100, 60});
    return ProgressTimer::create(std::move(sprite));
}

class ProgressTimerTest : public testsupport::DirectorTest {};

TEST_F(ProgressTimerTest, PercentageIsClampedToZeroToHundred) {
    const struct {
        float set;
        float got;
    } cases[] = {{-5, 0},    {0, 0},     {42.5f, 42.5f},
                 {100, 100}, {130, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // One timer serves the whole table, so row order matters: NaN follows 130, which left 100
    // behind, and reading 0 shows that NaN replaces the old value.
    auto timer = timer100x60();
    for (const auto& c : cases) {
        timer->setPercentage(c.set);
        EXPECT_EQ(timer->getPercentage(), c.got) << c.set;
    }
}

TEST_F(ProgressTimerTest, RadialPolygonIsThePieSliceClippedToTheSprite) {
    struct Case {
        float percent;
        bool reverse;
        Vec2 midpoint;
        std::vector<Vec2> outline;
    };
    // Sweeping 37 % (133.2 degrees) from the centre leaves through the bottom edge.
    const float bottomHit = 30 / std::tan(kPi * (133.2f - 90) / 180);
    // 37 % lies past the lower right corner, which a clockwise sweep from the top reaches at about
    // 121 degrees. 30 / tan(43.2 degrees) is about 31.95, so the bottom edge is cut at x = 81.95,
    // or at 18.05 when reversed.
    const Vec2 centre{50, 30};
    // Partial outlines start at the midpoint, go straight up to the top edge and follow the border
    // in the sweep direction; 100 % gives just the four corners. The midpoint is a fraction of the
    // size, so from {0, 0} a quarter turn already covers the whole sprite.
    const Case cases[] = {
        {0, false, {0.5f, 0.5f}, {}},
        {25, false, {0.5f, 0.5f}, {centre, {50, 60}, {100, 60}, {100, 30}}},
        {37, false, {0.5f, 0.5f}, {centre, {50, 60}, {100, 60}, {100, 0}, {50 + bottomHit, 0}}},
        {50, false, {0.5f, 0.5f}, {centre, {50, 60}, {100, 60}, {100, 0}, {50, 0}}},
        {100, false, {0.5f, 0.5f}, {{0, 60}, {100, 60}, {100, 0}, {0, 0}}},
        {25, true, {0.5f, 0.5f}, {centre, {50, 60}, {0, 60}, {0, 30}}},
        {37, true, {0.5f, 0.5f}, {centre, {50, 60}, {0, 60}, {0, 0}, {50 - bottomHit, 0}}},
        {25, false, {0, 0}, {{0, 0}, {0, 60}, {100, 60}, {100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% reverse " << c.reverse << " midpoint "
                                        << c.midpoint.x << "," << c.midpoint.y);
        auto timer = timer100x60();
        timer->setPercentage(c.percent);
        timer->setReverseDirection(c.reverse);
        timer->setMidpoint(c.midpoint);
        const std::vector<Vec2> outline = timer->radialPolygon();
        ASSERT_EQ(outline.size(), c.outline.size());
        for (size_t i = 0; i < outline.size(); ++i) {
            EXPECT_NEAR(outline[i].x, c.outline[i].x, 0.01) << "vertex " << i;
            EXPECT_NEAR(outline[i].y, c.outline[i].y, 0.01) << "vertex " << i;
        }
    }
}

TEST_F(ProgressTimerTest, BarRevealsAStripGrowingFromTheMidpoint) {
    auto timer = timer100x60();
    timer->setType(ProgressTimer::Type::Bar);
    // 40 % of the width 100 is 40. Midpoint x = 0 keeps the strip at the left edge, x = 1 starts
    // it at 100 - 40 = 60.
    timer->setPercentage(40);
    timer->setMidpoint({0, 0.5f});
    EXPECT_EQ(timer->barRect(), Rect(0, 0, 40, 60));
    timer->setMidpoint({1, 0.5f});
    EXPECT_EQ(timer->barRect(), Rect(60, 0, 40, 60));
}

TEST_F(ProgressTimerTest, SizeAndDescriptionComeFromTheSprite) {
    testsupport::LogCapture log;
    auto timer = ProgressTimer::create(Sprite::create("ring.png"));  // missing: the placeholder
    timer->setPercentage(30);
    EXPECT_EQ(timer->getContentSize(), timer->getSprite()->getContentSize());
    // Keeps the comparison above from passing merely because both sizes are zero.
    EXPECT_GT(timer->getContentSize().width, 0);
    engine::NodeDescription d;
    timer->describe(d);
    EXPECT_EQ(d.type, "ProgressTimer");
    EXPECT_EQ(d.image, "ring.png");
    EXPECT_EQ(d.percentage, 30.0f);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentageOverTime) {
    ProgressTimer* timer = scene_->addChild(timer100x60());
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(1, 80));
    runSeconds(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    runSeconds(0.5f);
    EXPECT_EQ(timer->getPercentage(), 80);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);

    // Running the clone shows that duration and both end points are copied. The last step
    // overshoots 0.5 s by one frame and must still stop at exactly 0.
    timer->runAction(ProgressFromTo::create(0.5f, 100, 0)->clone());
    runSeconds(kFrame);
    EXPECT_NEAR(timer->getPercentage(), 100 - 100 * kFrame / 0.5f, 0.01);
    runSeconds(0.25f);
    EXPECT_NEAR(timer->getPercentage(), 50 - 100 * kFrame / 0.5f, 0.01);
    runSeconds(0.25f);
    EXPECT_EQ(timer->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, ProgressActionOnAnotherNodeLogsOnceAndDoesNothing) {
    engine::Node* node = scene_->addChild(engine::Node::create());
    testsupport::LogCapture log;
    // The 0.2 s action lies well within the 0.5 s run, so it must end and leave the running list
    // although it has no percentage to move.
    node->runAction(ProgressTo::create(0.2f, 50));
    runSeconds(0.5f);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("ProgressTo"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
