// The hidden-object stage played through the headless runner on generated levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "stages/HiddenStageHelpers.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using namespace stagetest;
using testsupport::node;
using testsupport::ops;

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

std::string text(const json& d, const std::string& name) {
    return node(d, name)["text"];
}

TEST(HiddenPlayScenario, ObjectsSitWhereTheDataFilePutsThem) {
    Scenario s = startLevel(1);
    const json d = s.dump();
    // The expected points come from the same data file through the helpers, already converted to
    // window coordinates, so they compare directly with node positions.
    const auto positions = objectPositions(1);
    ASSERT_EQ(positions.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const Point p = positionOf(d, "objects[" + std::to_string(i) + "]");
        EXPECT_FLOAT_EQ(p.x, positions[size_t(i)].x) << i;
        EXPECT_FLOAT_EQ(p.y, positions[size_t(i)].y) << i;
    }
    EXPECT_EQ(text(d, "foundLabel"), "0/10");
    EXPECT_EQ(listedObjects(d).size(), 5u);
    EXPECT_EQ(d["scene"]["current"], 5);
}

TEST(HiddenPlayScenario, TheBannerHoldsTheClockAndEveryTapForTwoSeconds) {
    const auto positions = objectPositions(1);
    Scenario s;
    // The scene is entered by hand because startLevel would wait until the banner is over. The
    // object tapped is one from the list, which would count as found if the tap got through to the
    // picture.
    s.add("scene 5 1").wait(0.5);
    json d = s.dump();
    const int listed = listedObjects(d).at(0);
    s.tap(positions[size_t(listed)].x, positions[size_t(listed)].y);
    d = s.dump();
    EXPECT_EQ(text(d, "foundLabel"), "0/10") << "the banner's backdrop took the tap";
    EXPECT_EQ(ops(d["audio"]).back(), "sfx:click.mp3");

    s.wait(1.45);  // t = 1.97
    d = s.dump();
    EXPECT_TRUE(node(d, "readyLayer")["visible"].get<bool>());
    s.wait(0.1);  // t = 2.07: the banner is gone, the clock not yet started
    d = s.dump();
    EXPECT_FALSE(node(d, "readyLayer")["visible"].get<bool>());
    EXPECT_EQ(text(d, "timeLabel"), "03:00");
    // The clock is started when the banner goes at t = 2, and its first tick comes a full second
    // later, at t = 3. The checks at 2.97 and 3.02 stand on either side of it.
    s.wait(0.9);  // t = 2.97
    EXPECT_EQ(text(s.dump(), "timeLabel"), "03:00");
    s.wait(0.05);  // t = 3.02
    EXPECT_EQ(text(s.dump(), "timeLabel"), "02:59");
}

TEST(HiddenPlayScenario, FindingListedObjectsRefillsTheListThenClosesSlots) {
    const auto positions = objectPositions(1);
    Scenario s = startLevel(1, 0.5);
    json d = s.dump();
    const auto listed = listedObjects(d);
    ASSERT_EQ(listed.size(), 5u);
    // Finds the lowest object index that is not listed. Five of the ten are listed, so the search
    // stops at 5 at the latest.
    int unlisted = 0;
    while (std::find(listed.begin(), listed.end(), unlisted) != listed.end()) {
        ++unlisted;
    }
    s.mark().tap(positions[size_t(unlisted)].x, positions[size_t(unlisted)].y);
    d = s.dump();
    EXPECT_EQ(text(d, "foundLabel"), "0/10");
    EXPECT_TRUE(ops(d["audio"]).empty()) << "an unlisted object does nothing at all";

    const int first = listed[0];
    s.tap(positions[size_t(first)].x, positions[size_t(first)].y).wait(0.6);
    d = s.dump();
    EXPECT_EQ(text(d, "foundLabel"), "1/10");
    EXPECT_TRUE(contains(ops(d["audio"]), "sfx:object_clik.mp3"));
    // This reference points into d, so it must not be used after d is assigned again below.
    const json& found = node(d, "objects[" + std::to_string(first) + "]");
    EXPECT_FALSE(found["enabled"].get<bool>());
    EXPECT_EQ(found["scale"][0], 0);
    EXPECT_EQ(listedObjects(d).size(), 5u) << "a new object took the freed slot";

    // There are ten objects for five slots. The first five finds each bring in a replacement, and
    // after that nothing is left to list, so each further find closes a slot until all five have
    // scale 0.
    d = findAll(s, 1);
    EXPECT_EQ(text(d, "foundLabel"), "10/10");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(node(d, "listBoxes[" + std::to_string(k) + "]")["scale"][0], 0) << "slot " << k;
    }
    EXPECT_TRUE(testsupport::hasNode(d, "clearBanner"));
}

