// Frames of every shape, portrait phones to wide monitors, through the headless runner, which
// plays a touch screen: no two buttons a player can press overlap on any screen, nor do their
// touch areas; on a phone held sideways every touch area reaches a fingertip's 44 pixels each
// way unless its neighbours box it in; and frames narrower than the design show it letterboxed
// with buttons shaped as on a 4:3 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL2/SDL_image.h>

#include "stages/HiddenStageHelpers.h"

namespace {

using namespace stagetest;
using testsupport::node;

struct Box {
    std::string name;
    double minX, minY, maxX, maxY;
};

// Where a menu item takes touches: what it draws and its touch margin, scaled as it is drawn.
Box touchBox(const json& item, const std::string& name) {
    const json& w = item["world"];
    Box box{name, w[0], w[1], w[2], w[3]};
    if (item.contains("touchMargin")) {
        const json& m = item["touchMargin"];
        const double sx = (box.maxX - box.minX) / std::max(1e-6, item["size"][0].get<double>());
        const double sy = (box.maxY - box.minY) / std::max(1e-6, item["size"][1].get<double>());
        box = {name, box.minX - m[0].get<double>() * sx, box.minY - m[1].get<double>() * sy,
               box.maxX + m[2].get<double>() * sx, box.maxY + m[3].get<double>() * sy};
    }
    return box;
}

bool drawsNothing(const json& item) {
    if (item["opacity"].get<int>() == 0) {
        return true;
    }
    for (const json& child : item["children"]) {
        if (child["opacity"].get<int>() != 0) {
            return false;
        }
    }
    return true;
}

// Buttons that take a tap in this state: visible and enabled menu items, skipping the invisible
// backdrop an open overlay lays over the window and everything drawn before it, which that
// backdrop covers.
void collectPressable(const json& n, bool shown, std::vector<Box>& out) {
    const bool visible = shown && n.value("visible", true);
    if (!visible) {
        return;
    }
    const std::string type = n["type"];
    if (type.rfind("MenuItem", 0) == 0 && n.value("enabled", false)) {
        const Box box = touchBox(n, n.value("name", type));
        if (drawsNothing(n) && box.maxX - box.minX >= 1024 && box.maxY - box.minY >= 768) {
            out.clear();
        } else if (box.maxX > box.minX && box.maxY > box.minY) {
            out.push_back(box);
        }
    }
    for (const json& child : n["children"]) {
        collectPressable(child, visible, out);
    }
}

std::vector<std::string> overlaps(const json& dump) {
    std::vector<Box> boxes;
    collectPressable(dump["root"], true, boxes);
    std::vector<std::string> found;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY) {
                found.push_back(a.name + " / " + b.name);
            }
        }
    }
    return found;
}

// Buttons whose touch areas are short of a fingertip along an axis without a neighbour's area
// (or the window's edge) close by on both sides along it.
std::vector<std::string> shortOfAFingertip(const json& dump, double across, double up) {
    std::vector<Box> boxes;
    collectPressable(dump["root"], true, boxes);
    constexpr double kNear = 1;
    std::vector<std::string> found;
    for (const Box& a : boxes) {
        // The objects hidden in the picture are what the player looks for, not buttons.
        if (a.name.rfind("objects[", 0) == 0) {
            continue;
        }
        bool left = a.minX <= kNear, right = a.maxX >= 1024 - kNear;
        bool below = a.minY <= kNear, above = a.maxY >= 768 - kNear;
        for (const Box& b : boxes) {
            if (&a == &b) {
                continue;
            }
            const bool besideX = a.minY < b.maxY && b.minY < a.maxY;
            const bool besideY = a.minX < b.maxX && b.minX < a.maxX;
            left = left || (besideX && std::abs(a.minX - b.maxX) <= kNear);
            right = right || (besideX && std::abs(b.minX - a.maxX) <= kNear);
            below = below || (besideY && std::abs(a.minY - b.maxY) <= kNear);
            above = above || (besideY && std::abs(b.minY - a.maxY) <= kNear);
        }
        if ((a.maxX - a.minX < across - 0.01 && !(left && right)) ||
            (a.maxY - a.minY < up - 0.01 && !(below && above))) {
            found.push_back(a.name);
        }
    }
    return found;
}

std::vector<std::string> pressableNames(const json& dump) {
    std::vector<Box> boxes;
    collectPressable(dump["root"], true, boxes);
    std::vector<std::string> names;
    for (const Box& box : boxes) {
        names.push_back(box.name);
    }
    return names;
}

struct Screen {
    std::string what;
    json dump;
    std::vector<std::string> buttons;  // some of those it must show
};

