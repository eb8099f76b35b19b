/*
 * Checks how sprite atlases are loaded, looked up and forgotten. The tests assemble plist text
 * from small string helpers, write it into a temporary directory that serves as the search root,
 * load it by relative path and then inspect the frames or the captured log. The frame and texture
 * caches are singletons shared by the whole process, so the fixture empties both around each test
 * and restores the former search root. A parameterised suite puts one frame through the different
 * format layouts; the remaining tests deal with textures, aliases, bad input and removal.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "engine/assets/TextureCache.h"
#include "support/TestSupport.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::Vec2;

// Like the helpers below, this inserts its argument unescaped, so names must not contain XML
// special characters.
std::string key(const std::string& k) {
    return "<key>" + k + "</key>";
}
std::string str(const std::string& s) {
    return "<string>" + s + "</string>";
}
std::string integer(int i) {
    return "<integer>" + std::to_string(i) + "</integer>";
}
std::string dict(const std::string& body) {
    return "<dict>" + body + "</dict>";
}

// Empty metadata leaves the metadata key out altogether instead of writing an empty dict.
// FindsTheTextureNextToThePlist uses that to load an atlas that names no texture.
std::string atlas(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" +
           dict(key("frames") + dict(frames) +
                (metadata.empty() ? "" : key("metadata") + dict(metadata))) +
           "\n</plist>\n";
}

// The texture name is relative to the folder of the plist. The default matches the image that
// SetUp saves as atlas/sheet.png.
std::string metadata(int format, const std::string& texture = "sheet.png") {
    return key("format") + integer(format) + key("textureFileName") + str(texture);
}

class SpriteFrameCacheTest : public ::testing::Test {
  protected:
    // The old root is saved before it is replaced, and the atlas folder is created before the
    // image is saved into it. The sheet is 64x32 pixels; the frame called outside in
    // BadFramesAreSkippedAndNamed relies on that height. Clearing the caches last keeps entries of
    // earlier tests from answering for files of the same name here.
    void SetUp() override {
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        std::filesystem::create_directories(dir_.path() / "atlas");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, dir_.file("atlas/sheet.png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        cache().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
    }
    // Atlas and texture names repeat between tests, so entries left behind would be mistaken for
    // those of the next test's directory.
    void TearDown() override {
        cache().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }
    static SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
    void write(const std::string& name, const std::string& content) {
        testsupport::writeFile(dir_.file(name), content);
    }

    testsupport::TempDir dir_;
    std::string previousRoot_;
};

// The frames field is the inside of the frames dict, and rotated is the one expected value that
// differs between rows.
struct FormatCase {
    const char* label;
    std::string frames;
    std::string metadata;
    bool rotated;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.label;
}

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class SpriteFrameFormatTest : public SpriteFrameCacheTest,
                              public ::testing::WithParamInterface<FormatCase> {};

// Every format describes the same frame: trimmed 10x12 at (2,4), offset (1,-1), untrimmed 14x16.
TEST_P(SpriteFrameFormatTest, ReadsTheFrameGeometry) {
    const FormatCase& c = GetParam();
    write("atlas/sheet.plist", atlas(c.frames, c.metadata));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/sheet.plist"));
    const auto f = cache().getSpriteFrameByName("f.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, "f.png");
    // The same 10x12 is expected for rotated rows: the rectangle keeps the size of the upright
    // frame, and its sides are not swapped.
    EXPECT_EQ(f->rect, Rect(2, 4, 10, 12));
    EXPECT_EQ(f->rotated, c.rotated);
    EXPECT_EQ(f->offset, Vec2(1, -1));
    EXPECT_EQ(f->originalSize, Size(14, 16));
    ASSERT_NE(f->texture, nullptr);
    // The folder of the plist is put in front of the name from the metadata, so sheet.png becomes
    // atlas/sheet.png.
    EXPECT_EQ(f->texture->name(), "atlas/sheet.png");
    EXPECT_FALSE(f->texture->isPlaceholder());
}

// Format0 spells the geometry out as separate numbers, and its originalWidth of -14 must be read
// as 14. Format1 also carries a sourceColorRect, yet the expected offset is the one given under
// its own key. Format2LooseSpacing puts blanks around braces, commas and numbers and must give the
// same result as the tight form. Format3Rotated uses different key names and an empty alias list,
// which must not disturb the frame.
INSTANTIATE_TEST_SUITE_P(
    Formats, SpriteFrameFormatTest,
    ::testing::Values(
        FormatCase{"Format0",
                   key("f.png") + dict(key("x") + integer(2) + key("y") + integer(4) +
                                       key("width") + integer(10) + key("height") + integer(12) +
                                       key("offsetX") + "<real>1</real>" + key("offsetY") +
                                       "<real>-1</real>" + key("originalWidth") + integer(-14) +
                                       key("originalHeight") + integer(16)),
                   metadata(0), false},
        FormatCase{"Format1",
                   key("f.png") + dict(key("frame") + str("{{2,4},{10,12}}") + key("offset") +
                                       str("{1,-1}") + key("sourceColorRect") +
                                       str("{{3,1},{10,12}}") + key("sourceSize") + str("{14,16}")),
                   metadata(1), false},
        FormatCase{"Format2Rotated",
                   key("f.png") +
                       dict(key("frame") + str("{{2,4},{10,12}}") + key("offset") + str("{1,-1}") +
                            key("rotated") + "<true/>" + key("sourceSize") + str("{14,16}")),
                   metadata(2), true},
        FormatCase{"Format2LooseSpacing",
                   key("f.png") + dict(key("frame") + str(" { {2, 4} ,{ 10,12 } } ") +
                                       key("offset") + str("{ 1.0 , -1 }") + key("rotated") +
                                       "<false/>" + key("sourceSize") + str("{14,16}")),
                   metadata(2), false},
        FormatCase{
            "Format3Rotated",
            key("f.png") + dict(key("textureRect") + str("{{2,4},{10,12}}") + key("spriteSize") +
                                str("{10,12}") + key("spriteOffset") + str("{1,-1}") +
                                key("textureRotated") + "<true/>" + key("spriteSourceSize") +
                                str("{14,16}") + key("aliases") + "<array/>"),
            metadata(3), true}),
    [](const auto& row) { return std::string(row.param.label); });

// Covers three sources for the texture name: textureFileName, realTextureFileName, and, without
// metadata, the name of the plist itself, so atlas/bare.plist leads to atlas/bare.png. The last
// two cases give no format number either, and their frames must still be read.
TEST_F(SpriteFrameCacheTest, FindsTheTextureNextToThePlist) {
    std::filesystem::copy_file(dir_.file("atlas/sheet.png"), dir_.file("atlas/real.png"));
    std::filesystem::copy_file(dir_.file("atlas/sheet.png"), dir_.file("atlas/bare.png"));
    const std::string frame = key("f") + dict(key("frame") + str("{{0,0},{4,4}}"));
    struct Case {
        const char* plist;
        std::string metadata;
        const char* texture;
    };
    for (const Case& c :
         {Case{"atlas/named.plist", metadata(2), "atlas/sheet.png"},
          Case{"atlas/real.plist", key("realTextureFileName") + str("real.png"), "atlas/real.png"},
          Case{"atlas/bare.plist", "", "atlas/bare.png"}}) {
        write(c.plist, atlas(frame, c.metadata));
        ASSERT_TRUE(cache().addSpriteFramesWithFile(c.plist)) << c.plist;
        // The three atlases share the frame name f, so this lookup relies on a later atlas
        // replacing an earlier one's entry.
        const auto f = cache().getSpriteFrameByName("f");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->texture->name(), c.texture);
        EXPECT_FALSE(f->texture->isPlaceholder()) << c.plist;
    }
}

TEST_F(SpriteFrameCacheTest, AliasesNameTheSameFrame) {
    write("atlas/sheet.plist",
          atlas(key("hero") + dict(key("textureRect") + str("{{0,0},{8,8}}") + key("aliases") +
                                   "<array>" + str("hero-idle") + str("hero-0") + "</array>"),
                metadata(3)));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/sheet.plist"));
    const auto hero = cache().getSpriteFrameByName("hero");
    ASSERT_NE(hero, nullptr);
    // Compares pointers: an alias must lead to the very same frame object, not to an equal copy.
    EXPECT_EQ(cache().getSpriteFrameByName("hero-idle"), hero);
    EXPECT_EQ(cache().getSpriteFrameByName("hero-0"), hero);
    // The atlas gives no source size, so the size of the rectangle, 8x8, stands in for it.
    EXPECT_EQ(hero->originalSize, Size(8, 8));
}

TEST_F(SpriteFrameCacheTest, BadFramesAreSkippedAndNamed) {
    // One usable frame among faulty ones. The outside frame fits in width, 60 + 4 = 64, but not in
    // height, 20 + 20 = 40 against 32; if its rotation were ignored it would instead fail on
    // width, 60 + 20 = 80.
    const std::string frames =
        key("good") + dict(key("frame") + str("{{0,0},{4,4}}")) + key("shortRect") +
        dict(key("frame") + str("{{1,2},{3}}")) + key("trailing") +
        dict(key("frame") + str("{{1,2},{3,4}}x")) + key("negative") +
        dict(key("frame") + str("{{1,2},{-3,4}}")) + key("badOffset") +
        dict(key("frame") + str("{{1,2},{3,4}}") + key("offset") + str("{1;2}")) + key("noRect") +
        dict(key("offset") + str("{0,0}")) + key("notADict") + str("{{0,0},{4,4}}") +
        // Rotated, 20x4 occupies 4x20 and runs past the 32-pixel height.
        key("outside") + dict(key("frame") + str("{{60,20},{20,4}}") + key("rotated") + "<true/>") +
        // Separate numbers: an offset beyond float's range.
        key("hugeOffset") +
        dict(key("x") + integer(0) + key("y") + integer(0) + key("width") + integer(4) +
             key("height") + integer(4) + key("offsetX") + "<real>1e39</real>");
    write("atlas/sheet.plist", atlas(frames, metadata(2)));
    const testsupport::LogCapture log;
    // One good frame is enough for the load to succeed; the bad ones are dropped one by one.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/sheet.plist"));
    EXPECT_NE(cache().getSpriteFrameByName("good"), nullptr);
    for (const char* bad : {"shortRect", "trailing", "negative", "badOffset", "noRect", "notADict",
                            "outside", "hugeOffset"}) {
        EXPECT_EQ(cache().getSpriteFrameByName(bad), nullptr) << bad;
        // The message has to name both atlas and frame, so that a faulty entry can be found from
        // the log alone.
        EXPECT_TRUE(log.contains("atlas 'atlas/sheet.plist': frame '" + std::string(bad) + "'"))
            << bad;
    }
}

// Covers a file that is absent, one that does not parse, one with an empty frames dict, one whose
// single frame is unreadable, and one with an unknown format number around an otherwise valid
// frame.
TEST_F(SpriteFrameCacheTest, UnusableAtlasesReturnFalseWithALog) {
    write("atlas/malformed.plist", "<plist>\n<dict>\n<key>frames</key>\n</dict></plist>");
    write("atlas/empty.plist", atlas("", metadata(2)));
    write("atlas/allBad.plist", atlas(key("x") + dict(key("frame") + str("{oops}")), metadata(2)));
    write("atlas/future.plist",
          atlas(key("x") + dict(key("frame") + str("{{0,0},{1,1}}")), metadata(9)));
    struct Case {
        const char* plist;
        const char* logged;
    };
    for (const Case& c : {Case{"atlas/none.plist", "missing property list 'atlas/none.plist'"},
                          Case{"atlas/malformed.plist", "atlas/malformed.plist:3:"},
                          Case{"atlas/empty.plist", "atlas 'atlas/empty.plist' has no frames"},
                          Case{"atlas/allBad.plist", "'atlas/allBad.plist' has no usable frames"},
                          Case{"atlas/future.plist", "unsupported format 9"}}) {
        // A new capture per case keeps a message from an earlier case from satisfying this one.
        const testsupport::LogCapture log;
        EXPECT_FALSE(cache().addSpriteFramesWithFile(c.plist)) << c.plist;
        EXPECT_TRUE(log.contains(c.logged)) << c.plist;
    }
    // Two of the refused atlases define x, so this shows that a failed load leaves no frame
    // behind.
    EXPECT_EQ(cache().getSpriteFrameByName("x"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingAFileKeepsHeldFramesAndOtherFilesNames) {
    write("atlas/a.plist", atlas(key("shared") + dict(key("frame") + str("{{0,0},{4,4}}")) +
                                     key("onlyA") + dict(key("frame") + str("{{4,0},{4,4}}")),
                                 metadata(2)));
    write("atlas/b.plist",
          atlas(key("shared") + dict(key("frame") + str("{{8,0},{4,4}}")), metadata(2)));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/a.plist"));
    const auto held = cache().getSpriteFrameByName("onlyA");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/b.plist"));

    cache().removeSpriteFramesFromFile("atlas/a.plist");
    EXPECT_EQ(cache().getSpriteFrameByName("onlyA"), nullptr);
    ASSERT_NE(cache().getSpriteFrameByName("shared"), nullptr);
    // Tells the two versions apart: the rectangle starts at x = 8 in b.plist and at 0 in a.plist.
    EXPECT_EQ(cache().getSpriteFrameByName("shared")->rect.origin.x, 8);
    ASSERT_NE(held, nullptr);
    // The cache has let go of this frame, yet the caller's handle keeps both the frame and its
    // texture alive.
    EXPECT_EQ(held->rect, Rect(4, 0, 4, 4));
    EXPECT_EQ(held->texture->size(), Size(64, 32));

    // Removed files can be loaded again.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/a.plist"));
    EXPECT_NE(cache().getSpriteFrameByName("onlyA"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AnAtlasIsReadOnceUntilEveryFrameIsForgotten) {
    write("atlas/once.plist",
          atlas(key("f") + dict(key("frame") + str("{{0,0},{4,4}}")), metadata(2)));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/once.plist"));
    // With the file gone from disk, a later load can succeed only from what the cache remembers.
    std::filesystem::remove(dir_.file("atlas/once.plist"));

    // Removing by file takes the names away but keeps the parsed atlas, so the next load works
    // without the file.
    cache().removeSpriteFramesFromFile("atlas/once.plist");
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/once.plist"));
    EXPECT_NE(cache().getSpriteFrameByName("f"), nullptr);

    // Clearing everything also drops the remembered atlas; the next load has to go to disk and
    // fails there.
    cache().removeSpriteFrames();
    const testsupport::LogCapture log;
    EXPECT_FALSE(cache().addSpriteFramesWithFile("atlas/once.plist"));
    EXPECT_TRUE(log.contains("atlas/once.plist"));
}

TEST_F(SpriteFrameCacheTest, MissingTextureGivesPlaceholderFramesOfTheRightSize) {
    write("atlas/lost.plist",
          atlas(key("f") + dict(key("frame") + str("{{40,40},{10,12}}") + key("rotated") +
                                "<true/>" + key("sourceSize") + str("{14,16}")),
                metadata(2, "lost.png")));
    const testsupport::LogCapture log;
    // A missing image does not fail the load, so callers still get a frame to draw.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("atlas/lost.plist"));
    EXPECT_TRUE(log.contains("missing image 'atlas/lost.png'"));
    const auto f = cache().getSpriteFrameByName("f");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->texture->isPlaceholder());
    EXPECT_EQ(f->originalSize, Size(14, 16));
    EXPECT_EQ(f->rect, Rect(0, 0, 64, 64));
    EXPECT_FALSE(f->rotated);
}

}  // namespace