TEST(HiddenPlayScenario, FiveWrongTapsInARowCostFiveSeconds) {
    const Point spot = emptySpot(1);
    const auto positions = objectPositions(1);
    Scenario s = startLevel(1, 1.1);  // t = 3.1, clock at 02:59
    for (int i = 0; i < 4; ++i) {
        s.tap(spot.x, spot.y);
    }
    json d = s.dump();
    const auto audio = ops(d["audio"]);
    EXPECT_EQ(std::count(audio.begin(), audio.end(), "sfx:rong.mp3"), 4);
    const int listed = listedObjects(d).at(0);
    s.tap(positions[size_t(listed)].x, positions[size_t(listed)].y);
    // Five wrong taps have been made by now, but the find after the fourth cleared the count. This
    // one starts a new run, and the four taps in the loop below complete it.
    s.tap(spot.x, spot.y);  // the find reset the count: this is the first again
    d = s.dump();
    EXPECT_FALSE(testsupport::hasNode(d, "penaltyLabel"));
    for (int i = 0; i < 4; ++i) {
        s.tap(spot.x, spot.y);
    }
    d = s.dump();
    ASSERT_TRUE(testsupport::hasNode(d, "penaltyLabel"));
    EXPECT_EQ(text(d, "penaltyLabel"), "-5 Sce");
    EXPECT_EQ(text(d, "timeLabel"), "02:59") << "the clock shows the penalty at the next tick";
    s.wait(1.0);
    d = s.dump();
    // 179 s less the penalty of 5 and one tick is 173 s, or 02:53. The penalty is taken off at
    // once but only drawn with the next tick, hence the unchanged label just before.
    EXPECT_EQ(text(d, "timeLabel"), "02:53");
    EXPECT_FALSE(testsupport::hasNode(d, "penaltyLabel")) << "the label removed itself";

    // The edges of the band are not wrong taps.
    s.mark().tap(spot.x, 90).tap(spot.x, 768 - 90);
    EXPECT_TRUE(ops(s.dump()["audio"]).empty());
}

