// Checks the generated menu, overlay, font, sound and particle assets in the folder the build
// writes: that every catalogued name decodes, and that the image sizes make the screens' layouts
// fit on the 1024 x 768 design area.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PlistReader.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"
#include "support/Scenario.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/FontInstaller.h"
#include "tools/assetgen/MenuArtGenerator.h"
#include "tools/assetgen/Mp3Encoder.h"
#include "tools/assetgen/MusicComposer.h"

namespace {

using assetgen::AssetCatalog;

// Set before main runs, since it is a namespace-scope constant; pathOf and the particle fixture's
// search root both build on it.
const std::string kAssets = testsupport::assetDir();
// Doubles, so that halves such as kH / 2 and the sums with scaled image sizes keep their
// fractions.
constexpr double kW = 1024;
constexpr double kH = 768;

std::string pathOf(const std::string& name) {
    return kAssets + "/" + name;
}

std::string extensionOf(const std::string& name) {
    return std::filesystem::path(name).extension().string();
}

struct Size {
    int w = 0;
    int h = 0;
};

// A file that does not decode records a failure and comes back as 0 x 0 without stopping the
// caller. Layout checks then go on with a zero-size rectangle, so the decode message is the one to
// read first.
Size imageSize(const std::string& name) {
    SDL_Surface* s = IMG_Load(pathOf(name).c_str());
    if (!s) {
        ADD_FAILURE() << name << " does not decode: " << IMG_GetError();
        return {};
    }
    const Size size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

// The alpha of one pixel, x from the left and y from the bottom as the game places nodes.
int alphaAt(const std::string& name, int x, int yUp) {
    // The caller must pass a point inside the image, as x and yUp are not checked against its
    // size. A failed load returns -1, which matches neither the 0 nor the 255 that callers look
    // for.
    SDL_Surface* loaded = IMG_Load(pathOf(name).c_str());
    if (!loaded) {
        ADD_FAILURE() << name << " does not decode";
        return -1;
    }
    // RGBA32 fixes the order of the bytes in memory, so the alpha is byte 3 of each pixel whatever
    // format the file decoded to.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Surface rows run downwards: in an image 768 high, yUp 0 is row 767 and yUp 767 is row 0.
    const int y = s->h - 1 - yUp;
    // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond 4 * w.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const int alpha = row[4 * x + 3];
    SDL_FreeSurface(s);
    return alpha;
}

// A box as two corners, with x0 <= x1 and y0 <= y1. It does not record its coordinate space, so
// rectangles given to expectInside or expectApart together must come from the same one: the
// window, a page or a parent image.
struct Rect {
    std::string what;
    double x0, y0, x1, y1;
};

// A node of the named image centred on (x, y), with its horizontal scale.
Rect placed(const std::string& name, double x, double y, double scaleX = 1, double scale = 1) {
    // The width takes both factors and the height takes only scale. A 100 x 50 image with scaleX
    // 1.1 and scale 1.1 becomes 121 x 55, and half of each is laid out on either side of the
    // centre.
    const Size s = imageSize(name);
    return {name, x - s.w * scaleX * scale / 2, y - s.h * scale / 2, x + s.w * scaleX * scale / 2,
            y + s.h * scale / 2};
}

// Where the game drew a named node: its box on the window, from a state dump.
Rect shown(const nlohmann::json& dump, const std::string& name) {
    // The four numbers of "world" are read as left, bottom, right and top, the same order as Rect.
    const nlohmann::json& w = testsupport::node(dump, name)["world"];
    return {name, w[0].get<double>(), w[1].get<double>(), w[2].get<double>(), w[3].get<double>()};
}

// A stage of level 1 (scene type 5 or 6) once its ready banner has gone.
testsupport::Scenario stageOfLevelOne(int sceneType) {
    testsupport::Scenario s;
    s.add("scene " + std::to_string(sceneType) + " 1").wait(2.5);
    return s;
}

Rect area(const std::string& what, double w, double h) {
    return {what, 0, 0, w, h};
}

// The slack of 0.01 on each side lets a box that exactly fills its container pass in spite of
// floating-point rounding.
void expectInside(const Rect& inner, const Rect& outer) {
    EXPECT_TRUE(inner.x0 >= outer.x0 - 0.01 && inner.y0 >= outer.y0 - 0.01 &&
                inner.x1 <= outer.x1 + 0.01 && inner.y1 <= outer.y1 + 0.01)
        << inner.what << " [" << inner.x0 << "," << inner.y0 << " - " << inner.x1 << "," << inner.y1
        << "] is not inside " << outer.what << " [" << outer.x0 << "," << outer.y0 << " - "
        << outer.x1 << "," << outer.y1 << "]";
}

// Compares each pair once, so 11 rectangles make 55 checks. Two boxes are apart if one ends before
// the other starts on at least one axis. Shared edges pass: a box ending at x = 100 and one
// starting at 100 do not overlap.
void expectApart(const std::vector<Rect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& a = rects[i];
            const Rect& b = rects[j];
            EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0)
                << a.what << " overlaps " << b.what;
        }
    }
}

