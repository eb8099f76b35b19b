// The difference stage played through the headless runner on generated levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "stages/HiddenStageHelpers.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using namespace stagetest;
using testsupport::node;
using testsupport::ops;

// The implicit conversion from json throws if the node's "text" is not a string, so a wrong node
// kind fails the test loudly.
std::string text(const json& d, const std::string& name) {
    return node(d, name)["text"];
}

// Reads the clock by fixed positions, so the label must have the form MM:SS with two digits each.
// "02:53" gives 2 * 60 + 53 = 173.
int secondsLeft(const json& d) {
    const std::string clock = text(d, "timeLabel");
    return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
}

// Each difference has one hit area per half, 512 apart, and the right one wraps at 1024. A raw x
// of 100 gives 100 and 612, while a raw x of 700 gives 700 and 188. Raw y counts down from the top
// edge, so the expected window y is 768 minus it.
TEST(DiffPlayScenario, HitAreasMirrorAcrossTheHalvesAndATapMarksBoth) {
    const auto points = differences(1);
    ASSERT_EQ(points.size(), 10u);
    Scenario s = startDiff(1);
    json d = s.dump();
    for (int i = 0; i < 10; ++i) {
        const Point l = positionOf(d, "leftBoxes[" + std::to_string(i) + "]");
        const Point r = positionOf(d, "rightBoxes[" + std::to_string(i) + "]");
        EXPECT_EQ(l.x, float(int(points[size_t(i)].x) % 1024));
        EXPECT_EQ(r.x, float((int(points[size_t(i)].x) + 512) % 1024));
        EXPECT_EQ(l.y, 768 - points[size_t(i)].y);
        EXPECT_EQ(node(d, "leftBoxes[" + std::to_string(i) + "]")["opacity"], 0);
    }
    EXPECT_EQ(text(d, "foundLabel"), "0/10");
    const Point r0 = positionOf(d, "rightBoxes[0]");
    // The later audio check expects exactly one sound, so mark() has to come before the tap to
    // leave out what was logged earlier.
    s.mark().tap(r0.x, r0.y).wait(0.6);
    d = s.dump();
    EXPECT_EQ(text(d, "foundLabel"), "1/10");
    EXPECT_EQ(node(d, "leftBoxes[0]")["tag"], 1);
    EXPECT_EQ(ops(d["audio"]), (std::vector<std::string>{"sfx:object_clik.mp3"}));
    int marks = 0;
    // Both halves name their mark "marks[0]", and a lookup by name yields one node, so the whole
    // tree is walked and each match counted. It is a std::function because the lambda has to call
    // itself for the children.
    std::function<void(const json&)> count = [&](const json& n) {
        if (n.value("name", "") == "marks[0]") {
            ++marks;
            EXPECT_EQ(n["percentage"], 100);
            EXPECT_EQ(n["rotation"], -30);
        }
        for (const auto& c : n["children"]) count(c);
    };
    count(d["root"]);
    EXPECT_EQ(marks, 2) << "both halves are marked";

    // The same difference again is a wrong tap.
    s.mark().tap(r0.x, r0.y);
    EXPECT_EQ(ops(s.dump()["audio"]), (std::vector<std::string>{"sfx:rong.mp3"}));
}

TEST(DiffPlayScenario, EveryFifthWrongTapCostsFiveSecondsAndShortensTheBar) {
    Scenario s = startDiff(1, {"--seed", "7"});
    s.wait(1.0);  // t = 3.1: 02:59
    for (int i = 0; i < 5; ++i) {
        s.tap(512, 384);  // on the divider: inside the band, away from every hit area
    }
    json d = s.dump();
    ASSERT_TRUE(testsupport::hasNode(d, "penaltyLabel"));
    s.wait(1.0);
    d = s.dump();
    // The clock stood at 179 s. The penalty takes 5 and the one tick since then takes 1, leaving
    // 173, which is 02:53. Segment k of the bar is lit while the time left is above 9 * k, so
    // segment 19 still shows, as 173 > 171.
    EXPECT_EQ(text(d, "timeLabel"), "02:53");
    EXPECT_TRUE(node(d, "timeBar[19]")["visible"].get<bool>());
    s.wait(82.0);  // 91 s left after 82 more ticks
    d = s.dump();
    EXPECT_EQ(secondsLeft(d), 91);
    EXPECT_TRUE(node(d, "timeBar[10]")["visible"].get<bool>()) << "91 > 90";
    EXPECT_FALSE(node(d, "timeBar[11]")["visible"].get<bool>()) << "91 is not > 99";
}