TEST(HiddenPlayScenario, PinchZoomsBetweenOneAndTwoAndThePictureAlwaysCoversTheWindow) {
    const Point spot = emptySpot(1);
    Scenario s = startLevel(1, 0.5);
    // The two fingers start 100 points apart and move to 200 apart. The scale grows by the added
    // distance over 200, so 100 more gives 1 + 0.5 = 1.5. Scaling by the ratio of the distances
    // would have given 2.
    s.add("down 1 " + std::to_string(spot.x - 50) + " " + std::to_string(spot.y));
    s.add("down 2 " + std::to_string(spot.x + 50) + " " + std::to_string(spot.y));
    s.add("move 1 " + std::to_string(spot.x - 100) + " " + std::to_string(spot.y) + " 2 " +
          std::to_string(spot.x + 100) + " " + std::to_string(spot.y));
    json d = s.dump();
    const json& layer = node(d, "sceneLayer");
    EXPECT_NEAR(layer["scale"][0].get<double>(), 1.5, 1e-3) << "100 points more spread";

    // A node scales about its anchor, so its left edge lies at pos + anchor * width * (1 - scale).
    // With anchor 0.5, scale 2 and position 0, that is -512, and the right edge is -512 + 2048 =
    // 1536, so the window is covered. The hundredth of a point allows for rounding.
    auto covers = [](const json& l) {
        const double sc = l["scale"][0], ax = l["anchor"][0], ay = l["anchor"][1];
        const double left = l["pos"][0].get<double>() + ax * 1024 * (1 - sc);
        const double bottom = l["pos"][1].get<double>() + ay * 768 * (1 - sc);
        return left <= 0.01 && bottom <= 0.01 && left + 1024 * sc >= 1023.99 &&
               bottom + 768 * sc >= 767.99;
    };
    EXPECT_TRUE(covers(layer));
    // Spreading the fingers across the whole window asks for far more than 2, and bringing them to
    // 10 points apart asks for less than 1, so both limits are reached. The layer is looked up
    // again after each dump, because the earlier reference belongs to the old d.
    s.add("move 1 0 " + std::to_string(spot.y) + " 2 1024 " + std::to_string(spot.y));
    d = s.dump();
    EXPECT_NEAR(node(d, "sceneLayer")["scale"][0].get<double>(), 2.0, 1e-6) << "clamped at 2";
    EXPECT_TRUE(covers(node(d, "sceneLayer")));
    s.add("move 1 500 " + std::to_string(spot.y) + " 2 510 " + std::to_string(spot.y));
    d = s.dump();
    EXPECT_NEAR(node(d, "sceneLayer")["scale"][0].get<double>(), 1.0, 1e-6) << "clamped at 1";
    EXPECT_TRUE(covers(node(d, "sceneLayer")));
    // Both fingers are lifted first, so that the next touch is a one-finger drag and not part of
    // the pinch.
    s.add("up 1 500 " + std::to_string(spot.y)).add("up 2 510 " + std::to_string(spot.y));

    // At scale 1 a drag is undone by the edge clamp.
    s.add("down 3 " + std::to_string(spot.x) + " " + std::to_string(spot.y));
    s.add("move 3 " + std::to_string(spot.x + 80) + " " + std::to_string(spot.y - 40));
    d = s.dump();
    // At scale 1 the picture is exactly as large as the window, so (0, 0) is the only position
    // that covers it and any drag is taken back.
    EXPECT_EQ(node(d, "sceneLayer")["pos"], json::array({0, 0}));
}

TEST(HiddenPlayScenario, HintsMarkCoverAndPickUntilSpent) {
    Scenario s = startLevel(1, 0.5);
    json d = s.dump();
    const Point h1 = positionOf(d, "hint1Button");
    const Point h2 = positionOf(d, "hint2Button");
    const Point h3 = positionOf(d, "hint3Button");
    const auto listed = listedObjects(d);

    // Two presses spend the first hint. Each has to choose a listed object that does not sparkle
    // yet, otherwise the count below would be 1.
    s.tap(h1.x, h1.y).tap(h1.x, h1.y);
    d = s.dump();
    int marked = 0;
    for (int i : listed) {
        marked += node(d, "starParticles[" + std::to_string(i) + "]")["visible"].get<bool>();
    }
    EXPECT_EQ(marked, 2) << "two different listed objects sparkle";
    EXPECT_EQ(text(d, "hint1CountLabel"), "0");
    s.mark().tap(h1.x, h1.y);
    d = s.dump();
    EXPECT_TRUE(ops(d["audio"]).empty()) << "a spent hint does nothing";
    EXPECT_EQ(text(d, "hint1CountLabel"), "0");

    // Half a second lets the cover grow to full size and opacity. It has faded out again by 3.2 s
    // later, while its use was counted off straight away.
    s.tap(h2.x, h2.y).wait(0.5);
    d = s.dump();
    EXPECT_EQ(node(d, "hintCover")["scale"][0], 1);
    EXPECT_EQ(node(d, "hintCover")["opacity"], 255);
    EXPECT_EQ(text(d, "hint2CountLabel"), "0");
    s.wait(3.2);
    EXPECT_EQ(node(s.dump(), "hintCover")["opacity"], 0);

    // The third hint works in two steps: the press spends it and changes the button's image, and
    // the next tap on a list entry says which object to mark.
    s.tap(h3.x, h3.y);
    d = s.dump();
    EXPECT_EQ(node(d, "hint3Button")["image"], "hint33.png");
    EXPECT_EQ(text(d, "hint3CountLabel"), "0");
    // Pick a slot whose object does not sparkle yet.
    for (int slot = 0; slot < 5; ++slot) {
        // A list box carries the index of its object in its tag, which is how a slot leads to the
        // matching star. Two of the five listed objects sparkle by now, so a slot that qualifies
        // is always found.
        const int object = node(d, "listBoxes[" + std::to_string(slot) + "]")["tag"];
        if (!node(d, "starParticles[" + std::to_string(object) + "]")["visible"].get<bool>()) {
            const Point entry = positionOf(d, "listBoxes[" + std::to_string(slot) + "]");
            s.tap(entry.x, entry.y);
            d = s.dump();
            EXPECT_TRUE(
                node(d, "starParticles[" + std::to_string(object) + "]")["visible"].get<bool>());
            break;
        }
    }
}