class MenuAssetsTest : public ::testing::Test {
  protected:
    // The driver variable must be set before SDL_Init, which picks the audio driver when it starts
    // the audio subsystem. The dummy driver lets the MP3 checks run on a machine with no sound
    // device.
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        ASSERT_EQ(TTF_Init(), 0);
        Mix_Init(MIX_INIT_MP3);
        // Mix_LoadWAV converts what it loads to the format opened here. Mono 32-bit float at the
        // encoder's rate is what lets decode read the buffer as floats and lets sample counts be
        // divided by kSampleRate to give seconds.
        ASSERT_EQ(Mix_OpenAudio(assetgen::Mp3Encoder::kSampleRate, AUDIO_F32SYS, 1, 1024), 0)
            << Mix_GetError();
    }
    // Shuts down in the reverse of the start order, with the audio device closed before SDL itself
    // goes.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    // The decoded samples of an MP3, mono at the encoder's rate.
    static std::vector<float> decode(const std::string& name) {
        // Loads the whole file into memory, already converted to the device format chosen in
        // SetUpTestSuite, which has to have run first.
        Mix_Chunk* chunk = Mix_LoadWAV(pathOf(name).c_str());
        if (!chunk) {
            ADD_FAILURE() << name << " does not decode: " << Mix_GetError();
            return {};
        }
        const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
        // alen counts bytes, so 176,400 bytes are 44,100 samples. The samples are copied out
        // because freeing the chunk releases its buffer.
        std::vector<float> out(samples, samples + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return out;
    }
};