TEST(DiffPlayScenario, HintsSolveTheLowestUnfoundDifference) {
    Scenario s = startDiff(1);
    json d = s.dump();
    const Point r1 = positionOf(d, "rightBoxes[1]");
    const Point hint = positionOf(d, "hintButton");
    // The tap solves difference 1 by hand first. The three hints then have to step over it and
    // solve 0, 2 and 3, which leaves 4 untouched and makes four found in all.
    s.tap(r1.x, r1.y).tap(hint.x, hint.y).tap(hint.x, hint.y).tap(hint.x, hint.y);
    d = s.dump();
    for (int i : {0, 1, 2, 3}) {
        EXPECT_EQ(node(d, "leftBoxes[" + std::to_string(i) + "]")["tag"], 1) << i;
    }
    EXPECT_NE(node(d, "leftBoxes[4]")["tag"], 1);
    EXPECT_EQ(text(d, "hintCountLabel"), "0");
    s.mark().tap(hint.x, hint.y);
    d = s.dump();
    EXPECT_TRUE(ops(d["audio"]).empty()) << "a fourth press does nothing";
    EXPECT_EQ(text(d, "foundLabel"), "4/10");
}

TEST(DiffPlayScenario, ClearingScoresAdvancesAndNextLeadsToTheFollowingLevel) {
    Scenario s({"--seed", "7"});
    // The stored level is 1, the value left by clearing level 1's hidden stage, so that clearing
    // this stage can move it on to 2.
    s.add("set level 1").add("scene 6 1").wait(2.1);
    findAllDifferences(s, 1);
    s.wait(1.1);
    json d = s.dump();
    EXPECT_TRUE(testsupport::hasNode(d, "clearBanner"));
    // Nine points are given for each second left on the clock. The clock has stopped by the time
    // of this dump, so the label still shows the value that was scored.
    const int score = secondsLeft(d) * 9;
    EXPECT_EQ(text(d, "scoreLabel"), std::to_string(score));
    EXPECT_EQ(d["store"]["1_sub_score2"], std::to_string(score));
    EXPECT_EQ(d["store"]["level"], "2") << "the difference stage after the hidden one";
    const auto host = ops(d["host"]);
    EXPECT_EQ(std::count(host.begin(), host.end(), "loadAd:2"), 1) << "no second loadAd later";
    s.wait(2.0);
    d = s.dump();
    EXPECT_FALSE(testsupport::hasNode(d, "rateLayer")) << "level 1 ends no chapter";
    const Point next = positionOf(d, "nextButton");
    s.tap(next.x, next.y).wait(0.1);
    d = s.dump();
    // Scene 5 is the hidden-object stage. Next leads from level 1's differences to level 2's
    // objects, and "1_2.jpg" is the second picture of the first chapter.
    EXPECT_EQ(d["scene"]["current"], 5);
    EXPECT_EQ(node(d, "picture")["image"], "1_2.jpg") << "level 2's hidden objects";
}

TEST(DiffPlayScenario, TheLastLevelOfAChapterAsksForARatingUntilRated) {
    Scenario s = startDiff(10);
    findAllDifferences(s, 10);
    // The first second is the delay between the clear and the completion step, and the rating
    // prompt waits 3 s more. At 2.9 s the layer is already visible but still at scale 0, so scale
    // is what tells whether the prompt is open. The further 0.4 s passes the 3 s mark and leaves
    // time for it to grow to full size.
    s.wait(1.0 + 2.9);
    json d = s.dump();
    EXPECT_TRUE(node(d, "rateLayer")["visible"].get<bool>());
    EXPECT_EQ(node(d, "rateLayer")["scale"][0], 0) << "it waits 3 s";
    s.wait(0.4);
    d = s.dump();
    EXPECT_EQ(node(d, "rateLayer")["scale"][0], 1);
    const Point now = positionOf(d, "rateNowButton");
    s.mark().tap(now.x, now.y);
    d = s.dump();
    EXPECT_EQ(d["store"]["RateDone"], "true");
    EXPECT_EQ(ops(d["host"]), (std::vector<std::string>{"openAppStore"}));
    EXPECT_EQ(node(d, "rateLayer")["scale"][0], 1) << "rate now leaves the prompt up";
    const Point later = positionOf(d, "rateLaterButton");
    s.tap(later.x, later.y);
    EXPECT_EQ(node(s.dump(), "rateLayer")["scale"][0], 0);

    // A second run starts with the flag that "rate now" stores. Level 20 also ends a chapter, so
    // the stored flag is the reason that no prompt is built.
    Scenario rated({"--seed", "7"});
    rated.add("setbool RateDone true").add("scene 6 20").wait(2.1);
    findAllDifferences(rated, 20);
    rated.wait(4.5);
    EXPECT_FALSE(testsupport::hasNode(rated.dump(), "rateLayer")) << "once rated, never again";
}

