/*
 * Checks that images become RGBA textures, that they are cached by name, and that failures yield a
 * placeholder instead of null. The tests encode small images with SDL_image into a temporary
 * search root, load them through the cache and compare handles, sizes and captured log lines. The
 * cache is a process-wide singleton, so the fixture empties it before and after each test.
 */
#include "engine/assets/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using engine::Texture;
using engine::TextureCache;

enum class Encoding { Png, Jpeg };

// An image of w x h in one colour, encoded by SDL_image itself.
void writeImage(const std::string& path, int w, int h, Encoding encoding) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    const int saved =
        encoding == Encoding::Png ? IMG_SavePNG(s, path.c_str()) : IMG_SaveJPG(s, path.c_str(), 90);
    // Freed before the check below, because a failing ASSERT returns at once. It leaves just this
    // helper; the calling test runs on.
    SDL_FreeSurface(s);
    ASSERT_EQ(saved, 0) << IMG_GetError();
}

// The pitch counts bytes and may include padding, so the row is found through a byte pointer
// before indexing whole pixels. Needs a surface with 4 bytes per pixel and coordinates inside it.
Uint32 pixelAt(const Texture& t, int x, int y) {
    const SDL_Surface* s = t.surface();
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        cache().removeAllTextures();
    }
    void TearDown() override {
        cache().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }
    static TextureCache& cache() { return TextureCache::getInstance(); }

    static void expectPlaceholder(const std::shared_ptr<Texture>& t, const std::string& name) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(t->name(), name);
        EXPECT_EQ(t->size(), engine::Size(Texture::kPlaceholderSize, Texture::kPlaceholderSize));
        // A placeholder must have the same pixel layout as a decoded image, so users of a texture
        // need no special case.
        EXPECT_EQ(t->surface()->format->format, SDL_PIXELFORMAT_RGBA32);
    }

    testsupport::TempDir dir_;
    std::string previousRoot_;
};

TEST_F(TextureCacheTest, DecodesPngToRgbaAndCachesIt) {
    writeImage(dir_.file("sky.png"), 3, 5, Encoding::Png);
    const auto t = cache().addImage("sky.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 5);
    EXPECT_EQ(t->name(), "sky.png");
    // Must hold before pixelAt is called, since that reads 32-bit pixels.
    ASSERT_EQ(t->surface()->format->format, SDL_PIXELFORMAT_RGBA32);
    // In a 3x5 image, (2, 4) is the last pixel, so a mistake in row or column handling would show.
    EXPECT_EQ(pixelAt(*t, 2, 4), SDL_MapRGBA(t->surface()->format, 10, 200, 30, 255));
    EXPECT_EQ(cache().addImage("sky.png"), t);
    EXPECT_EQ(cache().getTextureForKey("sky.png"), t);
    // Looking up a key does not load anything; an unknown one gives null, not a placeholder.
    EXPECT_EQ(cache().getTextureForKey("other.png"), nullptr);
}

// JPEG is lossy, so just size and format are compared, not colours. It also stores no alpha, so
// finding RGBA32 shows that the image was converted.
TEST_F(TextureCacheTest, DecodesJpegFromASubfolder) {
    std::filesystem::create_directories(dir_.path() / "photos");
    writeImage(dir_.file("photos/park.jpg"), 7, 4, Encoding::Jpeg);
    const auto t = cache().addImage("photos/park.jpg");
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->size(), engine::Size(7, 4));
    EXPECT_EQ(t->surface()->format->format, SDL_PIXELFORMAT_RGBA32);
}

TEST_F(TextureCacheTest, MissingRefusedOrBrokenImagesGiveACachedPlaceholder) {
    // Starts with a genuine PNG signature, so the type is recognised and the failure comes from
    // the decoding.
    testsupport::writeFile(dir_.file("broken.png"), "\x89PNG\r\n\x1a\n but then nothing");
    struct Case {
        const char* name;
        const char* logged;
    };
    for (const Case& c : {Case{"gone.png", "missing image 'gone.png'"},
                          Case{"../gone.png", "missing image '../gone.png'"},
                          Case{"broken.png", "cannot decode image 'broken.png': "}}) {
        const testsupport::LogCapture log;
        const auto t = cache().addImage(c.name);
        expectPlaceholder(t, c.name);
        EXPECT_TRUE(log.contains(c.logged)) << c.name;

        // The second request must return the same placeholder in silence, which shows that the
        // failure is cached and not retried.
        const testsupport::LogCapture again;
        EXPECT_EQ(cache().addImage(c.name), t);
        EXPECT_TRUE(again.lines().empty()) << c.name;
    }
}

TEST_F(TextureCacheTest, DecodesImageDataFromMemory) {
    writeImage(dir_.file("embedded.png"), 6, 2, Encoding::Png);
    const auto bytes = engine::FileUtils::getInstance().getDataFromFile("embedded.png");
    // Guards the dereference in the next step.
    ASSERT_TRUE(bytes);
    const auto t = cache().addImageData("fx.plist", *bytes);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->size(), engine::Size(6, 2));
    EXPECT_EQ(cache().getTextureForKey("fx.plist"), t);

    const testsupport::LogCapture log;
    expectPlaceholder(cache().addImageData("junk.plist", {1, 2, 3}), "junk.plist");
    // Empty data takes the same path as undecodable bytes: a placeholder under the given key, plus
    // a log line.
    expectPlaceholder(cache().addImageData("none.plist", {}), "none.plist");
    EXPECT_TRUE(log.contains("'junk.plist'"));
    EXPECT_TRUE(log.contains("'none.plist'"));
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesStillHeld) {
    writeImage(dir_.file("held.png"), 2, 2, Encoding::Png);
    writeImage(dir_.file("dropped.png"), 2, 2, Encoding::Png);
    const auto held = cache().addImage("held.png");
    // The returned handle is discarded, leaving the cache as the sole owner.
    cache().addImage("dropped.png");
    {
        const testsupport::LogCapture quiet;
        cache().addImage("missing.png");
    }
    // Placeholders count as entries too: held, dropped and missing make 3, and one remains after
    // the clean-up.
    ASSERT_EQ(cache().count(), 3u);

    cache().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().getTextureForKey("held.png"), held);
    EXPECT_EQ(cache().getTextureForKey("dropped.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("missing.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveAllLeavesHeldTexturesUsable) {
    writeImage(dir_.file("held.png"), 4, 3, Encoding::Png);
    const auto held = cache().addImage("held.png");
    cache().removeAllTextures();
    EXPECT_EQ(cache().count(), 0u);
    EXPECT_EQ(cache().getTextureForKey("held.png"), nullptr);
    EXPECT_EQ(held->size(), engine::Size(4, 3));
    // The old texture is still alive here, so a different pointer proves that the image was loaded
    // anew.
    EXPECT_NE(cache().addImage("held.png"), held);
}

}  // namespace
