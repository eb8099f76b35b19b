// Input against overlays and scene changes: several fingers at once, several keys in one frame,
// and an overlay whose picture could not be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "stages/HiddenStageHelpers.h"

namespace {

using namespace stagetest;
using testsupport::node;
using testsupport::ops;

// Builds one runner command, so finger("down", 0, {100, 650}) gives "down 0 100 650". The id ties
// a finger's down to its up, so both calls must pass the same one.
std::string finger(const char* phase, int id, Point p) {
    std::ostringstream line;
    line << phase << " " << id << " " << p.x << " " << p.y;
    return line.str();
}

// Matches whole entries, not parts of them: the item has to be spelled exactly as the log has it,
// prefix included, as in "sfx:click.mp3".
long count(const std::vector<std::string>& v, const std::string& item) {
    return std::count(v.begin(), v.end(), item);
}

// ---- a second finger while the first rests on an overlay ----

struct OverlayCase {
    // Becomes the test's name suffix through the generator at the end of the instantiation, so it
    // must be unique among the rows and made of letters, digits and underscores.
    const char* name;
    // Builds the screen with the overlay up; returns where the second finger goes: something
    // below the overlay that would act if the touch got through.
    std::function<Point(Scenario&)> open;
    // True when nothing below the overlay heard the second finger.
    std::function<bool(const json&)> untouched;
};

class SecondFinger : public testing::TestWithParam<OverlayCase> {};

// Finger 1 goes down and lifts again while finger 0 is still held, so its whole touch falls within
// the first one's. A button that acts on lift is tested as well as one that acts on touch.
TEST_P(SecondFinger, NeverPassesAnOverlay) {
    const OverlayCase& c = GetParam();
    Scenario s;
    // Has to run before anything is added to s: some rows assign a new Scenario to it, which drops
    // whatever it held.
    const Point below = c.open(s);
    const Point rest{100, 650};  // on the overlay's dimmed area
    s.add(finger("down", 0, rest)).add(finger("down", 1, below)).wait(0.05);
    s.add(finger("up", 1, below)).add(finger("up", 0, rest)).wait(0.5);
    const json d = s.dump();
    EXPECT_TRUE(c.untouched(d)) << d["root"].dump().substr(0, 400);
}

// For the difference stage, where the second finger lands on difference 0: a touch that got
// through would move the label on from 0/10.
bool noDifferenceFound(const json& d) {
    return node(d, "foundLabel")["text"] == "0/10";
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, SecondFinger,
    testing::Values(
        OverlayCase{"ReadyBanner",
                    [](Scenario& s) {
                        // Starts the scene directly instead of through startDiff, which would wait
                        // until the banner has gone. At 0.5 s the banner is still up, since the
                        // clock starts at 2 s.
                        s.add("scene 6 1").wait(0.5);
                        return differenceSpot(1, 0);
                    },
                    noDifferenceFound},
        OverlayCase{"PauseOverlay",
                    [](Scenario& s) {
                        s = startDiff(1);
                        const Point pause = positionOf(s.dump(), "pauseButton");
                        s.tap(pause.x, pause.y).wait(0.3);
                        return differenceSpot(1, 0);
                    },
                    noDifferenceFound},
        OverlayCase{"CompletionPanel",
                    [](Scenario& s) {
                        s = startDiff(1);
                        findAllDifferences(s, 1);
                        // Gives the completion time to run and the panel time to come up over the
                        // pause button. If that button still heard the finger, a pauseLayer node
                        // would appear.
                        s.wait(3.0);
                        return positionOf(s.dump(), "pauseButton");
                    },
                    [](const json& d) { return !testsupport::hasNode(d, "pauseLayer"); }},
        OverlayCase{"ExitPrompt",
                    [](Scenario& s) {
                        s.add("scene 1 0").wait(0.5).add("key back").wait(2.0);
                        return centreOf(s.dump(), "playButton");
                    },
                    [](const json& d) { return d["scene"]["current"] == 1; }},
        OverlayCase{"LevelPopup",
                    [](Scenario& s) {
                        s.add("set level 4").add("scene 3 0").wait(1.0);
                        // Box 0 opens the popup titled "1". Box 1 lies below it, and a touch
                        // reaching that box would show as a different title.
                        const Point first = centreOf(s.dump(), "levelBox[0]");
                        s.tap(first.x, first.y).wait(0.2);
                        return centreOf(s.dump(), "levelBox[1]");
                    },
                    [](const json& d) { return node(d, "popupTitleLabel")["text"] == "1"; }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- a finger already down when an overlay opens ----

struct HeldCase {
    const char* name;
    // Builds the screen and returns where the finger goes down: something that acts when the
    // finger lifts over it.
    std::function<Point(Scenario&)> build;
    // Opens the overlay over the held finger and lets it come up in full.
    std::function<void(Scenario&)> open;
    // True when lifting the finger changed nothing below the overlay.
    std::function<bool(const json&)> untouched;
};

// Lets GoogleTest print a case by its name instead of the raw bytes of the struct. It sits in the
// namespace of HeldCase so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const HeldCase& c) {
    return os << c.name;
}

class HeldFinger : public testing::TestWithParam<HeldCase> {};

// The finger goes down on a live control, the overlay opens, and the finger lifts at the same
// point. The controls act on lift, so the press must have been dropped in between for nothing to
// happen.
TEST_P(HeldFinger, IsCancelledWhenAnOverlayOpens) {
    const HeldCase& c = GetParam();
    Scenario s;
    const Point held = c.build(s);
    // Finger 3 stays down all through c.open, even where that step taps other buttons.
    s.add(finger("down", 3, held)).wait(0.05);
    c.open(s);
    // Marked after the overlay has opened, so that the sounds the checks count are those of the
    // lift and not of the taps that set up the screen.
    s.mark().add(finger("up", 3, held)).wait(0.5);
    const json d = s.dump();
    EXPECT_TRUE(c.untouched(d)) << d["scene"].dump() << " " << d["audio"].dump();
}

void backKeyPrompt(Scenario& s) {
    s.add("key back").wait(2.0);
}

// Takes a fresh dump on each call, so the point is where the node is now. Call it after the waits
// that let the screen settle.
Point at(Scenario& s, const std::string& name) {
    return centreOf(s.dump(), name);
}

// The type is the number the "scene" command takes: the rows use 1 for the main menu, 2 for the
// chapters, 3 for the level selection and 6 for the difference stage.
bool stillOn(const json& d, int type) {
    return d["scene"]["current"] == type;
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, HeldFinger,
    testing::Values(HeldCase{"MainMenuPlayUnderExitPrompt",
                             [](Scenario& s) {
                                 s.add("scene 1 0").wait(0.5);
                                 return at(s, "playButton");
                             },
                             backKeyPrompt, [](const json& d) { return stillOn(d, 1); }},
                    HeldCase{"ChapterPlayUnderExitPrompt",
                             [](Scenario& s) {
                                 s.add("scene 2 0").wait(2.0);
                                 return at(s, "chapterPlayButton");
                             },
                             backKeyPrompt, [](const json& d) { return stillOn(d, 2); }},
                    HeldCase{"ChapterBackButtonUnderExitPrompt",
                             [](Scenario& s) {
                                 s.add("scene 2 0").wait(2.0);
                                 return at(s, "backButton");
                             },
                             backKeyPrompt, [](const json& d) { return stillOn(d, 2); }},
                    HeldCase{"LevelBackButtonUnderExitPrompt",
                             [](Scenario& s) {
                                 s.add("scene 3 0").wait(1.0);
                                 return at(s, "backButton");
                             },
                             backKeyPrompt, [](const json& d) { return stillOn(d, 3); }},
                    HeldCase{"LevelBoxUnderExitPrompt",
                             [](Scenario& s) {
                                 s.add("scene 3 0").wait(1.0);
                                 return at(s, "levelBox[0]");
                             },
                             backKeyPrompt,
                             [](const json& d) {
                                 // The popup stays in the tree while closed, at scale 0, so its
                                 // scale is checked and not its presence. The missing click shows
                                 // that the box did not react at all.
                                 return node(d, "levelPopup")["scale"][0] == 0 &&
                                        count(ops(d["audio"]), "sfx:click.mp3") == 0;
                             }},
                    HeldCase{"PopupCloseButtonUnderExitPrompt",
                             [](Scenario& s) {
                                 s.add("scene 3 0").wait(1.0);
                                 const Point box = at(s, "levelBox[0]");
                                 // The popup has to be open before its close button is located, as
                                 // centreOf gives the place where the node is shown at that
                                 // moment.
                                 s.tap(box.x, box.y).wait(0.2);
                                 return at(s, "popupCloseButton");
                             },
                             backKeyPrompt,
                             [](const json& d) { return node(d, "levelPopup")["scale"][0] == 1; }},
                    HeldCase{
                        "PictureUnderPauseOverlay",
                        [](Scenario& s) {
                            s = startLevel(1);
                            return emptySpot(1);
                        },
                        [](Scenario& s) {
                            // Opens the pause overlay and closes it again with the finger still
                            // held. When the finger lifts no overlay is left to block it, so the
                            // wrong-tap sound stays away only if the press was cancelled at the
                            // opening.
                            const Point pause = positionOf(s.dump(), "pauseButton");
                            s.tap(pause.x, pause.y).wait(0.3);
                            const Point resume = centreOf(s.dump(), "resumeButton");
                            s.tap(resume.x, resume.y).wait(0.3);
                        },
                        [](const json& d) { return count(ops(d["audio"]), "sfx:rong.mp3") == 0; }},
                    HeldCase{"PanelNextButtonUnderRatePrompt",
                             [](Scenario& s) {
                                 // On level 10 the rate prompt follows the completion panel
                                 // without any input. After 3 s the next button can be pressed,
                                 // and the further 2 s in the open step bring the prompt up over
                                 // the held finger.
                                 s = startDiff(10);
                                 findAllDifferences(s, 10);
                                 s.wait(3.0);
                                 return at(s, "nextButton");
                             },
                             [](Scenario& s) { s.wait(2.0); },
                             [](const json& d) {
                                 // Scene 6 shows that the next button did not fire. The scale of 1
                                 // shows that the prompt really came up, without which the case
                                 // would prove nothing.
                                 return stillOn(d, 6) && node(d, "rateLayer")["scale"][0] == 1;
                             }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- several fingers on several buttons ----

TEST(SeveralFingers, OnTwoLevelBoxesOpenThePopupOnceForTheFirstToLift) {
    Scenario s;
    s.add("set level 4").add("scene 3 0").wait(1.0);
    const json d0 = s.dump();
    const Point first = centreOf(d0, "levelBox[0]");
    const Point second = centreOf(d0, "levelBox[1]");
    // Both fingers are down before either lifts, so each box has its own press pending when the
    // first lift opens the popup.
    s.mark().add(finger("down", 1, first)).add(finger("down", 2, second)).wait(0.05);
    s.add(finger("up", 1, first)).wait(0.05).add(finger("up", 2, second)).wait(0.5);
    const json d = s.dump();
    EXPECT_EQ(node(d, "popupTitleLabel")["text"], "1");
    // A second click would mean that box 1 also acted on its lift, even if the title still read
    // "1".
    EXPECT_EQ(count(ops(d["audio"]), "sfx:click.mp3"), 1);
}

// ---- one scene change per frame ----

TEST(SceneChange, ThreeBackKeysInOneFrameLeaveOnce) {
    Scenario s = startLevel(1);
    // No wait stands between the keys, so they arrive in the same frame, before the scene change
    // asked for by the first has taken place.
    s.mark().add("key back").add("key back").add("key back").wait(0.5);
    const json d = s.dump();
    EXPECT_EQ(d["scene"]["current"], 3);
    EXPECT_EQ(d["scene"]["previous"], 5);
    // Building the level selection shows this ad, so the count tells how many were built: three
    // keys each acting would give 3.
    EXPECT_EQ(count(ops(d["host"]), "showAd:2"), 1) << "one level selection was built";
}

TEST(SceneChange, TwoFingersOnBothPlayButtonsStartOneStage) {
    Scenario s;
    s.add("set level 2").add("scene 3 0").wait(1.0);
    const Point first = centreOf(s.dump(), "levelBox[0]");
    s.tap(first.x, first.y).wait(0.2);
    json d = s.dump();
    const Point hidden = centreOf(d, "stagePlayButtons[0]");
    const Point difference = centreOf(d, "stagePlayButtons[1]");
    s.mark().add(finger("down", 0, hidden)).add(finger("down", 1, difference)).wait(0.05);
    // The lifts are queued with no wait between them, so their order alone decides: finger 0 is on
    // the hidden-object button, hence scene 5 and not 6.
    s.add(finger("up", 0, hidden)).add(finger("up", 1, difference)).wait(0.5);
    d = s.dump();
    EXPECT_EQ(d["scene"]["current"], 5) << "the finger that lifted first";
    EXPECT_EQ(d["scene"]["previous"], 3) << "the recorded types are those of scenes that ran";
    EXPECT_EQ(count(ops(d["audio"]), "bgm:hiddenPlaybg.mp3"), 1) << "one stage was built";
}

// ---- an overlay whose picture could not be read ----

TEST(OverlayBlocker, CoversTheWindowWhenItsPictureIsUnreadable) {
    // Declared before the scenario and therefore destroyed after it, so the overlay folder
    // outlasts the run that reads from it.
    AssetOverlay assets;
    // Must come before the scenario is started with these options, so that the stage meets the
    // broken picture when it loads.
    assets.replace("mainBG.jpg", "not a picture");
    Scenario s = [&] {
        Scenario started(assets.options());
        started.add("scene 6 1").wait(2.1);
        return started;
    }();
    const Point pause = positionOf(s.dump(), "pauseButton");
    const Point spot = differenceSpot(1, 0);
    // The second tap lands on a difference, away from the pause button. It would count as a find
    // if the overlay did not cover that spot.
    s.tap(pause.x, pause.y).wait(0.3).tap(spot.x, spot.y).wait(0.2);
    const json d = s.dump();
    EXPECT_TRUE(node(d, "pauseLayer")["visible"].get<bool>());
    EXPECT_EQ(node(d, "foundLabel")["text"], "0/10") << "the tap stayed on the overlay";
    // With no picture to take a size from, the backdrop must still measure the full 1024 x 768
    // window.
    EXPECT_EQ(node(d, "backdrop")["size"], json::array({1024, 768}));
}

}  // namespace
