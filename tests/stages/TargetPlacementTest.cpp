/*
 * Checks how raw data points, whose y counts down from the top of the window, become engine
 * points, whose y counts up from the bottom. One table covers hidden objects, where strays are
 * pulled in to fixed margins and a wider window shifts the picture; the other covers differences,
 * where one raw point gives a place in each half. Rows sit on and beside the limits, so a bound
 * that shifts by one fails under its row's name.
 */
#include "stages/TargetPlacement.h"

#include <gtest/gtest.h>

namespace {

using game::TargetPlacement;

// Raw data points against where the hidden-object stage shows them. The generated levels keep
// clear of every band, so only this table reaches the clamps.
TEST(TargetPlacementTest, ObjectsKeepClearOfTheHudAndOnThePicture) {
    // Raw y is held between 130 and the height less 150, then flipped: 100 becomes 130, and 768 -
    // 130 = 638. For height 700.5 the limit is a whole 550, hence 150.5. An x outside 0 to 1024
    // goes to 10 or 1010, though the edges themselves stay; a 1366 window adds (1366 - 1024) / 2 =
    // 171.
    const struct {
        const char* what;
        engine::Size window;
        int x, y;
        float wantX, wantY;
    } cases[] = {
        {"inside, on a 1024-wide window", {1024, 768}, 300, 400, 300, 368},
        {"y above the top band", {1024, 768}, 300, 100, 300, 638},
        {"y on the top band's edge", {1024, 768}, 300, 130, 300, 638},
        {"y just below the top band", {1024, 768}, 300, 131, 300, 637},
        {"y on the bottom band's edge", {1024, 768}, 300, 618, 300, 150},
        {"y inside the bottom band", {1024, 768}, 300, 619, 300, 150},
        {"y below the window", {1024, 768}, 300, 5000, 300, 150},
        {"the bottom band on an odd height", {1024, 700.5f}, 300, 700, 300, 150.5f},
        {"x left of the picture", {1024, 768}, -5, 400, 10, 368},
        {"x on the left edge", {1024, 768}, 0, 400, 0, 368},
        {"x on the right edge", {1024, 768}, 1024, 400, 1024, 368},
        {"x right of the picture", {1024, 768}, 2000, 400, 1010, 368},
        {"a wider window centres the picture", {1366, 768}, 100, 400, 271, 368},
        {"both clamped on a wide window", {1366, 768}, -1, 0, 181, 638},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vec2 p = TargetPlacement::object({c.x, c.y}, c.window);
        EXPECT_FLOAT_EQ(p.x, c.wantX);
        EXPECT_FLOAT_EQ(p.y, c.wantY);
    }
}

TEST(TargetPlacementTest, DifferencesMirrorIntoTheOtherHalfAndStayOnThePicture) {
    // The halves are 512 wide, so the twin of 100 is 612 and that of 700 is 188. An x of 512
    // already counts as the right half. Strays stop at 1023, not 1024, which keeps their twin at
    // 511.
    const struct {
        const char* what;
        int x, y;
        float left, right, wantY;
    } cases[] = {
        {"left half", 100, 300, 100, 612, 468},
        {"right half", 700, 300, 700, 188, 468},
        {"the top edge", 100, 0, 100, 612, 768},
        {"the middle", 512, 300, 512, 0, 468},
        {"left of the picture", -40, 300, 0, 512, 468},
        {"right of the picture", 1500, 300, 1023, 511, 468},
        {"below the window", 100, 900, 100, 612, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vec2 first = TargetPlacement::difference({c.x, c.y}, 0, {1024, 768});
        const engine::Vec2 second = TargetPlacement::difference({c.x, c.y}, 1, {1024, 768});
        EXPECT_FLOAT_EQ(first.x, c.left);
        EXPECT_FLOAT_EQ(second.x, c.right);
        EXPECT_FLOAT_EQ(first.y, c.wantY);
        EXPECT_FLOAT_EQ(second.y, c.wantY);
    }
}

}  // namespace
