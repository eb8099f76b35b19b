/*
 * Tests the scene tree and the mapping between window and design coordinates. The node tests build
 * small trees and check transforms, child order, enter and exit calls and the lifetime of removed
 * nodes; the view tests compare computed viewports and points with values worked out by hand.
 * Tests that need a running tree hand a scene to the Director singleton, which then owns it. Raw
 * pointers taken from addChild or the running scene do not own their nodes, so they are good just
 * as long as the tree or the Director keeps those nodes.
 */
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace {

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Vec2;

class NodeTest : public ::testing::Test {
  protected:
    // The Director is shared by the whole process, so each test drops it; otherwise a running
    // scene or an ended state would carry over into the next test.
    void TearDown() override { Director::resetInstance(); }
};

// The tolerance absorbs float rounding from the sine, cosine and inverse in the transforms; what
// names the failing case in the output.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(NodeTest, TransformsPlaceTheAnchorAtThePosition) {
    struct Case {
        const char* what;
        Vec2 anchor;
        bool ignoreAnchor;
        float sx, sy, rotation;
        Vec2 local, expectedParent;
    };
    // A 100 x 50 node at (200, 100).
    const Case cases[] = {
        {"centre anchor: local centre at the position",
         {0.5f, 0.5f},
         false,
         1,
         1,
         0,
         {50, 25},
         {200, 100}},
        {"centre anchor: local origin half a size down-left",
         {0.5f, 0.5f},
         false,
         1,
         1,
         0,
         {0, 0},
         {150, 75}},
        {"bottom-left anchor", {0, 0}, false, 1, 1, 0, {0, 0}, {200, 100}},
        {"x/y scale about the anchor", {0.5f, 0.5f}, false, 2, 3, 0, {100, 50}, {300, 175}},
        {"clockwise rotation", {0.5f, 0.5f}, false, 1, 1, 90, {100, 25}, {200, 50}},
        {"layer-like: origin at the position", {0.5f, 0.5f}, true, 1, 1, 0, {0, 0}, {200, 100}},
        {"layer-like: anchor only pivots the scale",
         {0.5f, 0.5f},
         true,
         2,
         2,
         0,
         {0, 0},
         {150, 75}},
        {"layer-like with pivot at origin", {0, 0}, true, 2, 2, 0, {10, 10}, {220, 120}},
    };
    // Scale and rotation act on the offset from the anchor. With scale (2, 3), local (100, 50) is
    // (50, 25) from the centre, which grows to (100, 75) and lands at (300, 175). With 90 degrees
    // clockwise, the offset (50, 0) turns to (0, -50) and lands at (200, 50).
    for (const Case& c : cases) {
        auto node = Node::create();
        node->setContentSize({100, 50});
        node->setPosition(200, 100);
        node->setAnchorPoint(c.anchor);
        // When the anchor is ignored for position, the unscaled origin sits at (200, 100) and the
        // centre pivot at (250, 125). Scale 2 doubles the origin's offset (-50, -25) from that
        // pivot, giving (150, 75).
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScale(c.sx, c.sy);
        node->setRotation(c.rotation);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expectedParent, c.what);
        // The same pair of points is run backwards, so the inverse is checked against the forward
        // transform. The node has no parent, so its parent space is also world space.
        expectNear(node->convertToNodeSpace(c.expectedParent), c.local, c.what);
    }
}

TEST_F(NodeTest, BoundingBoxAndWorldConversionFollowAncestors) {
    auto root = Node::create();
    // The anchor at the origin makes the root scale about its own position, which keeps the sums
    // below simple.
    root->setAnchorPoint({0, 0});
    root->setPosition(10, 20);
    root->setScale(2);
    auto* child = root->addChild(Node::create());
    child->setContentSize({40, 20});
    child->setPosition(50, 50);
    // The child's default anchor is its centre, so the box starts at (50 - 20, 50 - 10). The box
    // is in the root's space and leaves out the root's scale; the world point does not: (30, 40)
    // times 2 plus (10, 20) is (70, 100).
    EXPECT_EQ(child->getBoundingBox(), Rect(30, 40, 40, 20));
    expectNear(child->convertToWorldSpace({0, 0}), {70, 100}, "world of child origin");
    expectNear(child->convertToNodeSpace({70, 100}), {0, 0}, "back to node space");

    child->setRotation(90);
    const Rect rotated = child->getBoundingBox();
    EXPECT_NEAR(rotated.size.width, 20, 1e-3);
    EXPECT_NEAR(rotated.size.height, 40, 1e-3);

    // A zero scale flattens the x axis, so many node points share one world point and no inverse
    // exists. The conversion reports that with NaN, which callers can test for, rather than with a
    // plausible point.
    root->setScaleX(0);
    EXPECT_FALSE(child->hasInvertibleWorldTransform());
    EXPECT_TRUE(std::isnan(child->convertToNodeSpace({70, 100}).x));
}

TEST_F(NodeTest, ChildrenDrawByZThenByArrival) {
    auto parent = Node::create();
    std::vector<Node*> added;
    for (int z : {1, 0, 1, -1, 0}) {
        added.push_back(parent->addChild(Node::create(), z));
    }
    // Indices follow the order of arrival. The z values 1, 0, 1, -1, 0 sort to -1 (index 3), 0 (1,
    // 4) and 1 (0, 2); equal values keep their arrival order.
    const std::vector<Node*> expected{added[3], added[1], added[4], added[0], added[2]};
    EXPECT_EQ(parent->getChildren(), expected);
    added[3]->setLocalZOrder(5);
    EXPECT_EQ(parent->getChildren().back(), added[3]);

    added[2]->setTag(7);
    added[2]->setName("seven");
    EXPECT_EQ(parent->getChildByTag(7), added[2]);
    EXPECT_EQ(parent->getChildByName("seven"), added[2]);
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), added[0])
        << "untagged children carry the invalid tag";
}