TEST_F(MenuAssetsTest, EveryMenuNameExistsAndDecodes) {
    // The sizes the art generator declares, by file name. An image found here must match exactly;
    // one that is not falls back to a loose range of 8 to 128 pixels a side.
    std::map<std::string, Size> drawn;
    for (const auto& piece : assetgen::MenuArtGenerator::pieces()) {
        drawn[piece.name] = {piece.width, piece.height};
    }
    for (const std::string& name : AssetCatalog::menuAssetNames()) {
        SCOPED_TRACE(name);
        // A missing file ends the test here, because the decoders below would have nothing to
        // open; names later in the catalogue are then not reached.
        ASSERT_TRUE(std::filesystem::exists(pathOf(name)));
        const std::string ext = extensionOf(name);
        if (ext == ".png" || ext == ".jpg") {
            const Size s = imageSize(name);
            const auto it = drawn.find(name);
            if (it != drawn.end()) {
                EXPECT_EQ(s.w, it->second.w);
                EXPECT_EQ(s.h, it->second.h);
            } else {
                EXPECT_TRUE(s.w >= 8 && s.w <= 128 && s.h >= 8 && s.h <= 128);
            }
        } else if (ext == ".plist") {
            const engine::PlistResult r = engine::PlistReader::parseFile(pathOf(name));
            EXPECT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.root.type(), engine::Value::Type::Map);
        } else if (ext == ".ttf") {
            TTF_Font* font = TTF_OpenFont(pathOf(name).c_str(), 20);
            EXPECT_NE(font, nullptr) << TTF_GetError();
            if (font) {
                int w = 0;
                int h = 0;
                EXPECT_EQ(TTF_SizeUTF8(font, "Level 10", &w, &h), 0);
                // Eight characters at size 20 must come to more than 5 pixels each on average,
                // which a font with empty or zero-width glyphs would not reach.
                EXPECT_GT(w, 40);
                TTF_CloseFont(font);
            }
            // Each font needs its licence file beside it, with more than 200 bytes of text.
            // file_size throws if the file is absent, and that also fails the test.
            EXPECT_GT(
                std::filesystem::file_size(pathOf(assetgen::FontInstaller::licenceName(name))),
                200u);
        } else if (ext == ".mp3") {
            // A decode that failed gives no samples and so 0 seconds, which lies outside both
            // ranges below.
            const double seconds = double(decode(name).size()) / assetgen::Mp3Encoder::kSampleRate;
            const auto& loops = assetgen::MusicComposer::loopNames();
            if (std::find(loops.begin(), loops.end(), name) != loops.end()) {
                EXPECT_TRUE(seconds >= 20 && seconds <= 40) << seconds << " s";
            } else {
                EXPECT_TRUE(seconds >= 0.05 && seconds <= 3) << seconds << " s";
            }
        } else {
            // A catalogue name with a new extension fails until a branch is added for it.
            ADD_FAILURE() << "no check for this kind of file";
        }
    }
}

// A gapless decode gives back the loop exactly, and its last sample runs on into its first as
// smoothly as any two neighbouring samples do.
TEST_F(MenuAssetsTest, MusicLoopsJoinWithoutASeam) {
    for (const std::string& name : assetgen::MusicComposer::loopNames()) {
        SCOPED_TRACE(name);
        const std::vector<float> composed = assetgen::MusicComposer::loop(name, 1);
        const std::vector<float> decoded = decode(name);
        ASSERT_FALSE(decoded.empty());
        // One sample of difference is allowed. Encoder padding left at either end would add far
        // more than that.
        EXPECT_NEAR(double(decoded.size()), double(composed.size()), 1.0);
        std::vector<float> steps;
        for (size_t i = 1; i < decoded.size(); ++i) {
            steps.push_back(std::abs(decoded[i] - decoded[i - 1]));
        }
        // Puts the 99.9th percentile step at its sorted place without sorting the rest. With
        // 1,000,000 samples there are 999,999 steps and the index is 998,999, so about a thousand
        // steps are as large or larger. The maximum would let one sharp attack in the music set
        // the limit.
        std::nth_element(steps.begin(), steps.begin() + ptrdiff_t(steps.size() * 999 / 1000),
                         steps.end());
        const float typicalLargeStep = steps[steps.size() * 999 / 1000];
        // When the loop repeats, the last sample is followed by the first, so their difference is
        // the step heard at the join.
        EXPECT_LE(std::abs(decoded.front() - decoded.back()), typicalLargeStep);
        // No stretch of silence at either end (an encoder delay left in would be one).
        for (const size_t start : {size_t(0), decoded.size() - 441}) {
            double energy = 0;
            for (size_t i = start; i < start + 441; ++i) {
                energy += double(decoded[i]) * decoded[i];
            }
            // The root mean square of the window. A steady tone of amplitude 0.1 gives about 0.07,
            // while silence gives 0.
            EXPECT_GT(std::sqrt(energy / 441), 0.01) << "quiet 10 ms at sample " << start;
        }
    }
}

