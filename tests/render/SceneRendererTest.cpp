/*
 * Builds small node trees in memory, lets SceneRenderer flatten them into a DrawList, and checks
 * that list: vertex order and alpha, batch boundaries and clip rectangles. The plain tests use
 * solid layers or hand-made triangles and need no files. The fixture tests write small PNGs to a
 * temporary directory first, because sprites load by file name through the process-wide texture
 * cache. One of them goes further and submits the list to an SDL software renderer to follow a
 * texture from upload to release.
 */
#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/LayerColor.h"
#include "engine/nodes/PageView.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderBackend.h"
#include "nodes/ImageFiles.h"
#include "support/TestSupport.h"

namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::DrawList;
using engine::LayerColor;
using engine::Node;
using engine::Rect;

// Each layer is one quad; its colour's red channel names it.
std::vector<int> quadReds(const DrawList& list) {
    std::vector<int> reds;
    // A quad is four vertices, so a step of 4 reads one corner per layer, in the order the layers
    // were added to the list.
    for (size_t i = 0; i < list.vertices().size(); i += 4) {
        reds.push_back(list.vertices()[i].color.r);
    }
    return reds;
}

// The parent takes over the new layer; the returned pointer is for further setup and is valid only
// as long as the tree is.
LayerColor* addLayer(Node& parent, uint8_t red, int z) {
    return parent.addChild(LayerColor::create({red, 0, 0, 255}, 10, 10), z);
}

TEST(SceneRenderer, DrawsChildrenBelowZeroThenTheNodeThenTheRestAndSkipsHiddenSubtrees) {
    auto root = LayerColor::create({1, 0, 0, 255}, 10, 10);
    addLayer(*root, 4, 1);
    addLayer(*root, 3, 0);
    LayerColor* below = addLayer(*root, 2, -1);
    addLayer(*below, 5, 0);
    LayerColor* hidden = addLayer(*root, 9, 2);
    hidden->setVisible(false);
    addLayer(*hidden, 8, 0);

    DrawList list;
    engine::SceneRenderer().build(*root, AffineTransform::identity(), list);
    // Layer 2 has z -1, so it and its child 5 come before the root's own 1. Then 3 (z 0) precedes
    // 4 (z 1) although 4 was added first. Layer 8 is visible itself but sits under hidden 9, so
    // both are missing.
    EXPECT_EQ(quadReds(list), (std::vector<int>{2, 5, 1, 3, 4}));
}

TEST(SceneRenderer, CascadesOpacityOnlyBelowNodesThatAskForIt) {
    auto root = Node::create();
    Node* cascading = root->addChild(Node::create());
    cascading->setOpacity(128);
    cascading->setCascadeOpacityEnabled(true);
    LayerColor* inCascade = addLayer(*cascading, 1, 0);
    inCascade->setOpacity(128);
    // The chain breaks at a node that does not cascade: its children keep their own opacity.
    LayerColor* breaker = addLayer(*cascading, 2, 0);
    addLayer(*breaker, 3, 0);
    Node* plain = root->addChild(Node::create());
    plain->setOpacity(128);
    addLayer(*plain, 4, 0);

    DrawList list;
    engine::SceneRenderer().build(*root, AffineTransform::identity(), list);
    std::vector<int> alphas;
    for (size_t i = 0; i < list.vertices().size(); i += 4) {
        alphas.push_back(list.vertices()[i].color.a);
    }
    // 64 is 128 * 128 / 255: the layer's own opacity scaled by its cascading parent's. The
    // breaker's 255 becomes 128 the same way. Both 255s sit under nodes that do not cascade, the
    // breaker and the plain node.
    EXPECT_EQ(alphas, (std::vector<int>{64, 128, 255, 255}));
}

TEST(DrawList, ClipsNestIntersectedAndSplitBatches) {
    DrawList list;
    // Texture, blend mode and vertices are the same in every call, so only the clip can separate
    // one command from the next.
    const DrawList::Vertex v[3] = {};
    const int idx[3] = {0, 1, 2};
    list.addTriangles(nullptr, engine::BlendMode::Alpha, v, 3, idx, 3);
    list.pushClip(Rect(0, 0, 100, 100));
    list.addTriangles(nullptr, engine::BlendMode::Alpha, v, 3, idx, 3);
    list.pushClip(Rect(50, 60, 100, 100));
    list.addTriangles(nullptr, engine::BlendMode::Alpha, v, 3, idx, 3);
    // The clip in force spans x 50 to 100, so a rectangle starting at x 200 has nothing in common
    // with it. The test then asks only for zero area, not for a particular empty rectangle.
    list.pushClip(Rect(200, 0, 10, 10));
    list.addTriangles(nullptr, engine::BlendMode::Alpha, v, 3, idx, 3);
    list.popClip();
    list.popClip();
    // Two pops bring back the first clip. The triangles still open a fifth command, since commands
    // with other clips lie between them and the earlier ones.
    list.addTriangles(nullptr, engine::BlendMode::Alpha, v, 3, idx, 3);

    const auto& c = list.commands();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_FALSE(c[0].clip);
    EXPECT_EQ(c[1].clip, Rect(0, 0, 100, 100));
    // Nested clips intersect: x runs from 50 to min(100, 150), 50 wide, and y from 60 to min(100,
    // 160), 40 high.
    EXPECT_EQ(c[2].clip, Rect(50, 60, 50, 40));
    EXPECT_EQ(c[3].clip->size.width * c[3].clip->size.height, 0);
    EXPECT_EQ(c[4].clip, Rect(0, 0, 100, 100));
}

class TexturedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchRoot(root_.path().string());
        nodetest::writePng(root_.file("a.png"), 8, 8);
        nodetest::writePng(root_.file("b.png"), 8, 8);
    }
    // The cache outlives the fixture and the tests reuse the same file names, so a leftover entry
    // could stand in for a freshly written file.
    void TearDown() override { engine::TextureCache::getInstance().removeAllTextures(); }

    testsupport::TempDir root_;
};

TEST_F(TexturedTest, BatchesRunsOfTheSameTexture) {
    auto root = Node::create();
    root->addChild(engine::Sprite::create("a.png"));
    root->addChild(engine::Sprite::create("a.png"));
    root->addChild(engine::Sprite::create("b.png"));
    root->addChild(engine::Sprite::create("a.png"));

    DrawList list;
    engine::SceneRenderer().build(*root, AffineTransform::identity(), list);
    const auto& c = list.commands();
    ASSERT_EQ(c.size(), 3u);
    // The first two sprites share one command: 2 quads of 6 indices make 12. The last a.png cannot
    // join them, because b.png has to be drawn in between.
    EXPECT_EQ(c[0].indexCount, 12u);
    EXPECT_NE(c[0].texture, c[1].texture);
    EXPECT_EQ(c[0].texture, c[2].texture);
}

TEST_F(TexturedTest, UploadsASharedTextureOnceAndFreesItWithTheTexture) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // The software renderer draws into this surface, so no window is needed, and the surface has
    // to outlive it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    ASSERT_NE(renderer, nullptr);
    {
        // The enclosing block destroys the backend before the renderer it was given.
        engine::SdlRenderBackend backend(renderer);
        auto root = Node::create();
        root->addChild(engine::Sprite::create("a.png"));
        auto* second = root->addChild(engine::Sprite::create("a.png"));
        // Weak, so that watching the texture does not keep it alive.
        std::weak_ptr<engine::Texture> texture = second->getTexture();

        DrawList list;
        engine::SceneRenderer().build(*root, AffineTransform::identity(), list);
        backend.submit(list);
        backend.submit(list);
        EXPECT_EQ(backend.uploadCount(), 1u);
        {
            // Held in a block of its own: a strong reference surviving to the expiry check below
            // would make that check fail.
            const std::shared_ptr<engine::Texture> held = texture.lock();
            ASSERT_TRUE(held);
            EXPECT_TRUE(held->rendererData() != nullptr);
        }

        // Gone from the cache and from the screen, the texture and its upload go.
        root.reset();
        // The sprites must be gone first, or the texture would still be in use. The list keeps its
        // old commands, yet the texture expires, so a DrawList does not own its textures and is
        // built again before the next submit.
        engine::TextureCache::getInstance().removeUnusedTextures();
        EXPECT_TRUE(texture.expired());

        auto again = engine::Sprite::create("a.png");
        engine::SceneRenderer().build(*again, AffineTransform::identity(), list);
        backend.submit(list);
        // The count is a running total: the reloaded image is a new texture and needs its second
        // upload.
        EXPECT_EQ(backend.uploadCount(), 2u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}

TEST_F(TexturedTest, PageViewClipsItsPagesToItsWindowInFramePixels) {
    auto view = engine::PageView::create();
    view->setContentSize({100, 50});
    view->setPosition(10, 20);
    view->addPage(engine::Sprite::create("a.png"));
    view->addPage(engine::Sprite::create("b.png"));

    DrawList list;
    // A 200 x 100 design on a 400 x 300 frame: stretched, y flipped.
    engine::SceneRenderer().build(
        *view, engine::SceneRenderer::designToFrame({200, 100}, {400, 300}), list);
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(list.commands().empty());
    for (const auto& command : list.commands()) {
        // Scale is 2 across and 3 down. x = 10 * 2 = 20, width = 100 * 2 = 200, height = 50 * 3 =
        // 150, and the top edge is 300 - (20 + 50) * 3 = 90.
        EXPECT_EQ(command.clip, Rect(20, 90, 200, 150));
    }
}

}  // namespace
