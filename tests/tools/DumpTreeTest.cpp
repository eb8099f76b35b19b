// The drivers' reading of a dump: where nodes land in the window and what a touch there would
// press, checked against the engine's own bounds and the game's answer to the touch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/hosts/HostOptions.h"
#include "support/TestPaths.h"
#include "tools/driver/DumpTree.h"
#include "tools/driver/HeadlessSession.h"

namespace {

using tools::DumpTree;
using tools::HeadlessSession;

class DumpTreeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::HostOptions options;
        options.assetDir = testsupport::assetDir();
        options.seed = 3;
        session_ = std::make_unique<HeadlessSession>(options);
    }
    static void TearDownTestSuite() { session_.reset(); }

    static DumpTree look() { return DumpTree(session_->dump()); }
    static void run(const std::string& line) { ASSERT_FALSE(session_->run(line)) << line; }

    // Every node's rectangle from the dump's positions, anchors, scales and rotations agrees
    // with the engine's bounds (the dump rounds to 1e-4, so a zoomed layer may be a little off).
    static void expectWorldRectsAgree(const DumpTree& t) {
        int compared = 0;
        for (const DumpTree::Node& n : t.nodes()) {
            const engine::Vec2 s = n.size();
            const engine::Rect r = n.world.applyToRect(engine::Rect(0, 0, s.x, s.y));
            const float expected[] = {r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY()};
            const float world[] = {n.d.worldMinX, n.d.worldMinY, n.d.worldMaxX, n.d.worldMaxY};
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(expected[k], world[k], 0.25)
                    << n.type << " '" << n.name << "' bound " << k << " on " << t.screen();
            }
            ++compared;
        }
        EXPECT_GT(compared, 30);
    }

    static std::unique_ptr<HeadlessSession> session_;
};

std::unique_ptr<HeadlessSession> DumpTreeTest::session_;

TEST_F(DumpTreeTest, RectanglesFollowAnchorsScalesRotationsAndLayers) {
    run("wait 2.5");  // the main menu: title dropping in, the play button pulsing
    expectWorldRectsAgree(look());

    // A zoomed and dragged picture: the layer's anchor moved under the fingers.
    run("scene 5 3");
    run("wait 2.5");
    run("down 1 400 400");
    run("down 2 600 400");
    for (int k = 1; k <= 6; ++k) {
        run("wait 0.016667");
        run("move 1 " + std::to_string(400 - 30 * k) + " 400 2 " + std::to_string(600 + 30 * k) +
            " 420");
    }
    run("up 1 220 400");
    run("up 2 780 420");
    run("down 3 500 300");
    run("move 3 560 340");
    run("up 3 560 340");
    const DumpTree zoomed = look();
    ASSERT_GT(zoomed.find("sceneLayer")->scaleX(), 1.5f);
    expectWorldRectsAgree(zoomed);

    // Marks on both halves of a difference are turned by -30 degrees.
    run("scene 6 3");
    run("wait 2.5");
    const DumpTree diff = look();
    const auto hint = diff.worldCentre(*diff.find("hintButton"));
    run("tap " + std::to_string(hint.x) + " " + std::to_string(hint.y));
    run("wait 0.2");
    const DumpTree marked = look();
    ASSERT_NE(marked.find("marks[0]"), nullptr);
    expectWorldRectsAgree(marked);
}

TEST_F(DumpTreeTest, TheFrontItemIsWhatTheTouchPresses) {
    run("scene 3 0");
    run("wait 0.5");
    const DumpTree closed = look();
    const DumpTree::Node* box = closed.find("levelBox[0]");
    ASSERT_NE(box, nullptr);
    const engine::Vec2 p = closed.worldCentre(*box);
    EXPECT_EQ(closed.itemAt(p), box);

    run("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
    const DumpTree open = look();
    ASSERT_FLOAT_EQ(open.find("levelPopup")->scaleX(), 1.0f);
    // The popup's full-window blocker lies over the grid: the same point now presses it.
    ASSERT_NE(open.itemAt(p), nullptr);
    EXPECT_EQ(open.itemAt(p)->name, "popupBlocker");
    const DumpTree::Node* close = open.find("popupCloseButton");
    const engine::Vec2 c = open.worldCentre(*close);
    EXPECT_EQ(open.itemAt(c), close);

    run("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
    EXPECT_FLOAT_EQ(look().find("levelPopup")->scaleX(), 0.0f);
}

// The bot reads the running scene instead of a dump: both must give the same tree and state, but
// for the leaves that nothing finds or presses, which the read of the scene leaves out.
TEST_F(DumpTreeTest, AReadOfTheRunningSceneIsTheDumpsTree) {
    auto expectSame = [](const DumpTree& live, const DumpTree& dumped) {
        std::vector<const DumpTree::Node*> kept;
        for (const DumpTree::Node& d : dumped.nodes()) {
            if (!d.name.empty() || !d.children.empty() || DumpTree::isMenuItem(d)) {
                kept.push_back(&d);
            }
        }
        EXPECT_EQ(live.screen(), dumped.screen());
        EXPECT_EQ(live.stage(), dumped.stage());
        EXPECT_EQ(live.state().current, dumped.state().current);
        EXPECT_EQ(live.state().previous, dumped.state().previous);
        EXPECT_EQ(live.state().time, dumped.state().time);
        EXPECT_EQ(live.store(), dumped.store());
        ASSERT_EQ(live.nodes().size(), kept.size()) << live.screen();
        for (size_t i = 0; i < live.nodes().size(); ++i) {
            const DumpTree::Node& l = live.nodes()[i];
            const DumpTree::Node& d = *kept[i];
            const std::string what = l.type + " '" + l.name + "' on " + live.screen();
            EXPECT_EQ(l.name, d.name) << what;
            EXPECT_EQ(l.tag, d.tag) << what;
            EXPECT_EQ(l.parent < 0, d.parent < 0) << what;
            if (l.parent >= 0 && d.parent >= 0) {
                EXPECT_EQ(live.nodes()[size_t(l.parent)].name,
                          dumped.nodes()[size_t(d.parent)].name)
                    << what;
            }
            EXPECT_EQ(l.shown, d.shown) << what;
            EXPECT_EQ(l.text(), d.text()) << what;
            EXPECT_EQ(l.image(), d.image()) << what;
            EXPECT_EQ(l.enabled(), d.enabled()) << what;
            EXPECT_EQ(l.actions(), d.actions()) << what;
            EXPECT_EQ(l.scaleX(), d.scaleX()) << what;
            EXPECT_EQ(l.position(), d.position()) << what;
            EXPECT_EQ(live.worldRect(l).origin, dumped.worldRect(d).origin) << what;
        }
    };
    run("scene 1 0");
    run("wait 0.3");  // the title still dropping in
    expectSame(session_->look(), look());
    run("scene 5 4");
    run("wait 2.7");
    run("tap 500 400");
    expectSame(session_->look(), look());
    run("scene 6 4");
    run("wait 2.5");
    expectSame(session_->look(), look());
}

}  // namespace