TEST_F(MenuAssetsTest, LevelGridAndTitleFitTheLevelScreen) {
    const Size box = imageSize("levelBox.png");
    std::vector<Rect> nodes;
    for (int j = 0; j < 10; ++j) {
        // Two rows of five, measured in box sizes. Box 7 is column 2 of the lower row, at x =
        // 0.69w + 2.2w = 2.89w and y = 0.6h. Neighbours are 0.1w apart and the rows 0.2h. The last
        // column ends at 5.59w, so a box wider than 183 pixels runs off the 1024 screen.
        const double x = 0.69 * box.w + (j % 5) * 1.1 * box.w;
        const double y = j < 5 ? 1.8 * box.h : 0.6 * box.h;
        nodes.push_back(placed("levelBox.png", x, y));
        nodes.back().what.append(" ").append(std::to_string(j));
        expectInside(nodes.back(), area("screen", kW, kH));
    }
    const Size title = imageSize("levelText.png");
    // Subtracting half the height puts the title's top edge 110 below the top of the screen,
    // whatever its height.
    nodes.push_back(placed("levelText.png", 512, kH - title.h / 2.0 - 110));
    const Size back = imageSize("back.png");
    // The centre is seven button heights up, so the top edge is at 7.5 heights and the image can
    // be at most 102 pixels high.
    nodes.push_back(placed("back.png", 0.72 * back.w, 7.0 * back.h));
    expectInside(nodes.back(), area("screen", kW, kH));
    expectApart(nodes);
}

TEST_F(MenuAssetsTest, ChapterBoxFitsItsPageAndTheListHalf) {
    const Size page = imageSize("layoutSize.png");
    EXPECT_LE(page.h, kH / 2);
    EXPECT_EQ(2 * page.w, kW);  // two chapters side by side
    // (256, 192) is the middle of a 512 x 384 page, half the screen each way.
    const Rect box = placed("bunchBox.png", 256, 192);
    expectInside(box, area("page", page.w, page.h));
    const Size b = imageSize("bunchBox.png");
    const Rect boxSpace = area("bunchBox", b.w, b.h);
    // These three are placed in the box's own coordinates, from its lower left corner, so they are
    // compared with boxSpace and not with the page.
    const Rect caption = placed("bunch15.png", 325, 240);
    const Rect play = placed("mainplay1.png", 320, 140);
    const Rect lock = placed("lock.png", 155, 230, 1, 0.8);
    for (const Rect& r : {caption, play, lock}) {
        expectInside(r, boxSpace);
    }
    expectApart({caption, play, lock});
    const Size back = imageSize("back.png");
    // The centre is 0.6 of a height above the middle of the screen, which leaves the lower edge
    // 0.1 of a height clear of the list half.
    const Rect backButton = placed("back.png", 0.72 * back.w, kH / 2 + 0.6 * back.h);
    EXPECT_GE(backButton.y0, kH / 2) << "the back button lies on the chapter list";
}

TEST_F(MenuAssetsTest, MainMenuButtonsStayApartOnScreen) {
    const Size sound = imageSize("soundon.png");
    const Size play = imageSize("mainplay.png");
    // The lower edge comes out at half the height minus 10, so the sound button must be at least
    // 20 pixels high to stay on the screen. The rate and share buttons use the same centre line.
    const double soundY = sound.h - 10;
    const double playLeft = 512 - play.w / 2.0;
    const double playRight = 512 + play.w / 2.0;
    const Size title = imageSize("mainText.png");
    // The rate and share centres are 0.6 of their own width outside the unscaled play button's
    // sides. The policy button, centred at x = 962, has 62 pixels to the right edge and so can be
    // at most 124 wide.
    std::vector<Rect> nodes = {
        placed("mainplay.png", 512, 260, 1.1, 1.1),  // at the top of its pulse
        placed("soundon.png", 512, soundY),
        placed("rate.png", playLeft - 0.6 * imageSize("rate.png").w, soundY),
        placed("share.png", playRight + 0.6 * imageSize("share.png").w, soundY),
        placed("btn_policy.png", 512 + 450, 600),
        placed("mainText.png", 512, kH - 240),
    };
    EXPECT_GT(title.w, 0);
    for (const Rect& r : nodes) {
        expectInside(r, area("screen", kW, kH));
    }
    expectApart(nodes);
}