TEST(HiddenPlayScenario, PauseStopsTheClockAndResumeWaitsAFullSecond) {
    // The pause comes half a second after a tick. If resuming carried on with that half second,
    // the next tick would come 0.5 s after it. The label unchanged at 0.95 s and lower by one
    // shortly after 1 s shows that the timer starts afresh. A running clock would also have lost 3
    // s during the pause.
    Scenario s = startLevel(1, 1.5);  // t = 3.5, 02:59
    json d = s.dump();
    const Point pause = positionOf(d, "pauseButton");
    s.tap(pause.x, pause.y).wait(3.0);
    d = s.dump();
    EXPECT_TRUE(node(d, "pauseLayer")["visible"].get<bool>());
    EXPECT_EQ(node(d, "pauseLayer")["scale"][0], 1);
    EXPECT_EQ(text(d, "timeLabel"), "02:59");
    const Point resume = positionOf(d, "resumeButton");
    s.tap(resume.x, resume.y).wait(0.95);
    d = s.dump();
    EXPECT_FALSE(node(d, "pauseLayer")["visible"].get<bool>());
    EXPECT_EQ(text(d, "timeLabel"), "02:59");
    s.wait(0.1);
    EXPECT_EQ(text(s.dump(), "timeLabel"), "02:58");
}

TEST(HiddenPlayScenario, TimeRunningOutOpensTheGameOverPanelAndSavesNothing) {
    Scenario s = startLevel(1, 0);
    s.wait(180.05);  // the last tick, at t = 182
    json d = s.dump();
    EXPECT_EQ(text(d, "timeLabel"), "00:00");
    const auto audio = ops(d["audio"]);
    EXPECT_EQ(std::count(audio.begin(), audio.end(), "sfx:timelow.mp3"), 5);
    EXPECT_TRUE(contains(audio, "sfx:game_over.mp3"));
    EXPECT_EQ(node(d, "compTitle")["image"], "popup_gameover.png");
    // The panel is shared with the completed stage. After a loss, the parts about the score and
    // the next level are scaled to 0 and the remaining buttons are moved to fill the room, with
    // replay and menu 77.5 on either side of the centre at 512.
    for (const char* hidden :
         {"nextButton", "scoreBox", "highScoreBadge", "scoreLabel", "bestScoreLabel"}) {
        EXPECT_EQ(node(d, hidden)["scale"][0], 0) << hidden;
    }
    EXPECT_EQ(positionOf(d, "rateButton").x, 660);
    EXPECT_EQ(positionOf(d, "shareButton").x, 660);
    EXPECT_EQ(positionOf(d, "compReplayButton").x, 512 - 77.5);
    EXPECT_EQ(positionOf(d, "compMenuButton").x, 512 + 77.5);
    EXPECT_EQ(ops(d["host"]), (std::vector<std::string>{"showAd:2", "loadAd:2"}));
    s.wait(1.6);
    d = s.dump();
    EXPECT_EQ(node(d, "compLayer")["scale"][0], 1);
    EXPECT_TRUE(node(d, "compLayer")["visible"].get<bool>());
    s.wait(1.5);
    d = s.dump();
    // The first two calls are made when the time runs out, and the second load request follows
    // within the next 3.1 s. The order matters here, as the lists are compared whole.
    EXPECT_EQ(ops(d["host"]), (std::vector<std::string>{"showAd:2", "loadAd:2", "loadAd:2"}));
    EXPECT_EQ(text(d, "timeLabel"), "00:00") << "no tick after the game over";
    // A lost stage leaves no score key at all in the store, not a key with 0, and the level stays
    // at its starting value.
    EXPECT_EQ(d["store"].count("1_sub_score1"), 0u);
    EXPECT_EQ(d["store"]["level"], "0");
}

