// The moments around the end of a stage: the last finds, the clear, the last second of the clock
// and the panel's first seconds, played through the headless runner.
#include <gtest/gtest.h>

#include <algorithm>

#include "stages/HiddenStageHelpers.h"

namespace {

using namespace stagetest;
using testsupport::hasNode;
using testsupport::node;
using testsupport::ops;

// The clock reads 00:00 at this game time: two seconds of banner, then 180 ticks.
constexpr double kTimeUp = 182.0;

long count(const std::vector<std::string>& v, const std::string& item) {
    return std::count(v.begin(), v.end(), item);
}

std::string imageOf(const json& d, const std::string& name) {
    return node(d, name).value("image", "");
}

// Objects listed and not found yet; the one that entered the list last comes first (it is the
// smallest, still growing into its slot).
std::vector<int> pendingObjects(const json& d) {
    std::vector<std::pair<double, int>> pending;
    for (int i = 0; i < 10; ++i) {
        const std::string entry = "listItems[" + std::to_string(i) + "]";
        const std::string object = "objects[" + std::to_string(i) + "]";
        if (hasNode(d, entry) && node(d, entry)["visible"].get<bool>() &&
            node(d, object)["enabled"].get<bool>()) {
            pending.push_back({node(d, entry)["scale"][0].get<double>(), i});
        }
    }
    std::sort(pending.begin(), pending.end());
    std::vector<int> out;
    for (const auto& [scale, i] : pending) {
        out.push_back(i);
    }
    return out;
}

// Finds `n` objects of level 1, each once its list entry has grown; returns the last dump.
json findObjects(Scenario& s, int n) {
    const auto positions = objectPositions(1);
    json d = s.dump();
    for (int k = 0; k < n; ++k) {
        const Point p = positions.at(size_t(pendingObjects(d).back()));
        s.tap(p.x, p.y).wait(0.6);
        d = s.dump();
    }
    return d;
}

Scenario startStage(int type) {
    return type == 5 ? startLevel(1) : startDiff(1);
}

void waitUntil(Scenario& s, double time) {
    const double now = s.dump()["time"].get<double>();
    ASSERT_LT(now, time);
    s.wait(time - now);
}

// ---- a find that lands while the refilled entry is still growing ----

TEST(StageEndScenario, TenFindsOneFrameApartClearTheStage) {
    const auto positions = objectPositions(1);
    Scenario s = startLevel(1);
    json d = s.dump();
    for (int k = 0; k < 10; ++k) {
        const std::vector<int> pending = pendingObjects(d);
        ASSERT_FALSE(pending.empty()) << "after " << k << " finds";
        // The entry that has just entered the list, one frame after the find that brought it.
        const Point p = positions.at(size_t(pending.front()));
        s.tap(p.x, p.y);
        d = s.dump();
    }
    s.wait(3.0);
    d = s.dump();
    EXPECT_EQ(node(d, "foundLabel")["text"], "10/10");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(node(d, "listItems[" + std::to_string(i) + "]")["scale"][0], 0) << i;
    }
    EXPECT_TRUE(hasNode(d, "clearBanner"));
    EXPECT_EQ(node(d, "compLayer")["scale"][0], 1);
    EXPECT_EQ(imageOf(d, "compTitle"), "levelcompletedtex.png");
    EXPECT_EQ(d["store"]["level"], "1");
    EXPECT_TRUE(d["store"].contains("1_sub_score1"));
}

// ---- pause and resume once the stage is over ----

struct EndCase {
    const char* name;
    int stage;   // scene type: 5 hidden objects, 6 differences
    bool clear;  // cleared, or the clock ran out
};

class AfterTheEnd : public testing::TestWithParam<EndCase> {};

TEST_P(AfterTheEnd, PauseAndResumeChangeNothing) {
    const EndCase c = GetParam();
    Scenario s = startStage(c.stage);
    if (c.clear && c.stage == 5) {
        findObjects(s, 10);
    } else if (c.clear) {
        findAllDifferences(s, 1);
        s.wait(0.1);
    } else {
        waitUntil(s, kTimeUp + 0.3);  // the game-over second: the panel is still at scale 0
    }
    json d = s.dump();
    const json before = node(d, "timeLabel")["text"];
    const Point pause = positionOf(d, "pauseButton");
    s.tap(pause.x, pause.y).wait(0.2).tap(512, 490).wait(0.3);
    d = s.dump();
    EXPECT_FALSE(hasNode(d, "pauseLayer")) << "the pause overlay was never shown";
    s.wait(c.clear ? 185 : 5);
    d = s.dump();
    const auto audio = ops(d["audio"]);
    const auto host = ops(d["host"]);
    EXPECT_EQ(node(d, "timeLabel")["text"], before) << "the countdown stays stopped";
    EXPECT_EQ(count(audio, "sfx:game_over.mp3"), c.clear ? 0 : 1);
    EXPECT_EQ(count(audio, "sfx:levelcompleted.mp3"), c.clear ? 1 : 0);
    EXPECT_EQ(count(host, "showAd:2"), 1);
    EXPECT_EQ(imageOf(d, "compTitle"), c.clear ? "levelcompletedtex.png" : "popup_gameover.png");
    EXPECT_EQ(node(d, "rateButton")["pos"][0], c.clear ? 690 : 660) << "moved once";
}