TEST_F(MenuAssetsTest, PromptButtonsSitOnTheirBoxes) {
    const Size exit = imageSize("exitText.png");
    const Size yes = imageSize("pop-up_yes.png");
    const Size no = imageSize("pop-up_no.png");
    // The prompt is checked with both insets. For two buttons of equal width w the gap between
    // them is w - 2 * inset, so the inset of 40 is the tighter case and needs w to be at least 80.
    for (const double inset : {40.0, 30.0}) {
        SCOPED_TRACE(inset);
        const Rect y = placed("pop-up_yes.png", exit.w / 2.0 - yes.w + inset, 2.5 * yes.h);
        const Rect n = placed("pop-up_no.png", exit.w / 2.0 + no.w - inset, 2.5 * no.h);
        expectInside(y, area("exitText.png", exit.w, exit.h));
        expectInside(n, area("exitText.png", exit.w, exit.h));
        expectApart({y, n});
    }
    // The rate prompt's buttons are placed from the backdrop's width, on its opaque card.
    const Size rateBg = imageSize("rate-bg.png");
    const Size now = imageSize("rate_now.png");
    const Size later = imageSize("rate_later.png");
    // The backdrop is centred on the screen while the button positions are window coordinates, so
    // its lower left corner is subtracted to reach image pixels. With a backdrop 800 wide, bgLeft
    // is 112 and the left button's centre, at 310 in the window, is at 198 in the image.
    const double bgLeft = kW / 2 - rateBg.w / 2.0;
    const double bgBottom = kH / 2 - rateBg.h / 2.0;
    const Rect nowRect = placed("rate_now.png", rateBg.w * 0.5 - 90, now.h * 2.6);
    const Rect laterRect = placed("rate_later.png", rateBg.w * 0.5 + 90, later.h * 2.6);
    expectApart({nowRect, laterRect});
    for (const Rect& r : {nowRect, laterRect}) {
        for (const double fx : {0.0, 1.0}) {
            for (const double fy : {0.0, 1.0}) {
                // The 1 taken off the width makes fx = 1 land on the button's last pixel and not
                // on the one beyond it.
                const int x = int(r.x0 + fx * (r.x1 - r.x0 - 1) - bgLeft);
                const int y = int(r.y0 + fy * (r.y1 - r.y0 - 1) - bgBottom);
                // Has to be fatal, since alphaAt would read outside the pixel buffer for a point
                // off the backdrop.
                ASSERT_TRUE(x >= 0 && x < rateBg.w && y >= 0 && y < rateBg.h) << r.what;
                EXPECT_EQ(alphaAt("rate-bg.png", x, y), 255) << r.what << " corner off the card";
            }
        }
    }
}

TEST_F(MenuAssetsTest, LevelPopupFitsItsBox) {
    testsupport::Scenario s;
    s.add("scene 3 0").wait(2);
    const Rect level = shown(s.dump(), "levelBox[0]");
    // Taps the middle of the box as it was actually drawn, so the test keeps opening the popup if
    // the grid is moved.
    s.tap(float((level.x0 + level.x1) / 2), float((level.y0 + level.y1) / 2)).wait(1);
    const nlohmann::json d = s.dump();
    const Rect box = shown(d, "popupBox");
    std::vector<Rect> popup;
    for (int stage = 0; stage < 2; ++stage) {
        const std::string n = "[" + std::to_string(stage) + "]";
        const Rect plate = shown(d, "stagePicture" + n);
        // Stars lie on their plate by design, so they are checked against it and kept out of the
        // list that must not overlap.
        for (int t = 0; t < 3; ++t) {
            expectInside(shown(d, "stageStars" + n + "[" + std::to_string(t) + "]"), plate);
        }
        for (const Rect& r :
             {plate, shown(d, "stageScoreBox" + n), shown(d, "stagePlayButtons" + n)}) {
            expectInside(r, box);
            popup.push_back(r);
        }
    }
    popup.push_back(shown(d, "popupTitleLabel"));
    popup.push_back(shown(d, "popupCloseButton"));
    expectApart(popup);
}