TEST(HiddenPlayScenario, PlayingLevelOneThroughScoresAndAdvances) {
    Scenario s = startLevel(1, 0.1);
    json d = findAll(s, 1);
    s.wait(1.0);  // levelComplite runs 1 s after the clear
    d = s.dump();
    // The clock stops at the clear, so the label read now still holds the seconds that were turned
    // into points, nine for each.
    const int left = [&] {
        const std::string clock = text(d, "timeLabel");
        return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
    }();
    const int score = left * 9;
    EXPECT_EQ(text(d, "scoreLabel"), std::to_string(score));
    EXPECT_EQ(text(d, "bestScoreLabel"), std::to_string(score));
    EXPECT_EQ(d["store"]["1_sub_score1"], std::to_string(score));
    EXPECT_EQ(d["store"]["level"], "1");
    EXPECT_TRUE(contains(ops(d["audio"]), "sfx:levelcompleted.mp3"));
    EXPECT_TRUE(contains(ops(d["host"]), "showAd:2"));
    for (int k = 0; k < 5; ++k) {
        // The stars light above 5, 205, 405, 605 and 805 points. A score of 600 would light the
        // first three, since it is above 405 but not above 605.
        const bool lit = score > 5 + 200 * k;
        EXPECT_EQ(node(d, "stars[" + std::to_string(k) + "]")["image"],
                  lit ? "level_screen_star_1.png" : "level_screen_star_0.png");
    }
    s.wait(3.1);
    d = s.dump();
    EXPECT_TRUE(contains(ops(d["host"]), "loadAd:2"));
    EXPECT_EQ(node(d, "compLayer")["scale"][0], 1);
    EXPECT_GT(node(d, "nextButton")["actions"].get<int>(), 0) << "next pulses";
}

TEST(HiddenPlayScenario, ABetterStoredBestStaysAndStarsFollowIt) {
    Scenario s({"--seed", "7"});
    // Ten finds with 0.6 s after each take at least 6 s, so this run stays below 180 * 9 = 1620 by
    // several ticks and cannot reach 1615. The stored level 5 is ahead of the level played, so
    // clearing level 1 must not set it back.
    s.add("set 1_sub_score1 1615").add("set level 5");
    s.add("scene 5 1").wait(2.1);
    findAll(s, 1);
    s.wait(1.0);
    const json d = s.dump();
    EXPECT_EQ(d["store"]["1_sub_score1"], "1615") << "a worse run leaves the best alone";
    EXPECT_EQ(text(d, "bestScoreLabel"), "1615");
    EXPECT_EQ(node(d, "stars[4]")["image"], "level_screen_star_1.png");
    EXPECT_EQ(d["store"]["level"], "5") << "replaying an earlier level leaves the progress";
}

