/*
 * Runs the whole game from a text script plus command-line options and judges it from outside, by
 * exit status, error text, JSON dumps, the store file and screenshots. Each dump command the run
 * reaches adds one entry to the result's dumps. Status 0 means the script ran through, 1 that a
 * screenshot could not be written, and 2 that the script or the options were refused. Tests that
 * index into dumps check the status or the number of dumps first, since a failed run may leave
 * none.
 */
#include <fstream>
#include <sstream>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "support/GameRun.h"
#include "support/Scenario.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using testsupport::GameRun;

// A file that cannot be opened gives an empty script, not an error, so a wrong name shows only in
// what the run then reports.
std::string scenario(const std::string& name) {
    std::ifstream in(std::string(testsupport::sourceDir()) + "/tests/scenarios/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SplashScenario, FirstStartSavesDefaultsAndAsksForTheFirstAd) {
    const GameRun r = GameRun::run(scenario("first_start.script"), {"--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u) << r.out;
    const auto& d = r.dumps[0];
    EXPECT_NEAR(d["time"].get<double>(), 2.1, 1e-6);
    EXPECT_EQ(d["store"]["level"], "0");
    // The switches are stored as text, the key followed by its value: isSFXEnable + true. The
    // counter and level are stored as plain numbers in text form.
    EXPECT_EQ(d["store"]["isSFXEnable"], "isSFXEnabletrue");
    EXPECT_EQ(d["store"]["isBGMEnable"], "isBGMEnabletrue");
    EXPECT_EQ(d["store"]["isVibrateEnable"], "isVibrateEnabletrue");
    EXPECT_EQ(d["store"]["gameCounter"], "1");
    ASSERT_EQ(d["host"].size(), 1u);
    EXPECT_EQ(d["host"][0]["op"], "loadAd");
    EXPECT_EQ(d["host"][0]["arg"], 1);
    // Time moves in frames, so the request may fall up to one 1/60 s frame away from the
    // two-second mark.
    EXPECT_NEAR(d["host"][0]["t"].get<double>(), 2.0, 1.0 / 60);
    EXPECT_EQ(d["scene"]["current"], 1);
    EXPECT_EQ(d["scene"]["previous"], 0);
    // The splash itself is silent; the menu it hands over to starts its music.
    EXPECT_EQ(testsupport::ops(d["audio"]),
              (std::vector<std::string>{"stopBgm", "stopSfx", "bgm:screens.mp3"}));
    EXPECT_FALSE(d["ended"].get<bool>());
}

TEST(SplashScenario, SplashShowsItsImageOnWhite) {
    // Half a second is well before the two-second mark at which the splash asks for its ad, so it
    // is still on screen.
    const GameRun r = GameRun::run("wait 0.5\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& root = r.dumps.at(0)["root"];
    EXPECT_EQ(root["type"], "Scene");
    const auto* splash = testsupport::findNode(root, "SplashScreen");
    ASSERT_NE(splash, nullptr);
    const auto* white = testsupport::findNode(*splash, "background");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ((*white)["color"], "#ffffff");
    EXPECT_EQ((*white)["opacity"], 255);
    const auto* image = testsupport::findNode(*splash, "splashImage");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((*image)["image"], "lbox.jpg");
    EXPECT_EQ((*image)["pos"], nlohmann::json::array({512, 384}));
}

TEST(SplashScenario, ThirdStartCountsThreeAndKeepsTheMusicSwitch) {
    testsupport::TempDir dir;
    const std::string store = dir.file("player.db");
    // The three runs are separate starts on one store file, so the counter goes 1, 2, 3 and the
    // value written here has to survive two more starts.
    GameRun::run("setbool unused true\nwait 0.1\n", {"--store", store});
    GameRun::run("wait 0.1\n", {"--store", store});
    const GameRun r =
        GameRun::run("set isBGMEnable isBGMEnablefalse\nwait 0.1\ndump\n", {"--store", store});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["store"]["gameCounter"], "3");
    // The music switch was turned off in the run that dumps it, which shows that starting up does
    // not put the default back over it.
    EXPECT_EQ(r.dumps.at(0)["store"]["isBGMEnable"], "isBGMEnablefalse");
    EXPECT_EQ(r.dumps.at(0)["store"]["unused"], "true");
}

TEST(SplashScenario, MalformedScriptStopsWithTheLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (const Case c : {Case{"wait 1\nfly 3\n", "line 2: unknown command 'fly'"},
                         Case{"# comment\n\ntap 10\n", "line 3: 'tap' takes X Y"},
                         Case{"wait -1\n", "line 1: bad number of seconds '-1'"},
                         Case{"move 0 1 2 0 3 4\n", "line 1: touch id 0 given twice"},
                         Case{"setbool k maybe\n", "line 1: bad boolean 'maybe'"}}) {
        const GameRun r = GameRun::run(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.dumps.empty()) << "a bad script runs nothing";
    }
}

TEST(SplashScenario, BadOptionsAreRefused) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--frame", "12x"}, {"--seed", "-4"}, {"--nope"}}) {
        const GameRun r = GameRun::run("dump\n", options);
        EXPECT_EQ(r.status, 2) << options[0];
        EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
    }
}

TEST(SplashScenario, ScreenshotIsTheFrameAtItsSize) {
    testsupport::TempDir dir;
    const std::string png = dir.file("splash.png");
    const GameRun r = GameRun::run("wait 0.5\nscreenshot " + png + "\n", {"--frame", "1280x720"});
    ASSERT_EQ(r.status, 0) << r.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The converted copy has its bytes in R, G, B, A order whatever format the loader chose, which
    // the pixel loop below relies on. It is a new surface, so the loaded one can be freed at once.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    // Drawn, not left black: the splash is a light screen.
    const auto* px = static_cast<const uint8_t*>(image->pixels);
    long bright = 0;
    for (int i = 0; i < image->w * image->h; ++i) {
        // Adds 1 when red, green and blue all exceed 128. The flat index counts on rows without
        // padding. At 1280 x 720 more than 460800 of the 921600 pixels must be bright.
        bright += px[i * 4] > 128 && px[i * 4 + 1] > 128 && px[i * 4 + 2] > 128;
    }
    EXPECT_GT(bright, image->w * image->h / 2);
    SDL_FreeSurface(image);

    // A screenshot not written ends the run there, failed.
    const GameRun bad = GameRun::run("screenshot /nonexistent-dir/x.png\ndump\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("line 1: cannot write screenshot"), std::string::npos) << bad.err;
    // The dump after the failed screenshot is not reached.
    EXPECT_TRUE(bad.dumps.empty());
}

TEST(SplashScenario, HostRequestsAndAudioAreReportedOncePerDump) {
    // The wait of 2.1 s passes the ad request at 2 s, so the first dump holds it. Nothing is asked
    // in the next 0.1 s, and the second dump is empty because the first one used up the entry.
    const GameRun r = GameRun::run("wait 2.1\ndump\nwait 0.1\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["host"].size(), 1u);
    EXPECT_EQ(r.dumps[1]["host"].size(), 0u);
}

}  // namespace
