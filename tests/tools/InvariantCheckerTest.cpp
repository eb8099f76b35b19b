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
    // Being a function-local static, the map is built on the first call. SetUpTestSuite fills it
    // once and every case then reads from it, so a test copies a dump before changing it.
    static std::map<std::string, json> all;
    return all;
}

// Searches depth first and tests the node before its children, so the first match in tree order
// wins when a name occurs twice. The pointer leads into the tree itself and holds only until an
// array around it grows or shrinks.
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
    // The node is const, so [] cannot add a missing member: each node visited must have
    // "children". An empty string means not found, so the holder must have a name of its own.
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

// Declared ahead because addPanel and at call each other.
json& at(json& dump, const std::string& name);

// The completion panel is built when a stage first ends; a dump taken in play has none, so the
// one from a lost stage is put where the game puts it, hidden as it would be before it shows.
void addPanel(json& dump) {
    json& lost = dumps().at("lost");
    // Copied by value, so hiding the panel below leaves the shared "lost" dump as it was taken.
    json panel = *named(lost["root"], "compLayer");
    panel["visible"] = false;
    // The parent's name comes from the lost dump but is looked up in the dump being changed; at
    // throws if that dump has no such node.
    at(dump, parentOf(lost["root"], "compLayer"))["children"].push_back(panel);
}

json& at(json& dump, const std::string& name) {
    json* found = named(dump["root"], name);
    // Only the two panel names may be absent from a dump. The missing panel is added and the
    // search runs again; any other missing name throws, so a misspelt or renamed node fails the
    // case instead of leaving the dump unaltered.
    if (!found && (name == "compLayer" || name == "compTitle")) {
        addPanel(dump);
        found = named(dump["root"], name);
    }
    if (!found) {
        throw std::runtime_error("no node " + name);
    }
    return *found;
}

// Looks only below `node`, never at `node` itself.
void removeNode(json& node, const std::string& name) {
    auto& children = node["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->value("name", "") == name) {
            children.erase(it);
            // Erasing makes the iterator invalid, so this list is left at once. Callers higher up
            // go on with their other children, so a second node of the same name in another branch
            // is removed too.
            return;
        }
        removeNode(*it, name);
    }
}

// One ad as it stands in a dump's "host" list. The test empties that list before each change, so
// every push adds one ad to that step alone.
json ad() {
    return json{{"op", "showAd"}, {"arg", 2}, {"t", 1}};
}

// One event: what ran, which dump it leaves (changed by `change`), and which scene is on screen.
struct Step {
    // Handed to the checker as the text of the event.
    std::string line;
    // Key into dumps().
    std::string base;
    // Empty when the dump is used as taken; the cases pass nullptr for that.
    std::function<void(json&)> change;
    // Index into the test's array of eight scenes, so 0 to 7. Steps with the same number are seen
    // as the same scene, and another number means the scene was replaced.
    int scene = 1;
};

// The steps run in order through one checker. Only the last may break a rule; those before it
// prepare the ground and must pass.
struct Case {
    std::string name;
    std::vector<Step> steps;
    std::string expected;  // empty: no rule may break
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case's name and not the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class InvariantCheckerTest : public ::testing::TestWithParam<Case> {
  protected:
    // Runs once before the suite's first test. All dumps come from one session, so the order of
    // the takes matters: "hidden" is the stage opened for "ready", 2.6 seconds later, when the
    // banner has gone.
    static void SetUpTestSuite() {
        engine::HostOptions options;
        options.assetDir = testsupport::assetDir();
        options.seed = 5;
        tools::HeadlessSession session(options);
        auto take = [&](const std::string& name, std::initializer_list<const char*> lines) {
            for (const char* line : lines) {
                // A fatal assertion leaves only the lambda: the dump is not stored, but the later
                // takes still run.
                ASSERT_FALSE(session.run(line));
            }
            dumps()[name] = session.dump();
        };
        take("selection", {"wait 2.5", "scene 2 0", "wait 0.5"});
        take("levels", {"scene 3 0", "wait 0.5"});
        take("ready", {"scene 5 3", "wait 0.5"});
        take("hidden", {"wait 2.6"});
        take("diff", {"scene 6 3", "wait 2.6"});
        // 186 seconds outlast the stage's clock of 180, so the stage is lost and its panel has
        // been built.
        take("lost", {"scene 5 3", "wait 186"});
    }
};

