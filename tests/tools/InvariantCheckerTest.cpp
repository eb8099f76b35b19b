// Each of the monkey's rules catches the fault it stands for. Real dumps of the game are taken
// once, then altered the way the fault would show, and fed to the checker event by event.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/hosts/HostOptions.h"
#include "stages/HiddenStageHelpers.h"
#include "support/TestPaths.h"
#include "tools/driver/DumpTree.h"
#include "tools/driver/HeadlessSession.h"
#include "tools/monkey/InvariantChecker.h"

namespace {

using json = nlohmann::json;
using tools::DumpTree;
using tools::InvariantChecker;

// Dumps of a stage in play, its ready banner, the level selection and the chapter selection.
std::map<std::string, json>& dumps() {
    // Filled by SetUpTestSuite, after the table of cases has been built. That is why a case holds
    // dump names, functions and "@" points, and looks the dumps up only when it runs.
    static std::map<std::string, json> all;
    return all;
}

// Depth first, starting with the node itself. The pointer leads into the dump's own arrays, so
// adding or removing siblings of the found node may leave it dangling.
json* named(json& node, const std::string& name) {
    if (node.value("name", "") == name) {
        return &node;
    }
    for (auto& child : node["children"]) {
        if (json* found = named(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The name of the node that holds `name`, searching from `node`.
std::string parentOf(const json& node, const std::string& name) {
    // Gives a name and not a pointer, because addPanel looks up the same parent in another dump.
    // An empty result means that nothing was found.
    for (const auto& child : node["children"]) {
        if (child.value("name", "") == name) {
            return node.value("name", "");
        }
        std::string found = parentOf(child, name);
        if (!found.empty()) {
            return found;
        }
    }
    return "";
}

// Declared ahead because the two functions call each other: at() asks addPanel() for a missing
// panel, which uses at() to find the parent to put it under.
json& at(json& dump, const std::string& name);

// The completion panel is built when a stage first ends; a dump taken in play has none, so the
// one from a lost stage is put where the game puts it, hidden as it would be before it shows.
void addPanel(json& dump) {
    json& lost = dumps().at("lost");
    // A copy, so that the lost dump stays as it was taken for the other cases.
    json panel = *named(lost["root"], "compLayer");
    panel["visible"] = false;
    at(dump, parentOf(lost["root"], "compLayer"))["children"].push_back(panel);
}

// Throws on an unknown name, so a case whose node was renamed in the game fails loudly and does
// not pass with its fault left out. For the two panel names it first adds the panel and looks
// again; compTitle comes along inside compLayer.
json& at(json& dump, const std::string& name) {
    json* found = named(dump["root"], name);
    if (!found && (name == "compLayer" || name == "compTitle")) {
        addPanel(dump);
        found = named(dump["root"], name);
    }
    if (!found) {
        throw std::runtime_error("no node " + name);
    }
    return *found;
}

void removeNode(json& node, const std::string& name) {
    auto& children = node["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->value("name", "") == name) {
            // Erasing invalidates the iterator, so the loop ends here. Only this level stops: the
            // callers go on through their other children, and a node of the same name in another
            // branch is removed as well. The node first passed in is not a candidate itself.
            children.erase(it);
            return;
        }
        removeNode(*it, name);
    }
}

// The centre of a node of the dump, as "x y" for a script line.
std::string scriptPoint(const json& dump, const std::string& name) {
    const stagetest::Point p = stagetest::centreOf(dump, name);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// A line with "@NAME" in place of the point: the centre of that node in the level selection.
std::string resolve(const std::string& line) {
    // "tap @levelBox[0]" becomes "tap X Y" with that box's centre. All text after the @ is taken
    // as the name, so the point must end the line. The level selection is used even for a step
    // that shows the popup, since the finger aims at the grid below it.
    const size_t at = line.find('@');
    return at == std::string::npos
               ? line
               : line.substr(0, at) + scriptPoint(dumps().at("levels"), line.substr(at + 1));
}

// The entry an ad request leaves in a dump's host list. Steps start with that list empty, so a
// case adds one of these for each ad it wants the checker to see.
json ad() {
    return json{{"op", "showAd"}, {"arg", 2}, {"t", 1}};
}

// One event: what ran, which dump it leaves (changed by `change`), and which scene is on screen.
struct Step {
    std::string line;
    // A key of dumps(). The change works on a copy of that dump and may be null, which leaves the
    // copy as taken.
    std::string base;
    std::function<void(json&)> change;
    // Picks the address that stands for the scene object: steps with equal numbers are the same
    // scene to the checker, another number is a newly built one. It indexes an array of eight in
    // the test.
    int scene = 1;
};

struct Case {
    // Also becomes the test's name, with other characters than letters and digits turned into
    // underscores, so names must still differ after that.
    std::string name;
    // Only the last step may break a rule; the ones before it lead up to it and must pass.
    std::vector<Step> steps;
    std::string expected;  // empty: no rule may break
};

// Lets the test framework print a case by its name when it fails.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class InvariantCheckerTest : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() {
        engine::HostOptions options;
        options.assetDir = testsupport::assetDir();
        options.seed = 5;
        // One session takes all the dumps in turn, each from where the one before left the game,
        // so the order matters: "popup" is a tap on the level selection just dumped, and "hidden"
        // is the "ready" stage 2.6 seconds later.
        tools::HeadlessSession session(options);
        auto take = [&](const std::string& name, std::initializer_list<const char*> lines) {
            for (const char* line : lines) {
                // A failure here leaves only this lambda, before the dump is stored; a later at()
                // on that name then throws.
                ASSERT_FALSE(session.run(line));
            }
            dumps()[name] = session.dump();
        };
        take("selection", {"wait 2.5", "scene 2 0", "wait 0.5"});
        take("levels", {"scene 3 0", "wait 0.5"});
        const std::string box = scriptPoint(dumps().at("levels"), "levelBox[0]");
        // The joined string is a temporary that lives until the whole call has ended, so the
        // pointer into it stays valid while the lines run.
        take("popup", {("tap " + box).c_str(), "wait 1"});
        take("ready", {"scene 5 3", "wait 0.5"});
        take("hidden", {"wait 2.6"});
        take("diff", {"scene 6 3", "wait 2.6"});
        // Nothing is touched for 186 seconds, longer than the clock's 180 and the ready banner
        // together, so the stage ends lost and its panel is built.
        take("lost", {"scene 5 3", "wait 186"});
    }
};

// Plays the steps to a single checker, which sees each dump beside the one before it; the first
// step has none and passes null. Steps before the last must be clean, then the last is judged
// against the expected rule.
TEST_P(InvariantCheckerTest, ReportsTheFault) {
    const Case& c = GetParam();
    InvariantChecker checker;
    std::unique_ptr<DumpTree> before;
    std::vector<InvariantChecker::Violation> last;
    int scenes[8] = {};
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        // Each step starts from a fresh copy, so nothing a former step changed carries over. A
        // fault or a state that should last has to be set again in each step.
        json dump = dumps().at(step.base);
        // Drops the host calls of the real run, or its ads would count among those the case adds.
        dump["host"] = json::array();
        if (step.change) {
            step.change(dump);
        }
        auto after = std::make_unique<DumpTree>(dump);
        last = checker.check(resolve(step.line), &scenes[step.scene], before.get(), *after);
        if (i + 1 < c.steps.size()) {
            ASSERT_TRUE(last.empty())
                << "step " << i << ": " << last.front().invariant << ": " << last.front().what;
        }
        before = std::move(after);
    }
    if (c.expected.empty()) {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(last.empty()) << last.front().invariant << ": " << last.front().what;
        return;
    }
    ASSERT_FALSE(last.empty()) << "nothing reported";
    // Only the first violation is compared, so a case must not break another rule that is reported
    // earlier.
    EXPECT_EQ(last.front().invariant, c.expected) << last.front().what;
}

void clockAt(json& d, const char* text) {
    at(d, "timeLabel")["text"] = text;
}

void panel(json& d, const char* title) {
    // The ad comes in the same event as the panel, so ad-per-panel stays quiet in cases about
    // other rules. The title image is what sets a win apart from a loss here.
    d["host"].push_back(ad());
    at(d, "compLayer")["visible"] = true;
    at(d, "compTitle")["image"] = title;
}

// An ordinary second of play. It gives the step after it a dump to be compared with.
const Step kPlaying{"wait 1", "hidden", nullptr};

// The first n differences found, as the boxes and the counter show them.
void differencesFound(json& d, int n) {
    // For n = 9 this tags leftBoxes[0] to leftBoxes[8] and sets the counter to "9/10", so that the
    // boxes and the counter agree.
    for (int i = 0; i < n; ++i) {
        at(d, "leftBoxes[" + std::to_string(i) + "]")["tag"] = 1;
    }
    at(d, "foundLabel")["text"] = std::to_string(n) + "/10";
}

// Nine differences of stage 3-2 found, "level" at 5: the next find wins the stage.
void oneToGo(json& d) {
    differencesFound(d, 9);
    d["store"]["level"] = "5";
}

// The router's record of the change that brought the level selection.
void cameFrom(json& d, int previous) {
    d["scene"]["current"] = 3;
    d["scene"]["previous"] = previous;
}

// The back key on the stage, and the level selection it asks for, with its ad.
const Step kBackKey{"key back", "hidden", [](json& d) { d["host"].push_back(ad()); }};
// Its scene number is 2, so the checker sees a new scene. The record says it came from 5, the
// scene number the "hidden" dump was started with; the ad was already counted at the back key.
const Step kToLevels{"wait 0.1", "levels", [](json& d) { cameFrom(d, 5); }, 2};

// Stage 3-2 won at this event, saved as it should be: its best score, and "level" from 5 to 6.
void wonDifferences(json& d) {
    differencesFound(d, 10);
    d["store"]["level"] = "6";
    d["store"]["3_sub_score2"] = "1500";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InvariantCheckerTest,
    ::testing::Values(
        Case{"a stage played without a fault", {kPlaying, {"tap 20 700", "hidden", nullptr}}, ""},
        Case{"the clock rises",
             {kPlaying, {"wait 1", "hidden", [](json& d) { clockAt(d, "03:00"); }}},
             "clock"},
        Case{"the clock leaves 0 to 180",
             {{"wait 1", "hidden", [](json& d) { clockAt(d, "03:07"); }}},
             "clock"},
        Case{"the clock starts again after a win",
             {kPlaying,
              {"wait 1", "hidden", [](json& d) { panel(d, "levelcompletedtex.png"); }},
              {"wait 1", "hidden",
               [](json& d) {
                   // Shows the panel again without calling panel(), which would add a second ad
                   // for the same panel.
                   at(d, "compLayer")["visible"] = true;
                   clockAt(d, "02:58");
               }}},
             "clock-stops"},
        Case{"game over after a win",
             {{"wait 1", "hidden", [](json& d) { panel(d, "levelcompletedtex.png"); }},
              {"wait 1", "hidden", [](json& d) { panel(d, "popup_gameover.png"); }}},
             "one-end"},
        Case{"a panel without its ad",
             {{"wait 1", "hidden", [](json& d) { at(d, "compLayer")["visible"] = true; }}},
             "ad-per-panel"},
        Case{"a lost stage saves a score",
             {{"wait 1", "hidden", [](json& d) { panel(d, "popup_gameover.png"); }},
              {"tap 500 400", "hidden",
               [](json& d) {
                   // Sets the lost panel again because the step starts from a fresh copy, with no
                   // new ad, so that the saved score is the only fault.
                   at(d, "compLayer")["visible"] = true;
                   at(d, "compTitle")["image"] = "popup_gameover.png";
                   d["store"]["3_sub_score1"] = "900";
               }}},
             "lost-saves"},
        Case{"progress rises with no completion",
             {kPlaying, {"tap 500 400", "hidden", [](json& d) { d["store"]["level"] = "1"; }}},
             "level-step"},
        Case{"progress rises by one on completing the stage",
             {{"wait 1", "hidden", [](json& d) { d["store"]["level"] = "4"; }},
              {"wait 1", "hidden",
               [](json& d) {
                   // The same kind of rise as in the case before, but in the event that shows the
                   // completion panel, which makes it allowed.
                   panel(d, "levelcompletedtex.png");
                   d["store"]["level"] = "5";
               }}},
             ""},
        Case{"progress rises by one at the stage's last find",
             {{"wait 1", "diff", oneToGo}, {"tap 500 400", "diff", wonDifferences}},
             ""},
        Case{"a won stage saved only at its panel",
             {{"wait 1", "diff", oneToGo},
              {"tap 500 400", "diff", [](json& d) { oneToGo(d), differencesFound(d, 10); }}},
             "win-saves"},
        Case{"the clock runs on after the last find",
             {{"wait 1", "diff", oneToGo},
              {"tap 500 400", "diff", wonDifferences},
              {"wait 0.5", "diff",
               [](json& d) {
                   // Repeats the won state first, so the clock is the only thing that differs from
                   // the step before.
                   wonDifferences(d);
                   clockAt(d, "02:55");
               }}},
             "clock-stops"},
        Case{"a best score falls",
             {{"wait 1", "hidden", [](json& d) { d["store"]["3_sub_score1"] = "900"; }},
              {"wait 1", "hidden", [](json& d) { d["store"]["3_sub_score1"] = "810"; }}},
             "best-scores"},
        Case{"the counter counts a find that did not happen",
             {{"wait 1", "hidden", [](json& d) { at(d, "foundLabel")["text"] = "2/10"; }}},
             "found-count"},
        Case{"a found object stays in the list",
             {{"wait 1", "hidden",
               [](json& d) {
                   const std::string i = "4";
                   // Taking the star away and counting 1/10 makes object 4 a proper find. Its list
                   // entry is then forced to be visible, full size and without actions, so it is
                   // not on its way out either and only the list is wrong.
                   removeNode(d["root"], "starParticles[" + i + "]");
                   at(d, "foundLabel")["text"] = "1/10";
                   json& entry = at(d, "listItems[" + i + "]");
                   entry["visible"] = true;
                   entry["scale"] = {1, 1};
                   entry["actions"] = 0;
               }}},
             "found-leaves-list"},
        Case{"the picture zooms past 2",
             {{"wait 1", "hidden",
               [](json& d) { at(d, "sceneLayer")["scale"] = {2.5, 2.5}; }}},
             "picture-covers"},
        Case{"the picture leaves an edge of the window",
             {{"wait 1", "hidden",
               [](json& d) { at(d, "sceneLayer")["world"] = {3, 0, 1027, 768}; }}},
             "picture-covers"},
        Case{"one level selection with its ad", {kPlaying, kBackKey, kToLevels}, ""},
        Case{"three back keys build three level selections",
             {kPlaying, kBackKey, kBackKey, kBackKey, kToLevels},
             "ad-per-build"},
        Case{"the router records a change that never ran",
             {kPlaying,
              {"tap 500 400", "hidden", nullptr},
              {"wait 0.1", "levels",
               [](json& d) {
                   // With its ad in place the new selection is properly announced; what is wrong
                   // is the recorded origin, 6, when the steps before were on a stage of scene 5.
                   d["host"].push_back(ad());
                   cameFrom(d, 6);
               },
               2}},
             "scene-route"},
        Case{"a finger held as the popup opens lifts to nothing",
             {kPlaying, kBackKey, kToLevels, {"down 3 @levelBox[1]", "levels", nullptr, 2},
              {"tap @levelBox[0]", "popup", nullptr, 2}, {"up 3 @levelBox[1]", "popup", nullptr, 2}},
             ""},
        Case{"a finger held as the popup opens presses a level below it",
             {kPlaying, kBackKey, kToLevels, {"down 3 @levelBox[1]", "levels", nullptr, 2},
              {"tap @levelBox[0]", "popup", nullptr, 2},
              {"up 3 @levelBox[1]", "popup",
               [](json& d) { at(d, "popupTitleLabel")["text"] = "2"; }, 2}},
             "overlay-shuts"},
        Case{"a switch loses its key",
             {{"wait 1", "hidden", [](json& d) { d["store"]["isSFXEnable"] = "true"; }}},
             "store"},
        Case{"a second finger reaches a hint through the ready banner",
             {{"wait 0.1", "ready", nullptr},
              {"down 2 120 60", "ready", nullptr},
              {"up 2 120 60", "ready",
               [](json& d) { at(d, "hint2CountLabel")["text"] = "0"; }}},
             "overlay-shuts"},
        Case{"a negative progress locks chapter 1",
             {{"wait 1", "selection",
               [](json& d) {
                   // Searches for the button inside the first page only, so that a button of the
                   // same name on another page is not the one disabled. The stored progress is
                   // left alone: the disabled button is the fault.
                   json& page = at(d, "chapterPage[0]");
                   json* play = named(page, "chapterPlayButton");
                   (*play)["enabled"] = false;
               }}},
             "chapter-one-open"},
        Case{"a difference stage played without a fault",
             {{"wait 1", "diff", nullptr}, {"tap 20 700", "diff", nullptr}},
             ""}),
    [](const ::testing::TestParamInfo<Case>& param) {
        std::string name;
        // The test framework takes only letters, digits and underscores in these names: "a panel
        // without its ad" becomes a_panel_without_its_ad. The cast is needed because isalnum is
        // undefined for negative values.
        for (const char ch : param.param.name) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

}  // namespace
