// The desktop window as the game's host: the main menu's share, privacy-policy and rate buttons,
// clicked in a real window on a virtual X server, reach the clipboard and the system's URL
// opener (xdg-open, which SDL runs; a recording one stands first on PATH). The run has no
// network of its own where the system allows it, so the privacy policy opens the game's copy.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/services/DesktopShell.h"
#include "platform/HostLinks.h"
#include "screens/MainScreen.h"
#include "screens/ScreenFixture.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using testsupport::TempDir;

std::set<std::string> lines(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.insert(line);
    }
    return out;
}

class DesktopHostServicesTest : public screentest::ScreenFixture {
  protected:
    // Where a click lands on the button of that name in a 1024 x 768 window: the window's
    // pixels are design points, counted from the top.
    std::string windowPoint(const std::string& button) {
        const engine::Node* node = findNode(Director::getInstance()->getRunningScene(), button);
        EXPECT_NE(node, nullptr) << button;
        if (!node) {
            return "0 0";
        }
        const engine::Size size = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace({size.width / 2, size.height / 2});
        return std::to_string(int(p.x)) + " " + std::to_string(int(768 - p.y));
    }
};

TEST_F(DesktopHostServicesTest, MenuButtonsReachTheClipboardAndTheSystemsUrlOpener) {
    for (const char* tool : {"xvfb-run", "xdotool", "xclip"}) {
        if (!testsupport::hasCommand(tool)) {
            GTEST_SKIP() << tool << " is not installed (tools/deps.sh lists it)";
        }
    }
    Director::getInstance()->runWithScene(game::MainScreen::createScene());
    const std::string share = windowPoint("shareButton");
    const std::string policy = windowPoint("policyButton");
    const std::string rate = windowPoint("rateButton");

    TempDir dir;
    std::filesystem::create_directories(dir.path() / "bin");
    const std::string opener = dir.file("bin/xdg-open");
    testsupport::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " +
                                       testsupport::shellQuoted(dir.file("opened.txt")) + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The splash comes first; share is pressed until the clipboard shows the menu took it.
    const std::string driver = R"sh(
set -u
"$GAME" --frame 1024x768 --store "$DIR/store.db" --quit-after 60 2> "$DIR/game.err" &
game=$!
window=$(xdotool search --sync --onlyvisible --pid $game | head -n 1)
for try in $(seq 60); do
  xdotool mousemove --window "$window" $SHARE click 1
  sleep 0.5
  xclip -o -selection clipboard > "$DIR/clipboard.txt" 2> /dev/null && break
done
xdotool mousemove --window "$window" $POLICY click 1
sleep 0.2
xdotool mousemove --window "$window" $RATE click 1
for try in $(seq 40); do
  [ "$(cat "$DIR/opened.txt" 2> /dev/null | wc -l)" -ge 2 ] && break
  sleep 0.25
done
kill $game
wait $game
)sh";
    testsupport::writeFile(dir.file("driver.sh"), driver);
    // A network namespace of its own keeps the run offline, whatever this machine can reach.
    const bool offline = std::system("unshare -rn true > /dev/null 2>&1") == 0;
    const std::string command =
        std::string(offline ? "unshare -rn " : "") + "env SDL_AUDIODRIVER=dummy " +
        testsupport::windowSanitizerEnv() +
        " PATH=" + testsupport::shellQuoted(dir.file("bin") + ":" + std::getenv("PATH")) +
        " GAME=" + testsupport::shellQuoted(testsupport::gameBinary()) +
        " DIR=" + testsupport::shellQuoted(dir.path().string()) +
        " SHARE=" + testsupport::shellQuoted(share) +
        " POLICY=" + testsupport::shellQuoted(policy) + " RATE=" + testsupport::shellQuoted(rate) +
        " xvfb-run -a -s '-screen 0 1280x1024x24' sh " +
        testsupport::shellQuoted(dir.file("driver.sh"));
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    const std::string gameErr = testsupport::readFile(dir.file("game.err"));

    const game::HostLinks& links = game::HostLinks::build();
    EXPECT_EQ(testsupport::readFile(dir.file("clipboard.txt")), links.shareMessage()) << gameErr;
    const std::string installed = engine::DesktopShell::fileUrl(
        std::filesystem::absolute(testsupport::assetDir()) / "privacy.html");
    const std::set<std::string> opened = lines(testsupport::readFile(dir.file("opened.txt")));
    EXPECT_TRUE(opened.count(links.ratePage())) << gameErr;
    if (offline) {
        EXPECT_TRUE(opened.count(installed)) << "offline, the game's own copy: " << installed;
    } else {
        EXPECT_TRUE(opened.count(installed) || opened.count(links.privacyAddress())) << gameErr;
    }
    EXPECT_EQ(opened.size(), 2u) << testsupport::readFile(dir.file("opened.txt"));
}

}  // namespace
