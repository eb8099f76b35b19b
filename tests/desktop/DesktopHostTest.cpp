/*
 * Tests the desktop host from two sides. Three tests start the built game through a shell and
 * judge it by its exit status, its error text and the files it leaves in a temporary folder; two
 * call the store path and option parsing functions directly. Tests that open a window run under
 * xvfb-run and are skipped where it is missing. runGame serves the shell side: the prefix sets the
 * environment, and a GameExit comes back.
 */
#include "engine/hosts/DesktopHost.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "engine/hosts/HostOptions.h"
#include "engine/services/KeyValueStore.h"
#include "support/GameRun.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using engine::HostOptions;
using testsupport::TempDir;

struct GameExit {
    // Stays -1 when the shell did not exit normally; real exit statuses run from 0 to 255.
    int status = -1;
    std::string err;
};

// Runs the game with the shell prefix (environment, xvfb-run) and the options.
GameExit runGame(const TempDir& dir, const std::string& prefix,
                 const std::vector<std::string>& options) {
    // The prefix goes in unquoted so that the shell still reads its assignments and command words,
    // while the binary and each option are quoted to arrive as single arguments.
    std::string cmd = prefix + " " + testsupport::shellQuoted(testsupport::gameBinary());
    for (const auto& o : options) {
        cmd += " " + testsupport::shellQuoted(o);
    }
    cmd += " > /dev/null 2> " + testsupport::shellQuoted(dir.file("err"));
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testsupport::readFile(dir.file("err"))};
}

// Brings both pictures to four bytes a pixel in R, G, B, A order, whatever the PNG held, so they
// compare byte by byte. Null means that loading or converting failed; otherwise the caller frees
// the surface.
SDL_Surface* loadRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

TEST(DesktopHost, WindowCaptureMatchesTheHeadlessScreenshotAndTheStoreIsClosed) {
    if (!testsupport::hasCommand("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed (tools/deps.sh lists the xvfb package)";
    }
    TempDir dir;
    const std::string frame = "1280x720";
    // Each run gets a store of its own, so what the desktop game saves can't change what the
    // headless one draws.
    const GameExit desktop = runGame(dir,
                                     "SDL_AUDIODRIVER=dummy " + testsupport::windowSanitizerEnv() +
                                         " xvfb-run -a -s '-screen 0 1280x1024x24'",
                                     {"--frame", frame, "--store", dir.file("desktop.db"),
                                      "--capture", "0.5", dir.file("desktop.png")});
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    const auto headless =
        testsupport::GameRun::run("wait 0.5\nscreenshot " + dir.file("headless.png") + "\n",
                                  {"--frame", frame, "--store", dir.file("headless.db")});
    ASSERT_EQ(headless.status, 0) << headless.err;

    SDL_Surface* a = loadRgba(dir.file("desktop.png"));
    SDL_Surface* b = loadRgba(dir.file("headless.png"));
    ASSERT_NE(a, nullptr) << IMG_GetError();
    ASSERT_NE(b, nullptr) << IMG_GetError();
    ASSERT_EQ(a->w, 1280);
    ASSERT_EQ(a->h, 720);
    ASSERT_EQ(b->w, a->w);
    ASSERT_EQ(b->h, a->h);
    // The window's hardware rasteriser and the headless software one may round a texel position
    // differently along edges, so a pixel matches when one in its 3x3 neighbourhood does.
    auto pixel = [](const SDL_Surface* s, int x, int y) {
        return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    };
    auto close = [](const uint8_t* p, const uint8_t* q) {
        for (int c = 0; c < 4; ++c) {
            // The bytes are promoted to int before the subtraction, so 2 - 5 gives -3 and passes,
            // while 2 - 6 fails.
            if (std::abs(p[c] - q[c]) > 3) {
                return false;
            }
        }
        return true;
    };
    long differing = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            bool matched = false;
            // The neighbourhood is clipped at the borders: for x = 0 it covers columns 0 and 1.
            for (int ny = std::max(0, y - 1); ny <= std::min(a->h - 1, y + 1) && !matched; ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(a->w - 1, x + 1) && !matched;
                     ++nx) {
                    matched = close(pixel(a, x, y), pixel(b, nx, ny));
                }
            }
            differing += !matched;
        }
    }
    const long pixels = long(a->w) * a->h;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    // 1280x720 is 921600 pixels, so up to 9216 may go without a match.
    EXPECT_LE(differing, pixels / 100) << differing << " of " << pixels << " pixels differ";

    // A clean close checkpoints the write-ahead log into the file and removes it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("desktop.db-wal")));
    // Opened after the log check, since a new connection to the file may bring the log back.
    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("desktop.db")));
    EXPECT_EQ(store.getStringForKey("gameCounter"), "1");
}