// Every screen with buttons, in the state a player meets it, at one frame.
std::vector<Screen> screensAt(const std::string& frame) {
    const std::vector<std::string> options{"--seed", "7", "--frame", frame};
    std::vector<Screen> screens;

    Scenario menu(options);
    menu.wait(2.5);
    screens.push_back({"main menu", menu.dump(), {"playButton", "rateButton", "soundButton"}});
    menu.add("key back").wait(2.0);
    screens.push_back({"exit prompt", menu.dump(), {"exitYesButton", "exitNoButton"}});

    Scenario levels(options);
    // Chapter 1 all open: every level box and both stages of the popup can be pressed.
    levels.add("set level 20").add("scene 2 0").wait(1.0);
    screens.push_back({"chapter selection", levels.dump(), {"backButton"}});
    levels.add("scene 3 0").wait(1.0);
    const json selection = levels.dump();
    screens.push_back({"level selection", selection, {"levelBox[0]", "levelBox[9]"}});
    const Point box = centreOf(selection, "levelBox[0]");
    levels.tap(box.x, box.y).wait(1.0);
    screens.push_back(
        {"level popup", levels.dump(), {"stagePlayButtons[0]", "stagePlayButtons[1]"}});

    Scenario hidden(options);
    hidden.add("scene 5 1").wait(2.5);
    const json stage = hidden.dump();
    screens.push_back({"hidden-object stage", stage, {"pauseButton", "hint1Button"}});
    Scenario paused(options);
    const Point pause = centreOf(stage, "pauseButton");
    paused.add("scene 5 1").wait(2.5).tap(pause.x, pause.y).wait(0.5);
    screens.push_back({"pause overlay", paused.dump(), {"resumeButton", "pauseMenuButton"}});
    findAll(hidden, 1);
    hidden.wait(3.0);
    screens.push_back({"completion panel", hidden.dump(), {"nextButton", "compMenuButton"}});

    Scenario diff(options);
    diff.add("scene 6 1").wait(2.5);
    screens.push_back({"difference stage", diff.dump(), {"pauseButton", "hintButton"}});

    Scenario rate = startDiff(10, options);
    findAllDifferences(rate, 10);
    rate.wait(5.0);
    screens.push_back({"rate prompt", rate.dump(), {"rateNowButton", "rateLaterButton"}});
    return screens;
}

class FrameShapeScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(FrameShapeScenario, NoTwoPressableButtonsOverlap) {
    for (const Screen& screen : screensAt(GetParam())) {
        const std::vector<std::string> shown = pressableNames(screen.dump);
        for (const std::string& button : screen.buttons) {
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), button) != shown.end())
                << screen.what << " shows " << button;
        }
        EXPECT_EQ(overlaps(screen.dump), std::vector<std::string>()) << screen.what;
    }
}

// 1080x2400 shows the 4:3 design across its width, 810 pixels high and centred: the bars above
// and below stay black in a screenshot, and buttons keep the shape they have at 4:3.
TEST(FrameShapeScenarioShot, ATallFrameShowsTheDesignLetterboxed) {
    testsupport::TempDir dir;
    const std::string shot = dir.file("tall.png");
    Scenario s({"--seed", "7", "--frame", "1080x2400"});
    s.wait(2.5).add("screenshot " + shot);
    const json d = s.dump();
    EXPECT_FLOAT_EQ(node(d, "soundButton")["scale"][0].get<float>(), 1.0f);

    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1080);
    EXPECT_EQ(rgba->h, 2400);
    const auto rowIsBlack = [rgba](int y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[4 * x] > 8 || row[4 * x + 1] > 8 || row[4 * x + 2] > 8) {
                return false;
            }
        }
        return true;
    };
    const int top = (2400 - 810) / 2;
    int litBarRows = 0;
    for (int y = 0; y < 2400; ++y) {
        if ((y < top || y >= top + 810) && !rowIsBlack(y)) {
            ++litBarRows;
        }
    }
    EXPECT_EQ(litBarRows, 0) << "nothing the game draws reaches the bars";
    for (const int y : {top + 2, 1200, top + 807}) {
        EXPECT_FALSE(rowIsBlack(y)) << "row " << y << " shows the game";
    }
    SDL_FreeSurface(rgba);
}

// 44 CSS pixels on an 844 x 390 phone are 53.4 design points across and 86.6 up.
TEST(FrameShapeScenarioReach, OnAPhoneHeldSidewaysEveryTouchAreaReachesAFingertip) {
    for (const Screen& screen : screensAt("844x390")) {
        EXPECT_EQ(shortOfAFingertip(screen.dump, 44 * 1024 / 844.0, 44 * 768 / 390.0),
                  std::vector<std::string>())
            << screen.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameShapeScenario,
                         ::testing::Values("1080x2400", "390x844", "1536x2048", "2400x1080",
                                           "1024x768"));

}  // namespace