TEST_F(MenuAssetsTest, CompletionPanelFitsItsBox) {
    testsupport::Scenario s = stageOfLevelOne(5);
    // One dump from before the first tap serves both rounds, so the second round taps the same ten
    // points again.
    const nlohmann::json start = s.dump();
    // Only listed objects can be found and the list refills as they are, so two rounds find
    // all ten; a tap every 0.2 s ends before the panel takes taps, 2.5 s after the last find.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10; ++i) {
            const Rect object = shown(start, "objects[" + std::to_string(i) + "]");
            s.tap(float((object.x0 + object.x1) / 2), float((object.y0 + object.y1) / 2)).wait(0.2);
        }
    }
    s.wait(3.2);
    const nlohmann::json d = s.dump();
    // Fatal, because the panel positions read below mean something only once the stage has been
    // completed.
    ASSERT_EQ(testsupport::node(d, "foundLabel")["text"], "10/10");
    const Rect plate = shown(d, "starPlate");
    for (int k = 0; k < 5; ++k) {
        expectInside(shown(d, "stars[" + std::to_string(k) + "]"), plate);
    }
    const Rect panel = shown(d, "compBox");
    std::vector<Rect> nodes;
    for (const char* name :
         {"scoreBox", "highScoreBadge", "compHomeButton", "compReplayButton", "nextButton",
          "compMenuButton", "rateButton", "shareButton", "starPlate", "levelLabel"}) {
        nodes.push_back(shown(d, name));
        expectInside(nodes.back(), panel);
    }
    expectApart(nodes);
}

TEST_F(MenuAssetsTest, PauseColumnSitsOnItsBox) {
    testsupport::Scenario s = stageOfLevelOne(5);
    const Rect pause = shown(s.dump(), "pauseButton");
    s.tap(float((pause.x0 + pause.x1) / 2), float((pause.y0 + pause.y1) / 2)).wait(1.5);
    const nlohmann::json d = s.dump();
    // Confirms that the tap opened the pause layer before its buttons are measured.
    ASSERT_TRUE(testsupport::node(d, "pauseLayer")["visible"].get<bool>());
    const Rect box = shown(d, "pauseBox");
    std::vector<Rect> column;
    for (const char* name :
         {"resumeButton", "pauseReplayButton", "pauseMenuButton", "pauseHomeButton"}) {
        column.push_back(shown(d, name));
        expectInside(column.back(), box);
    }
    // Added after the loop because the title has only to keep clear of the buttons; it is not
    // required to be inside the box.
    column.push_back(shown(d, "pauseTitle"));
    expectApart(column);
}

TEST_F(MenuAssetsTest, HiddenObjectHudFitsTheBottomBand) {
    const nlohmann::json d = stageOfLevelOne(5).dump();
    std::vector<Rect> nodes;
    for (const char* name : {"hint1Button", "hint2Button", "hint3Button", "listBoxes[0]",
                             "listBoxes[1]", "listBoxes[2]", "listBoxes[3]", "listBoxes[4]",
                             "pauseButton", "clockBackdrop", "foundLabel"}) {
        nodes.push_back(shown(d, name));
        expectInside(nodes.back(), area("screen", kW, kH));
    }
    expectApart(nodes);
}

TEST_F(MenuAssetsTest, TwentyTimeBarSegmentsFitTheBar) {
    const nlohmann::json d = stageOfLevelOne(6).dump();
    const Rect bar = shown(d, "timeBarBack");
    // The segments are tested against the bar alone and not against each other; the bar then
    // stands for them in the overlap check below.
    for (int k = 0; k < 20; ++k) {
        expectInside(shown(d, "timeBar[" + std::to_string(k) + "]"), bar);
    }
    expectApart({shown(d, "hintButton"), shown(d, "pauseButton"), bar, shown(d, "clockBackdrop"),
                 shown(d, "foundLabel")});
}