class Recorder : public Node {
  public:
    explicit Recorder(std::vector<std::string>& log, std::string id)
        : log_(log), id_(std::move(id)) {}
    void onEnter() override {
        // The base call passes the event on to the children before this node logs, so children
        // appear in the log ahead of their parent. Logging first would reverse the order the tests
        // expect.
        Node::onEnter();
        log_.push_back("enter " + id_);
    }
    void onExit() override {
        Node::onExit();
        log_.push_back("exit " + id_);
    }

  private:
    // Held by reference, so the vector must outlive the last enter or exit of each Recorder.
    std::vector<std::string>& log_;
    std::string id_;
};

TEST_F(NodeTest, RunningStateFollowsTheRunningScene) {
    std::vector<std::string> log;
    auto scene = engine::Scene::create();
    auto* a = scene->addChild(std::make_unique<Recorder>(log, "a"));
    a->addChild(std::make_unique<Recorder>(log, "a.b"));
    EXPECT_FALSE(a->isRunning());
    Director::getInstance()->runWithScene(std::move(scene));
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter a.b", "enter a"}));

    log.clear();
    auto* late = a->addChild(std::make_unique<Recorder>(log, "late"));
    EXPECT_TRUE(late->isRunning()) << "a child added to a running node enters at once";
    // Leaving a running tree exits the whole branch: the children in order, then a itself. It also
    // means that no Recorder is still running when log goes out of scope, which happens before
    // TearDown resets the Director.
    a->removeFromParent();
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter late", "exit a.b", "exit late", "exit a"}));
}

TEST_F(NodeTest, RemovedNodesLiveUntilTheNextFrame) {
    Director* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    auto* child = director->getRunningScene()->addChild(Node::create());
    child->setName("still readable");
    child->removeFromParent();
    // The parent link is cut at once, but the object stays readable for the rest of the frame, so
    // a node may remove itself inside its own callback. The pointer is not used again after
    // mainLoop.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getName(), "still readable");
    EXPECT_EQ(director->getRunningScene()->getChildrenCount(), 0u);
    director->mainLoop(1.0f / 60);
}

TEST_F(NodeTest, AddChildRefusesNullAndSecondParents) {
    auto a = Node::create();
    auto b = Node::create();
    // addChild takes ownership through a unique_ptr, so a child handed to one parent leaves the
    // caller nothing to hand to another. A null pointer adds nothing and comes back as null.
    EXPECT_EQ(a->addChild(std::unique_ptr<Node>()), nullptr);
    auto child = Node::create();
    Node* raw = b->addChild(std::move(child));
    EXPECT_EQ(raw->getParent(), b.get());
}

TEST(GLViewTest, DesignResolutionPolicies) {
    auto view = engine::GLView::createWithFrameSize("v", {1920, 1080});
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::FixedHeight);
    // FixedHeight keeps 768 and widens the design to the frame's shape: 768 * 1920 / 1080 =
    // 1365.333.
    EXPECT_NEAR(view->getDesignResolutionSize().width, 1365.333f, 1e-2);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 768);
    view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 768));
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.875f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.40625f);
    // Frame y runs down from the top and design y runs up from the bottom, so the frame's (0,
    // 1080) is the design's origin.
    expectNear(view->frameToDesign({0, 1080}), {0, 0}, "frame bottom-left");
    expectNear(view->frameToDesign({1920, 0}), {1024, 768}, "frame top-right");
    expectNear(view->designToFrame({512, 384}), {960, 540}, "centre");
    EXPECT_EQ(view->getViewportRect(), engine::Rect(0, 0, 1920, 1080));
}

// A frame narrower than the design is letterboxed, never squeezed; any other frame is filled.
TEST(GLViewTest, ExactFitLetterboxesOnlyFramesNarrowerThanTheDesign) {
    struct Case {
        engine::Size frame;
        engine::Rect viewport;
    };
    // The design is 4:3. A 390-wide frame shows it 390 * 768 / 1024 = 292.5 high, and the
    // remaining 551.5 splits into two bars of 275.75.
    for (const Case& c :
         {Case{{390, 844}, {0, 275.75f, 390, 292.5f}}, Case{{1536, 2048}, {0, 448, 1536, 1152}},
          Case{{1024, 768}, {0, 0, 1024, 768}}, Case{{2400, 1080}, {0, 0, 2400, 1080}}}) {
        auto view = engine::GLView::createWithFrameSize("v", c.frame);
        view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        const engine::Rect r = view->getViewportRect();
        EXPECT_EQ(r, c.viewport) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 768));
        expectNear(view->designToFrame({0, 0}), {r.getMinX(), r.getMaxY()}, "design origin");
        expectNear(view->frameToDesign({r.getMaxX(), r.getMinY()}), {1024, 768}, "top right");
        EXPECT_TRUE(view->isInViewport({c.frame.width / 2, c.frame.height / 2}));
        // A point one pixel below the top edge lies in the viewport just when there is no bar
        // above it.
        EXPECT_EQ(view->isInViewport({c.frame.width / 2, 1}), r.getMinY() == 0);
    }
}

TEST_F(NodeTest, DirectorEndStopsTheFrameLoop) {
    Director* director = Director::getInstance();
    director->runWithScene(engine::Scene::create());
    director->end();
    // end() is a request: the scene stays until the next mainLoop carries it out, so code that
    // calls it in mid-frame can finish. Further loops then leave the clock alone.
    EXPECT_FALSE(director->isEnded());
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    const double t = director->getTotalTime();
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(director->getTotalTime(), t);
}

}  // namespace