TEST_P(InvariantCheckerTest, ReportsTheFault) {
    const Case& c = GetParam();
    InvariantChecker checker;
    std::unique_ptr<DumpTree> before;
    std::vector<InvariantChecker::Violation> last;
    // Only the addresses matter: each stands for the identity of one scene.
    int scenes[8] = {};
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        // A copy, so one step's change reaches neither the next step nor another case. What should
        // last over two steps has to be set in both.
        json dump = dumps().at(step.base);
        // Drops the host calls recorded while the dump was taken; otherwise old ads would count
        // for this step.
        dump["host"] = json::array();
        if (step.change) {
            step.change(dump);
        }
        auto after = std::make_unique<DumpTree>(dump);
        // On the first step `before` is null, as there is no earlier state to compare with.
        last = checker.check(step.line, &scenes[step.scene], before.get(), *after);
        // In a case of three steps this covers steps 0 and 1. A rule broken too early would
        // otherwise be overwritten by the next result and go unseen.
        if (i + 1 < c.steps.size()) {
            ASSERT_TRUE(last.empty())
                << "step " << i << ": " << last.front().invariant << ": " << last.front().what;
        }
        // The tree just checked becomes the next step's earlier state, and moving it keeps it
        // alive until then.
        before = std::move(after);
    }
    if (c.expected.empty()) {
        EXPECT_TRUE(last.empty()) << last.front().invariant << ": " << last.front().what;
        return;
    }
    ASSERT_FALSE(last.empty()) << "nothing reported";
    // Only the first violation is compared, so further ones behind it do not fail the case.
    EXPECT_EQ(last.front().invariant, c.expected) << last.front().what;
}

void clockAt(json& d, const char* text) {
    at(d, "timeLabel")["text"] = text;
}

// Ends the stage the proper way, with the ad and the panel in the same step, so that ad-per-panel
// stays quiet and the case can test another rule.
void panel(json& d, const char* title) {
    d["host"].push_back(ad());
    at(d, "compLayer")["visible"] = true;
    at(d, "compTitle")["image"] = title;
}

// An unaltered first step, giving the step after it something to be compared with.
const Step kPlaying{"wait 1", "hidden", nullptr};

// The first n differences found, as the boxes and the counter show them.
void differencesFound(json& d, int n) {
    // Boxes and counter change together so that they agree: n = 9 tags boxes 0 to 8 and writes
    // "9/10".
    for (int i = 0; i < n; ++i) {
        at(d, "leftBoxes[" + std::to_string(i) + "]")["tag"] = 1;
    }
    at(d, "foundLabel")["text"] = std::to_string(n) + "/10";
}

// The cases name their dumps and keep their changes as functions because the list is built before
// any dump exists. Where a panel or scene lasts over several steps, the ads are added only in the
// step that causes them: three back keys push three ads, and the rule breaks when scene 2 appears.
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
                   // The panel is still up from the step before, so it is shown again without a
                   // second ad.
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
                   at(d, "compLayer")["visible"] = true;
                   at(d, "compTitle")["image"] = "popup_gameover.png";
                   // The step before had no such score, so it counts as saved after the loss.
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
                   // Panel and progress change in one step, and 4 to 5 is a rise of exactly one,
                   // so no rule may break.
                   panel(d, "levelcompletedtex.png");
                   d["store"]["level"] = "5";
               }}},
             ""},
        Case{"progress rises by one at the stage's last find",
             {{"wait 1", "diff",
               [](json& d) {
                   differencesFound(d, 9);
                   d["store"]["level"] = "5";
               }},
              {"tap 500 400", "diff",
               [](json& d) {
                   // The tenth find raises progress from 5 to 6 while no panel is showing yet;
                   // this too must pass.
                   differencesFound(d, 10);
                   d["store"]["level"] = "6";
               }}},
             ""},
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
                   // The missing star marks object 4 as found, and the counter agrees with one
                   // find, so found-count has nothing to report.
                   removeNode(d["root"], "starParticles[" + i + "]");
                   at(d, "foundLabel")["text"] = "1/10";
                   json& entry = at(d, "listItems[" + i + "]");
                   entry["visible"] = true;
                   entry["scale"] = {1, 1};
                   // Visible, at full size and with no action running, the entry is not on its way
                   // out of the list.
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
        Case{"one level selection with its ad", {kPlaying,
                                                 {"key back", "hidden",
                                                  [](json& d) { d["host"].push_back(ad()); }},
                                                 {"wait 0.1", "levels", nullptr, 2}},
             ""},
        Case{"three back keys build three level selections",
             {kPlaying,
              {"key back", "hidden", [](json& d) { d["host"].push_back(ad()); }},
              {"key back", "hidden", [](json& d) { d["host"].push_back(ad()); }},
              {"key back", "hidden", [](json& d) { d["host"].push_back(ad()); }},
              {"wait 0.1", "levels", nullptr, 2}},
             "ad-per-build"},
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
                   // The button is searched for inside the first page only, so another chapter's
                   // button cannot be taken for it.
                   json& page = at(d, "chapterPage[0]");
                   json* play = named(page, "chapterPlayButton");
                   (*play)["enabled"] = false;
               }}},
             "chapter-one-open"},
        Case{"a difference stage played without a fault",
             {{"wait 1", "diff", nullptr}, {"tap 20 700", "diff", nullptr}},
             ""}),
    [](const ::testing::TestParamInfo<Case>& param) {
        // GoogleTest wants unique names without spaces or punctuation, so "the clock leaves 0 to
        // 180" becomes "the_clock_leaves_0_to_180". Two case names that differ only in such
        // characters would collide.
        std::string name;
        for (const char ch : param.param.name) {
            // The cast keeps a negative char from reaching isalnum, where it would be undefined.
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

}  // namespace