TEST_F(MenuAssetsTest, FrameOpensAWindowOverThePictureOnly) {
    const Size frame = imageSize("diff_Fream.png");
    // Fatal, because the points sampled below go up to (1023, 767) and would lie outside a smaller
    // image.
    ASSERT_EQ(frame.w, kW);
    ASSERT_EQ(frame.h, kH);
    // Heights count from the bottom: 0 to 89 is the lower band, 679 to 767 the upper, and 110 to
    // 650 the window. The strips between are not sampled, so the frame's inner edge may fall
    // anywhere from 89 to 110 and from 650 to 679.
    for (const int y : {0, 45, 89, 679, 767}) {
        for (const int x : {0, 300, 512, 1023}) {
            EXPECT_EQ(alphaAt("diff_Fream.png", x, y), 255) << "HUD band at " << x << "," << y;
        }
    }
    for (const int y : {110, 384, 650}) {
        for (const int x : {30, 512, 990}) {
            EXPECT_EQ(alphaAt("diff_Fream.png", x, y), 0) << "window at " << x << "," << y;
        }
    }
    const Size hit = imageSize("clue_result_box.png");
    EXPECT_TRUE(hit.w >= 60 && hit.w <= 70 && hit.h == hit.w);
}

class ParticleAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before any emitter is created, as the tests name the particle files without a
        // folder.
        engine::FileUtils::getInstance().setSearchRoot(kAssets);
        auto scene = engine::Scene::create();
        // The raw pointer is taken before the scene is moved into the director. scene_ and layer_
        // own nothing and must not be used after TearDown.
        scene_ = scene.get();
        engine::Director::getInstance()->runWithScene(std::move(scene));
        layer_ = scene_->addChild(engine::Layer::create());
    }
    void TearDown() override {
        engine::Director::resetInstance();
        engine::TextureCache::getInstance().removeAllTextures();
    }
    // Steps the main loop by a fixed 1/60 s, so results do not depend on the machine's speed: 0.25
    // s is 15 frames and 4 s is 240.
    static void run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        }
    }

    engine::Scene* scene_ = nullptr;
    engine::Layer* layer_ = nullptr;
};

// Each emitter loads cleanly with its texture, and one-shots end while loops go on.
TEST_F(ParticleAssetsTest, EmittersLoadAndRunAsNamed) {
    struct Case {
        const char* name;
        bool loops;
    };
    for (const Case c : {Case{"lightParti.plist", true}, Case{"balstParticle.plist", false},
                         Case{"StarRoundParticle.plist", true}, Case{"StarBack.plist", false},
                         Case{"exx_particale_.plist", false}}) {
        SCOPED_TRACE(c.name);
        // Has to exist before the system is created so that messages logged while loading are
        // caught.
        testsupport::LogCapture log;
        engine::ParticleSystem* system = layer_->addChild(engine::ParticleSystem::create(c.name));
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        run(0.25f);
        EXPECT_GT(system->getParticleCount(), 0u);
        // By 4.25 s a one-shot must have stopped emitting and its last particle must have died,
        // while a loop must still have both.
        run(4.0f);
        EXPECT_EQ(system->isActive(), c.loops);
        EXPECT_EQ(system->getParticleCount() > 0, c.loops);
    }
}

// The ink of a label as the game draws it: its rendered text centred on the label's position.
// Returns the inked pixels' bounds in the given image's pixels, x from the left, y from the top.
Rect inkOnImage(const std::string& font, int size, const std::string& text, double labelX,
                double labelYUp, const Size& image) {
    TTF_Font* f = TTF_OpenFont(pathOf(font).c_str(), size);
    if (!f) {
        ADD_FAILURE() << font << ": " << TTF_GetError();
        return {};
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, text.c_str(), {255, 255, 255, 255});
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    TTF_CloseFont(f);
    // The bounds start inside out, so the first inked pixel sets all four. Text with no ink leaves
    // them that way.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            // Alpha of 64 or less, about a quarter, is taken as the faint fringe of antialiasing
            // and not as ink.
            if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] > 64) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    const double left = labelX - s->w / 2.0;
    // Turns the label's height from the bottom into the text's top from the top. In an image 60
    // high, a label at 25 with text 24 high starts at 60 - 25 - 12 = 23.
    const double top = image.h - labelYUp - s->h / 2.0;
    SDL_FreeSurface(s);
    // The 1 added makes the right and bottom edges exclusive: ink in columns 3 to 10 is 8 wide.
    return {text, left + x0, top + y0, left + x1 + 1, top + y1 + 1};
}