TEST(HiddenPlayScenario, ALevelOfTheLastChapterPlaysThrough) {
    Scenario s = startLevel(145, 0.1);
    findAll(s, 145);
    s.wait(1.1);
    const json d = s.dump();
    EXPECT_EQ(text(d, "foundLabel"), "10/10");
    EXPECT_EQ(node(d, "levelLabel")["text"], "145-1");
    EXPECT_EQ(d["scene"]["stage"], "145-1") << "the dump names the stage on screen";
    const std::string clock = text(d, "timeLabel");
    const int left = std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
    EXPECT_EQ(text(d, "scoreLabel"), std::to_string(left * 9));
    EXPECT_EQ(d["store"]["145_sub_score1"], std::to_string(left * 9));
    // Chapters hold ten levels, so level 145 is the fifth of chapter 15, which gives "15_5.jpg".
    EXPECT_EQ(node(d, "picture")["image"], "15_5.jpg");
}

TEST(HiddenPlayScenario, ButtonsAndTheBackKeyLeaveFromEveryState) {
    // Each case enters the stage, runs its script lines and names the scene expected afterwards.
    // Scene 5 is the stage itself, so expecting 5 for the unknown key means that the game stayed
    // where it was.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int scene;
    };
    const std::vector<Case> cases = {
        {"back key during the banner", {"wait 0.5", "key back"}, 3},
        {"backspace while playing", {"wait 2.5", "key backspace"}, 3},
        {"another key does nothing", {"wait 2.5", "key 42"}, 5},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.add("scene 5 1");
        for (const auto& line : c.lines) s.add(line);
        s.wait(0.1);
        const json d = s.dump();
        EXPECT_EQ(d["scene"]["current"], c.scene) << c.what;
    }
    // From the pause overlay: each of its buttons, and the back key.
    for (const auto& [button, scene] : std::vector<std::pair<std::string, int>>{
             {"pauseHomeButton", 1}, {"pauseReplayButton", 5}, {"pauseMenuButton", 3}, {"", 3}}) {
        Scenario s = startLevel(1, 0.5);
        json d = s.dump();
        const Point pause = positionOf(d, "pauseButton");
        s.tap(pause.x, pause.y).wait(0.3);
        // Button positions are read once the overlay has opened, and mark() follows so that the
        // click of the pause button is not taken for the one under test.
        const json paused = s.dump();
        s.mark();
        if (button.empty()) {
            s.add("key back");
        } else {
            const Point p = positionOf(paused, button);
            s.tap(p.x, p.y);
        }
        s.wait(0.1);
        d = s.dump();
        EXPECT_EQ(d["scene"]["current"], scene) << button;
        EXPECT_EQ(ops(d["audio"]).at(0), "sfx:click.mp3") << "every press clicks: " << button;
    }
    // From the game-over panel: its replay, menu and home buttons, and the back key.
    for (const auto& [button, scene] : std::vector<std::pair<std::string, int>>{
             {"compReplayButton", 5}, {"compMenuButton", 3}, {"compHomeButton", 1}, {"", 3}}) {
        Scenario s = startLevel(1, 0);
        // This reaches t = 184, two seconds after the last tick at 182, by which time the
        // game-over panel has grown to full size and its buttons can be tapped.
        s.wait(182.0);
        json d = s.dump();
        if (button.empty()) {
            s.add("key back");
        } else {
            const Point p = positionOf(d, button);
            s.tap(p.x, p.y);
        }
        s.wait(0.1);
        EXPECT_EQ(s.dump()["scene"]["current"], scene) << "game over, " << button;
    }
    // From the completion panel: next leads to the difference stage of the same level.
    Scenario s = startLevel(1, 0.1);
    findAll(s, 1);
    // One second passes before the completion step, and the rest lets the panel open before its
    // next button is pressed.
    s.wait(2.6);
    json d = s.dump();
    const Point next = positionOf(d, "nextButton");
    s.tap(next.x, next.y).wait(0.1);
    d = s.dump();
    EXPECT_EQ(d["scene"]["current"], 6);
    EXPECT_EQ(d["scene"]["previous"], 5);
}

}  // namespace