// Removing both display variables is enough here, so this needs no xvfb-run. The missing store
// file shows that the game gives up before it touches saved data.
TEST(DesktopHost, WithoutADisplayPointsToTheHeadlessRunner) {
    TempDir dir;
    const GameExit r =
        runGame(dir, "env -u DISPLAY -u WAYLAND_DISPLAY", {"--store", dir.file("store.db")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No display is available"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless --script FILE"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("store.db")))
        << "nothing opened without a window";
}

TEST(DesktopHost, DefaultStoreFollowsXdgDataHomeThenHome) {
    // A null pointer stands for an unset variable and "" for one set to nothing; either one in xdg
    // sends the lookup on to HOME. With neither variable the path is empty.
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, since changing the environment can invalidate what getenv
    // returned. Afterwards the saved pointers just tell whether each variable was set.
    const std::string xdgBackup = savedXdg ? savedXdg : "";
    const std::string homeBackup = savedHome ? savedHome : "";
    for (const Case& c : {Case{"/data", "/home/p", "/data/anygame/player.db"},
                          Case{"", "/home/p", "/home/p/.local/share/anygame/player.db"},
                          Case{nullptr, "/home/p", "/home/p/.local/share/anygame/player.db"},
                          Case{nullptr, nullptr, ""}}) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(engine::DesktopHost::defaultStorePath("anygame"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    savedXdg ? setenv("XDG_DATA_HOME", xdgBackup.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    savedHome ? setenv("HOME", homeBackup.c_str(), 1) : unsetenv("HOME");
}

TEST(DesktopHost, TheGameKeepsItsStoreInItsOwnDataFolder) {
    if (!testsupport::hasCommand("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed (tools/deps.sh lists the xvfb package)";
    }
    TempDir dir;
    // No --store here, so the game has to work out the path from XDG_DATA_HOME, which points at
    // the temporary folder.
    const GameExit run =
        runGame(dir,
                "XDG_DATA_HOME=" + testsupport::shellQuoted(dir.path().string()) +
                    " SDL_AUDIODRIVER=dummy " + testsupport::windowSanitizerEnv() + " xvfb-run -a",
                {"--quit-after", "0.1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("hiddenspots/player.db")));
}

TEST(DesktopHost, CaptureAndQuitOptions) {
    HostOptions o;
    ASSERT_EQ(HostOptions::parse({"--capture", "0.5", "shot.png", "--quit-after", "3"}, o),
              std::nullopt);
    EXPECT_EQ(o.captureAt, 0.5);
    EXPECT_EQ(o.capturePath, "shot.png");
    EXPECT_EQ(o.quitAfter, 3.0);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c : {Case{{"--capture", "0.5"}, "--capture needs SECONDS and FILE"},
                          Case{{"--capture", "soon", "x.png"}, "got 'soon'"},
                          Case{{"--quit-after", "-1"}, "got '-1'"},
                          Case{{"--quit-after"}, "--quit-after wants a number of seconds"}}) {
        // A fresh object for each case, to show that a rejected command line leaves neither time
        // set.
        HostOptions untouched;
        const auto problem = HostOptions::parse(c.args, untouched);
        ASSERT_TRUE(problem.has_value()) << c.args[0];
        EXPECT_NE(problem->find(c.message), std::string::npos) << *problem;
        EXPECT_FALSE(untouched.captureAt || untouched.quitAfter);
    }
    EXPECT_NE(std::string(HostOptions::usage()).find("--capture SECONDS FILE"), std::string::npos);
}

}  // namespace
