/*
 * Exercises the FontCache singleton on a real font copied into a temporary asset folder. The tests
 * cover the reuse of open fonts, the measuring of multi-line text, and the handling of fonts or
 * sizes that cannot be opened. Fonts are looked up by file name, so the fixture clears the cache
 * around each test; otherwise a font or a remembered failure from another folder could answer.
 */
#include "engine/assets/FontCache.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using engine::FontCache;
using engine::Size;

class FontCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = engine::FileUtils::getInstance().getSearchRoot();
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        std::filesystem::copy_file(HS_TEST_FONT, dir_.file("sans.ttf"));
        fonts().clear();
    }
    void TearDown() override {
        fonts().clear();
        engine::FileUtils::getInstance().setSearchRoot(previousRoot_);
    }
    static FontCache& fonts() { return FontCache::getInstance(); }

    // Measures one line directly with SDL_ttf, giving the tests a width that does not come from
    // the code under test. TTF_SizeUTF8 returns 0 on success.
    static int widthOf(TTF_Font* font, const char* text) {
        int w = 0;
        int h = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, text, &w, &h), 0);
        return w;
    }

    testsupport::TempDir dir_;
    std::string previousRoot_;
};

// Comparing pointers shows that the second request returned the very same open font. The larger
// line skip shows that the size was really applied.
TEST_F(FontCacheTest, CachesOneFontPerNameAndSize) {
    TTF_Font* small = fonts().getFont("sans.ttf", 12);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(fonts().getFont("sans.ttf", 12), small);
    TTF_Font* large = fonts().getFont("sans.ttf", 30);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small);
    EXPECT_GT(TTF_FontLineSkip(large), TTF_FontLineSkip(small));
}

// Width comes from the widest line and height from the number of lines. Trailing breaks count: "a
// wider line\n\n" is three lines, two of them empty. Empty text and a null font both measure zero.
TEST_F(FontCacheTest, MeasuresTheWidestLineAndEveryLine) {
    TTF_Font* font = fonts().getFont("sans.ttf", 20);
    ASSERT_NE(font, nullptr);
    const int skip = TTF_FontLineSkip(font);
    const int wide = widthOf(font, "a wider line");
    EXPECT_EQ(fonts().measure(font, "Tap"), Size(float(widthOf(font, "Tap")), float(skip)));
    EXPECT_EQ(fonts().measure(font, "Tap\na wider line\nx"), Size(float(wide), float(3 * skip)));
    EXPECT_EQ(fonts().measure(font, "a wider line\n\n"), Size(float(wide), float(3 * skip)));
    EXPECT_EQ(fonts().measure(font, ""), Size());
    EXPECT_EQ(fonts().measure(nullptr, "Tap"), Size());
}

// Each name is asked for at two sizes but logged once, so a failure is remembered per name and not
// per size. The three names stand for an absent file, a file that is no font, and a name outside
// the root.
TEST_F(FontCacheTest, MissingOrBrokenFontsAreLoggedOnce) {
    testsupport::writeFile(dir_.file("broken.ttf"), "not a font at all");
    for (const char* name : {"gone.ttf", "broken.ttf", "../sans.ttf"}) {
        const testsupport::LogCapture log;
        EXPECT_EQ(fonts().getFont(name, 16), nullptr) << name;
        EXPECT_EQ(fonts().getFont(name, 18), nullptr) << name;
        int mentions = 0;
        for (const auto& line : log.lines()) {
            mentions += line.find("missing font '" + std::string(name) + "'") != std::string::npos;
        }
        EXPECT_EQ(mentions, 1) << name;
    }
}

TEST_F(FontCacheTest, RefusesSizesBelowOne) {
    const testsupport::LogCapture log;
    EXPECT_EQ(fonts().getFont("sans.ttf", 0), nullptr);
    EXPECT_EQ(fonts().getFont("sans.ttf", -4), nullptr);
    EXPECT_TRUE(log.contains("font 'sans.ttf': point size -4 refused"));
}

// The failed request comes first so that there is a failure to forget. Only after clear() does the
// file appear, and finding it proves that the cache looked again. Font pointers obtained before
// clear() must not be used after it.
TEST_F(FontCacheTest, ClearClosesFontsAndForgetsMissingOnes) {
    ASSERT_NE(fonts().getFont("sans.ttf", 14), nullptr);
    {
        const testsupport::LogCapture quiet;
        EXPECT_EQ(fonts().getFont("later.ttf", 14), nullptr);
    }
    fonts().clear();
    std::filesystem::copy_file(HS_TEST_FONT, dir_.file("later.ttf"));
    EXPECT_NE(fonts().getFont("later.ttf", 14), nullptr);
    EXPECT_NE(fonts().getFont("sans.ttf", 14), nullptr);
}

}  // namespace