namespace {

// The generated assets, with level 1's data file cut to three objects and the atlas frame of
// its second object taken out.
class DamagedLevel : public AssetOverlay {
  public:
    DamagedLevel() {
        const auto positions = objectPositions(1);
        std::string xs, ys;
        for (int i = 0; i < 3; ++i) {
            // The file counts y down from the top while the helper returns window y counted up, so
            // 768 - y turns it back: 468 is written as 300.
            xs += "<integer>" + std::to_string(int(positions[size_t(i)].x)) + "</integer>";
            ys += "<integer>" + std::to_string(int(768 - positions[size_t(i)].y)) + "</integer>";
        }
        replace("1_ObjectPoints.plist",
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>1-1x</key><array>" + xs +
                    "</array><key>1-1y</key><array>" + ys + "</array></dict></plist>");
        std::ifstream in(std::string(testsupport::assetDir()) + "/1_1_default.plist");
        std::stringstream atlas;
        atlas << in.rdbuf();
        std::string text = atlas.str();
        // The cut runs from the frame's key to the end of the first closing dict tag after it,
        // which is 7 characters long. The key must be present, and the frame's own dict must hold
        // no nested dict, or the rest of the plist would no longer be well formed.
        const size_t key = text.find("<key>mainobj2.png</key>");
        const size_t end = text.find("</dict>", key);
        text.erase(key, end + 7 - key);
        replace("1_1_default.plist", text);
    }
};

TEST(HiddenPlayScenario, AShortDataFileAndAMissingFrameLeaveAPlayableStage) {
    DamagedLevel level;
    // These positions come from the undamaged assets. The first three are the ones written to the
    // short file, so indices 0 and 2 are valid for the taps below.
    const auto positions = objectPositions(1);
    Scenario s(level.options());
    s.add("scene 5 1").wait(2.5);
    json d = s.dump();
    const std::string& log = s.lastRun().err;
    EXPECT_NE(log.find("1_ObjectPoints.plist: keys '1-1x' and '1-1y' hold 3 and 3 entries"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("1_1_default.plist: missing frame 'mainobj2.png'"), std::string::npos)
        << log;
    // Three entries less the one without a picture leaves two to find. The lost object keeps its
    // number free, so the others are still 0 and 2, and the three slots with nothing to show
    // close.
    EXPECT_EQ(text(d, "foundLabel"), "0/2");
    EXPECT_FALSE(testsupport::hasNode(d, "objects[1]"));
    EXPECT_EQ(listedObjects(d), (std::vector<int>{0, 2}));
    for (int slot = 2; slot < 5; ++slot) {
        EXPECT_EQ(node(d, "listBoxes[" + std::to_string(slot) + "]")["scale"][0], 0)
            << "empty slot closes";
    }
    // Pausing and resuming comes before the finds, so that this path too is run with an object
    // absent from the middle of the numbering.
    const Point pause = positionOf(d, "pauseButton");
    s.tap(pause.x, pause.y).wait(0.3);
    d = s.dump();
    EXPECT_TRUE(node(d, "pauseLayer")["visible"].get<bool>());
    const Point resume = positionOf(d, "resumeButton");
    s.tap(resume.x, resume.y).wait(0.3);
    // The first wait lets the found object and its slot finish before the next tap. The last one
    // covers the second before the completion step and the opening of the panel.
    s.tap(positions[0].x, positions[0].y).wait(0.6).tap(positions[2].x, positions[2].y).wait(3.2);
    d = s.dump();
    EXPECT_EQ(text(d, "foundLabel"), "2/2");
    EXPECT_TRUE(testsupport::hasNode(d, "clearBanner"));
    EXPECT_EQ(node(d, "compLayer")["scale"][0], 1) << "the stage can still be cleared";
    s.add("key back").wait(0.1);
    EXPECT_EQ(s.dump()["scene"]["current"], 3);
}

}  // namespace