TEST(DiffPlayScenario, TheLastLevelEndsTheGame) {
    Scenario s = startDiff(150);
    findAllDifferences(s, 150);
    s.wait(2.6);
    const json d = s.dump();
    EXPECT_EQ(node(d, "compTitle")["image"], "GAME-COMPLETED.png");
    // No level follows 150, so the next button is shrunk to nothing and runs no action, whereas
    // after an ordinary clear it pulses.
    EXPECT_EQ(node(d, "nextButton")["scale"][0], 0);
    EXPECT_EQ(node(d, "nextButton")["actions"], 0);
}

TEST(DiffPlayScenario, TimeRunningOutEndsWithOneAdRequest) {
    Scenario s = startDiff(1);
    // startDiff already waited 2.1 s, so this ends at t = 182.6. The first tick falls at t = 3 and
    // the 180th at t = 182, so the clock has just run out.
    s.wait(180.5);
    const json d = s.dump();
    EXPECT_EQ(text(d, "timeLabel"), "00:00");
    EXPECT_EQ(node(d, "compTitle")["image"], "popup_gameover.png");
    // With 0 s left even segment 0 is dark, because 0 > 9 * 0 is false.
    for (int k = 0; k < 20; ++k) {
        EXPECT_FALSE(node(d, "timeBar[" + std::to_string(k) + "]")["visible"].get<bool>()) << k;
    }
    EXPECT_EQ(ops(d["host"]), (std::vector<std::string>{"showAd:2", "loadAd:2"}));
    EXPECT_EQ(d["store"].count("1_sub_score2"), 0u);
}

// The generated assets with level 1's difference data damaged: a point right of the picture, one
// above the window, a NaN, and twelve entries in all.
class DamagedDifferences {
  public:
    DamagedDifferences() {
        namespace fs = std::filesystem;
        // Links every asset except the one to be damaged. Were that one linked too, writing it
        // below would go through the link and change the shared asset.
        for (const auto& entry : fs::directory_iterator(testsupport::assetDir())) {
            if (entry.path().filename() != "diffPoint1.plist") {
                fs::create_symlink(entry.path(), dir_.path() / entry.path().filename());
            }
        }
        std::string xs = "<integer>5000</integer><integer>100</integer><real>nan</real>";
        std::string ys = "<integer>300</integer><integer>-50</integer><integer>300</integer>";
        // Nine sound entries follow the three bad ones, with x from 180 to 660, which makes
        // twelve, two more than a stage uses. The x and y arrays are matched by index, so both
        // must grow together.
        for (int i = 3; i < 12; ++i) {
            xs += "<integer>" + std::to_string(60 * i) + "</integer>";
            ys += "<integer>400</integer>";
        }
        testsupport::writeFile(dir_.file("diffPoint1.plist"),
                               "<plist version=\"1.0\"><dict><key>1-1x</key><array>" + xs +
                                   "</array><key>1-1y</key><array>" + ys +
                                   "</array></dict></plist>");
    }
    // Only the directory's path is handed over, so this object has to outlive every run of the
    // scenario that uses it.
    std::vector<std::string> options() const {
        return {"--seed", "7", "--assets", dir_.path().string()};
    }

  private:
    testsupport::TempDir dir_;
};

TEST(DiffPlayScenario, DamagedDataIsReportedAndNoAreaLeavesThePicture) {
    const DamagedDifferences level;
    Scenario s = startDiff(1, level.options());
    const json d = s.dump();
    const std::string& log = s.lastRun().err;
    for (const char* line : {"diffPoint1.plist: '1-1x' entry 0 is 5000, outside 0 to 1023",
                             "diffPoint1.plist: '1-1y' entry 1 is -50, outside 0 to 768",
                             "diffPoint1.plist: '1-1x' entry 2 is nan, not a finite number",
                             "only the first 10 are used"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // Ten of the twelve entries are used, and the one with the NaN is refused, which leaves nine.
    EXPECT_EQ(text(d, "foundLabel"), "0/9") << "the refused difference is left out";
    // Coordinates outside the picture are clamped, not refused. An x of 5000 becomes 1023, whose
    // mirror is (1023 + 512) % 1024 = 511, and a y of -50 becomes 0, which is 768 in window
    // coordinates.
    EXPECT_EQ(positionOf(d, "leftBoxes[0]").x, 1023);
    EXPECT_EQ(positionOf(d, "rightBoxes[0]").x, 511);
    EXPECT_EQ(positionOf(d, "leftBoxes[1]").y, 768) << "on the window's top edge";
    // A refused entry leaves no gap in the numbering: entry 3, with x = 60 * 3, becomes box 2.
    EXPECT_EQ(positionOf(d, "leftBoxes[2]").x, 180) << "the entry after the NaN";
}

}  // namespace
