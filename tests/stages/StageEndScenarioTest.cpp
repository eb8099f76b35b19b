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

class LastFindLate : public testing::TestWithParam<LateCase> {};

TEST_P(LastFindLate, SavesNothingAndPlaysNoCompletion) {
    const LateCase c = GetParam();
    Scenario s = startStage(c.stage);
    Point last{};
    if (c.stage == 5) {
        const json d = findObjects(s, 9);
        last = objectPositions(1).at(size_t(pendingObjects(d).at(0)));
    } else {
        for (int i = 0; i < 9; ++i) {
            const Point p = differenceSpot(1, i);
            s.tap(p.x, p.y);
        }
        last = c.byHint ? positionOf(s.dump(), "hintButton") : differenceSpot(1, 9);
    }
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

INSTANTIATE_TEST_SUITE_P(
    Stages, LastFindLate,
    testing::Values(LateCase{"HiddenAfterTimeUp", 5, false, kTimeUp + 0.3},
                    // The check comes half a second after the find, when the clock has run out.
                    LateCase{"HiddenJustBeforeTimeUp", 5, false, kTimeUp - 0.3},
                    LateCase{"DifferenceAfterTimeUp", 6, false, kTimeUp + 0.3},
                    LateCase{"DifferenceHintAfterTimeUp", 6, true, kTimeUp + 0.3}),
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