INSTANTIATE_TEST_SUITE_P(Stages, AfterTheEnd,
                         testing::Values(EndCase{"HiddenCleared", 5, true},
                                         EndCase{"HiddenTimeUp", 5, false},
                                         EndCase{"DifferencesCleared", 6, true},
                                         EndCase{"DifferencesTimeUp", 6, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- the last find when the clock has run out ----

struct LateCase {
    const char* name;
    int stage;
    bool byHint;  // the difference stage's hint finds the last difference
    double at;    // game time of the last find
};

// Finds all but the last object (difference) of level 1; returns where the last one is taken.
Point allButTheLast(Scenario& s, int stage, bool byHint = false) {
    if (stage == 5) {
        const json d = findObjects(s, 9);
        return objectPositions(1).at(size_t(pendingObjects(d).at(0)));
    }
    for (int i = 0; i < 9; ++i) {
        const Point p = differenceSpot(1, i);
        s.tap(p.x, p.y);
    }
    return byHint ? positionOf(s.dump(), "hintButton") : differenceSpot(1, 9);
}

class LastFindLate : public testing::TestWithParam<LateCase> {};

TEST_P(LastFindLate, SavesNothingAndPlaysNoCompletion) {
    const LateCase c = GetParam();
    Scenario s = startStage(c.stage);
    const Point last = allButTheLast(s, c.stage, c.byHint);
    waitUntil(s, c.at);
    s.mark().tap(last.x, last.y).wait(3.0);
    const json d = s.dump();
    const auto audio = ops(d["audio"]);
    EXPECT_EQ(count(audio, "sfx:levelcompleted.mp3"), 0);
    EXPECT_EQ(count(ops(d["host"]), "showAd:2"), c.at > kTimeUp ? 0 : 1) << "game over's ad only";
    EXPECT_EQ(d["store"].value("level", "0"), "0");
    EXPECT_FALSE(d["store"].contains(c.stage == 5 ? "1_sub_score1" : "1_sub_score2"));
    EXPECT_EQ(imageOf(d, "compTitle"), "popup_gameover.png");
    EXPECT_EQ(node(d, "nextButton")["scale"][0], 0);
    EXPECT_EQ(node(d, "nextButton")["actions"], 0) << "no pulse on a lost stage";
}

INSTANTIATE_TEST_SUITE_P(Stages, LastFindLate,
                         testing::Values(LateCase{"HiddenAfterTimeUp", 5, false, kTimeUp + 0.3},
                                         LateCase{"DifferenceAfterTimeUp", 6, false, kTimeUp + 0.3},
                                         LateCase{"DifferenceHintAfterTimeUp", 6, true,
                                                  kTimeUp + 0.3}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- the stage is won at the moment of its last find ----

std::string scoreKey(int stage) {
    return stage == 5 ? "1_sub_score1" : "1_sub_score2";
}

// The seconds the clock shows.
int clockSeconds(const json& d) {
    const std::string text = node(d, "timeLabel")["text"];
    return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
}

// The win as the store and the panel show it, once the completion has run: the score is the
// seconds left at the last find, and the progress has moved on by one stage.
void expectWon(const json& d, int stage, int secondsLeft) {
    const std::string score = std::to_string(secondsLeft * 9);
    EXPECT_EQ(d["store"].value(scoreKey(stage), ""), score);
    EXPECT_EQ(d["store"].value("level", ""), stage == 5 ? "1" : "2");
    EXPECT_EQ(imageOf(d, "compTitle"), "levelcompletedtex.png");
    EXPECT_EQ(node(d, "scoreLabel")["text"], score);
    EXPECT_EQ(clockSeconds(d), secondsLeft) << "the clock stopped at the last find";
}

struct CloseCallCase {
    const char* name;
    int stage;
    int framesLeft;  // frames between the last find and the clock's last tick
};

std::ostream& operator<<(std::ostream& os, const CloseCallCase& c) {
    return os << c.name;
}

class LastFindBeforeTimeUp : public testing::TestWithParam<CloseCallCase> {};

TEST_P(LastFindBeforeTimeUp, WinsTheStage) {
    const CloseCallCase c = GetParam();
    Scenario s = startStage(c.stage);
    if (c.stage == 6) {
        s.add("set level 1");
    }
    const Point last = allButTheLast(s, c.stage);
    // A tap lifts one frame after it went down; the object is found as it lifts, the
    // difference as it goes down.
    const int tapFrames = c.stage == 5 ? 1 : 0;
    waitUntil(s, kTimeUp - (c.framesLeft + tapFrames) / 60.0);
    ASSERT_EQ(node(s.dump(), "timeLabel")["text"], "00:01");
    s.mark().tap(last.x, last.y).wait(3.0);
    const json d = s.dump();
    const auto audio = ops(d["audio"]);
    EXPECT_EQ(count(audio, "sfx:levelcompleted.mp3"), 1);
    EXPECT_EQ(count(audio, "sfx:game_over.mp3"), 0);
    EXPECT_EQ(count(ops(d["host"]), "showAd:2"), 1);
    expectWon(d, c.stage, 1);
}

INSTANTIATE_TEST_SUITE_P(Stages, LastFindBeforeTimeUp,
                         testing::Values(CloseCallCase{"HiddenOneFrame", 5, 1},
                                         CloseCallCase{"HiddenTenFrames", 5, 10},
                                         CloseCallCase{"HiddenTwentyNineFrames", 5, 29},
                                         CloseCallCase{"DifferenceOneFrame", 6, 1},
                                         CloseCallCase{"DifferenceTwentyNineFrames", 6, 29}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(StageEndScenario, WrongTapsAfterTheLastFindCostNothing) {
    Scenario s = startStage(5);
    const Point last = allButTheLast(s, 5);
    const Point wrong = emptySpot(1);
    s.tap(last.x, last.y);
    const int secondsLeft = clockSeconds(s.dump());
    s.mark();
    for (int i = 0; i < 5; ++i) {
        s.tap(wrong.x, wrong.y);
    }
    s.wait(3.0);
    const json d = s.dump();
    EXPECT_EQ(count(ops(d["audio"]), "sfx:rong.mp3"), 0) << "the stage took no more taps";
    EXPECT_FALSE(testsupport::hasNode(d, "penaltyLabel"));
    expectWon(d, 5, secondsLeft);
}

struct SameFrameCase {
    const char* name;
    int stage;
    const char* event;  // "key back", "pause" (the HUD's pause button) or "background"
};

std::ostream& operator<<(std::ostream& os, const SameFrameCase& c) {
    return os << c.name;
}

class InTheLastFindsFrame : public testing::TestWithParam<SameFrameCase> {};

TEST_P(InTheLastFindsFrame, TheWinIsKept) {
    const SameFrameCase c = GetParam();
    Scenario s = startStage(c.stage);
    if (c.stage == 6) {
        s.add("set level 1");
    }
    const Point last = allButTheLast(s, c.stage);
    const Point pause = positionOf(s.dump(), "pauseButton");
    s.tap(last.x, last.y);
    const int secondsLeft = clockSeconds(s.dump());
    const std::string event = c.event;
    if (event == "pause") {
        s.tap(pause.x, pause.y);
    } else {
        s.add(event);
    }
    s.wait(3.0);
    json d = s.dump();
    // Saved at the find: a backgrounded app may be ended before it comes back.
    EXPECT_EQ(d["store"].value(scoreKey(c.stage), ""), std::to_string(secondsLeft * 9));
    EXPECT_EQ(d["store"].value("level", ""), c.stage == 5 ? "1" : "2");
    if (event == "key back") {
        EXPECT_EQ(d["scene"]["current"], 3);
        return;
    }
    if (event == "background") {
        s.add("foreground").wait(3.0);
        d = s.dump();
    }
    EXPECT_FALSE(testsupport::hasNode(d, "pauseLayer")) << "the pause overlay never opened";
    EXPECT_EQ(count(ops(d["audio"]), "sfx:levelcompleted.mp3"), 1);
    expectWon(d, c.stage, secondsLeft);
}

INSTANTIATE_TEST_SUITE_P(Stages, InTheLastFindsFrame,
                         testing::Values(SameFrameCase{"HiddenBackKey", 5, "key back"},
                                         SameFrameCase{"HiddenPause", 5, "pause"},
                                         SameFrameCase{"HiddenBackground", 5, "background"},
                                         SameFrameCase{"DifferenceBackKey", 6, "key back"},
                                         SameFrameCase{"DifferencePause", 6, "pause"},
                                         SameFrameCase{"DifferenceBackground", 6, "background"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// ---- the panel's next button on a wide screen ----

TEST(StageEndScenario, TheNextButtonPulsesAroundItsCompensatedWidth) {
    Scenario s = startDiff(1, {"--seed", "7", "--frame", "1920x1080"});
    findAllDifferences(s, 1);
    for (const double t : {3.0, 0.25, 0.5}) {
        s.wait(t);
        const json d = s.dump();
        const json& scale = node(d, "nextButton")["scale"];
        EXPECT_NEAR(scale[0].get<double>() / scale[1].get<double>(), 0.75, 1e-3)
            << "as wide as replay and menu at 16:9";
    }
}

}  // namespace