// Every pixel of the image under the rectangle is opaque and dark (white text reads on it).
void expectDarkUnder(const std::string& image, const Rect& r) {
    SDL_Surface* loaded = IMG_Load(pathOf(image).c_str());
    ASSERT_NE(loaded, nullptr) << image;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    int light = 0;
    // Rounds outwards so that partly covered pixels count too: 10.3 to 14.6 checks rows 10 to 14.
    for (int y = int(std::floor(r.y0)); y < int(std::ceil(r.y1)); ++y) {
        for (int x = int(std::floor(r.x0)); x < int(std::ceil(r.x1)); ++x) {
            // A pixel beyond the image counts as light, so text that hangs over the edge fails.
            if (x < 0 || y < 0 || x >= s->w || y >= s->h) {
                ++light;
                continue;
            }
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // Adds 1 for a pixel that is not fully opaque or whose weighted brightness is above
            // 125. Grey 100 passes and grey 130 does not.
            light += p[3] < 255 || 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] > 125;
        }
    }
    SDL_FreeSurface(s);
    EXPECT_EQ(light, 0) << r.what << " [" << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1
                        << "] is not all on the dark field of " << image;
}

TEST_F(MenuAssetsTest, NumbersSitInsideTheirDarkFields) {
    struct Case {
        const char* image;
        int fontSize;
        const char* text;  // the widest the game writes there
        double dx, dy;     // the label's offset from the image's centre
    };
    const Case cases[] = {
        {"level_screen_score-box.png", 20, "1620", -5, -15},  // level popup
        {"level_screen_score-box.png", 25, "1620", -5, -15},  // completion panel
        {"popup_high-score.png", 25, "1620", -5, -15},
        {"penal_time.png", 18, "03:00", 0, -5},    // hidden-object clock
        {"penal_time.png", 18, "03:00", -3, -10},  // difference clock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " at size " + std::to_string(c.fontSize));
        const Size image = imageSize(c.image);
        // The offsets are added in y-up coordinates, so a dy of -15 puts the label below the
        // image's centre.
        expectDarkUnder(c.image, inkOnImage("Roboto-Medium.ttf", c.fontSize, c.text,
                                            image.w / 2.0 + c.dx, image.h / 2.0 + c.dy, image));
    }
}

TEST_F(MenuAssetsTest, TheFoundCounterStaysClearOfTheClockOnEveryScreenShape) {
    // The hidden-object HUD: the counter at W - 27, the clock backdrop at W - 82 with the
    // aspect's horizontal scale (1 at 4:3, 0.75 at 16:9).
    const Size clock = imageSize("penal_time.png");
    // The second value is the ratio of the two shapes, 4/3 divided by 16/9. It narrows the
    // backdrop but not the counter's text.
    for (const double aspect : {1.0, 0.75}) {
        SCOPED_TRACE(aspect);
        // With the label at 0, 0 and an empty image size, the result is measured from the label's
        // centre, so x0 is negative and can be added straight to the counter's position.
        const Rect ink = inkOnImage("Roboto-Medium.ttf", 18, "10/10", 0, 0, {0, 0});
        const double counterLeft = kW - 27 + ink.x0;
        // The backdrop's rightmost opaque column, in window points.
        int right = clock.w - 1;
        // Walks left along the middle row until the alpha is no longer 0. The -1 of a failed
        // decode also ends the walk.
        while (right > 0 && alphaAt("penal_time.png", right, clock.h / 2) == 0) {
            --right;
        }
        // For a backdrop 110 wide that is opaque to its last column, the edge is 942 + 55 = 997 at
        // 4:3 and 942 + 41.25 = 983.25 at 16:9.
        const double backdropRight = kW - 82 + (right + 1 - clock.w / 2.0) * aspect;
        EXPECT_LE(backdropRight, counterLeft) << "the backdrop covers the counter's first digit";
    }
}

}  // namespace
