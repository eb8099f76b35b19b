/*
 * Checks a running game from outside: after each input line it compares the dump taken before the
 * line with the dump taken after, and returns a list of broken rules. check() is the entry point.
 * It splits the event's showAd calls between level selections and stage panels, notices a change
 * of scene, then runs the checks on touches, store, stage, progress, scores and menus. What must
 * last longer than one event lives in members: visit_ is cleared at each new scene, while the
 * level, the best scores and the coverage go on across scenes. The events therefore have to be
 * passed in the order they were played.
 */
#include "tools/monkey/InvariantChecker.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/GameController.h"
#include "app/LevelNames.h"
#include "app/SavedKeys.h"
#include "engine/services/KeyValueStore.h"

namespace tools {
namespace {

using game::GameController;
using Node = DumpTree::Node;

// Node names, matched exactly against a touched item and its ancestors, and looked up again for
// coverage. A layer missing here counts as no overlay, so touches on it are not checked.
const char* const kOverlays[] = {"readyLayer", "pauseLayer", "compLayer",
                                 "rateLayer",  "exitPopup",  "levelPopup"};
const char* const kSwitches[] = {"isSFXEnable", "isBGMEnable", "isVibrateEnable"};
// Labels that only a touch changes: counts of finds and hints, the popup's level.
const char* const kTouchLabels[] = {"foundLabel",      "hint1CountLabel", "hint2CountLabel",
                                    "hint3CountLabel", "hintCountLabel",  "popupTitleLabel"};

// "2:05" gives 2 * 60 + 5 = 125. A missing label or a text without two numbers gives -1, which
// checkClock reports as out of range.
int clockSeconds(const Node* label) {
    int m = 0;
    int s = 0;
    return label && std::sscanf(label->text().c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : -1;
}

int parse(const std::string& text) {
    return engine::KeyValueStore::parseInteger(text);
}

// The results are added up over a visit, so they are right only as long as each dump lists just
// the host calls of its own event.
int countAds(const DumpTree& t) {
    const auto& ops = t.state().hostOps;
    return int(std::count(ops.begin(), ops.end(), "showAd"));
}

// The pair is compared between two dumps: any difference means that the event asked for a scene.
std::pair<int, int> request(const DumpTree& t) {
    return {t.state().current, t.state().previous};
}

// A missing node reads the same as an empty text, so a label absent from both dumps counts as
// unchanged.
std::string textOf(const DumpTree& t, const char* name) {
    const Node* n = t.find(name);
    return n ? n->text() : std::string();
}

// The event took the stage's last find: its counter reached its total. A stage is won, and its
// progress saved, at that moment.
bool tookLastFind(const DumpTree& before, const DumpTree& after) {
    // From "4/5" to "5/5" gives was 4, now 5, total 5: the last find. From "5/5" to "5/5" gives
    // false, since was must lie below the total, so one win is seen in one event. The second read
    // overwrites total, so both counts are held against the later total.
    int was = 0;
    int now = 0;
    int total = 0;
    return std::sscanf(textOf(before, "foundLabel").c_str(), "%d/%d", &was, &total) == 2 &&
           std::sscanf(textOf(after, "foundLabel").c_str(), "%d/%d", &now, &total) == 2 &&
           total > 0 && was < total && now == total;
}

bool isStage(const std::string& screen) {
    return screen == "HiddenPlay" || screen == "DiffPlay";
}

bool isStageType(int type) {
    return type == GameController::kHiddenStage || type == GameController::kDifferenceStage;
}

// The scene type that shows the screen; -1 for none.
int sceneTypeOf(const std::string& screen) {
    static const std::map<std::string, int> types{
        {"SplashScreen", GameController::kSplash},
        {"MainScreen", GameController::kMainMenu},
        {"SelectionScreen", GameController::kChapterSelection},
        {"ModeScreen", GameController::kLevelSelection},
        {"HiddenPlay", GameController::kHiddenStage},
        {"DiffPlay", GameController::kDifferenceStage}};
    const auto it = types.find(screen);
    return it == types.end() ? -1 : it->second;
}

// A key not yet stored reads as 0, the same as no progress.
int storedInteger(const DumpTree& t, const std::string& key) {
    const auto it = t.store().find(key);
    return it == t.store().end() ? 0 : parse(it->second);
}

}  // namespace

// The strings must match the ones passed to report(), since off_ is looked up by them. A new check
// needs its name added here too.
const std::vector<std::string>& InvariantChecker::names() {
    static const std::vector<std::string> all{
        "clock",           "clock-stops",  "one-end",     "win-saves",         "lost-saves",
        "level-step",      "best-scores",  "found-count", "found-leaves-list", "picture-covers",
        "ad-per-panel",    "ad-per-build", "store",       "overlay-shuts",     "scene-route",
        "chapter-one-open"};
    return all;
}

InvariantChecker::InvariantChecker(std::set<std::string> off) : off_(std::move(off)) {}

// Switching an invariant off drops its reports here and nowhere else. The checks still run, so the
// state they share, such as the level and the clock, stays right for the others.
void InvariantChecker::report(std::vector<Violation>& out, const char* invariant,
                              std::string what) const {
    if (!off_.count(invariant)) {
        out.push_back({invariant, std::move(what)});
    }
}

// Climbs from the item at the point through its parents and returns the nearest overlay. A
// negative parent index marks the root. No item at the point, or no overlay above it, gives an
// empty string.
std::string InvariantChecker::overlayAt(const DumpTree& t, double x, double y) {
    const Node* item = t.itemAt({float(x), float(y)});
    for (const Node* n = item; n; n = n->parent < 0 ? nullptr : &t.nodes()[size_t(n->parent)]) {
        for (const char* overlay : kOverlays) {
            if (n->name == overlay) {
                return overlay;
            }
        }
    }
    return {};
}

// The scene pointer serves as an identity only: it is compared and kept, not read through. before
// may be null, as when there is no earlier dump, and the checks that compare two dumps are then
// skipped.
std::vector<InvariantChecker::Violation> InvariantChecker::check(const std::string& line,
                                                                 const void* scene,
                                                                 const DumpTree* before,
                                                                 const DumpTree& after) {
    std::vector<Violation> out;
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    const bool frames = verb == "wait" || verb == "tap";
    const int ads = countAds(after);
    const bool requested = before && request(*before) != request(after);

    // A level selection asks for its ad while it is built, in the event that asks for it; the
    // stages' panels ask for theirs in a frame. Events without frames build, never end stages.
    int buildAds = 0;
    // Starts with all ads as the panels' and moves some to the build. A tap that asks for a level
    // selection and comes with 2 showAd calls gives 1 to the build and leaves 1 for a panel, as
    // the tap's frames can also end a stage.
    int panelAds = ads;
    if (!frames) {
        buildAds = ads;
        panelAds = 0;
    } else if (verb == "tap" && requested && after.sceneType() == GameController::kLevelSelection) {
        buildAds = std::min(ads, 1);
        panelAds = ads - buildAds;
    }

    const std::string screen = after.screen();
    const bool newScene = scene != scene_;
    if (newScene) {
        // Must come before visit_ is reset below: checkRoute takes the screen that was left from
        // visit_.screen. The first scene of a run has no route to check.
        if (scene_) {
            checkRoute(after, screen, out);
        }
        scene_ = scene;
        visit_ = Visit{};
        visit_.screen = screen;
        ++coverage_.screens[screen];
        // Fingers still down belong to the old scene's overlays, so their records must not be
        // matched against the new scene.
        fingerOverlay_.clear();
        // The ad is asked for in one event and the screen appears in a later one, so the count
        // waits in pendingBuildAds_. A tap that asks adds 1; when ModeScreen then shows, exactly 1
        // must be waiting. With any other screen, ads still waiting belong to a selection that was
        // replaced before it showed.
        if (screen == "ModeScreen" && pendingBuildAds_ != 1) {
            report(out, "ad-per-build",
                   "the level selection came with " + std::to_string(pendingBuildAds_) +
                       " showAd calls for one build");
        } else if (screen != "ModeScreen" && pendingBuildAds_ > 0) {
            report(out, "ad-per-build",
                   std::to_string(pendingBuildAds_) +
                       " showAd calls of level selections that never showed (" + screen +
                       " came instead)");
        }
        pendingBuildAds_ = 0;
    }
    // Added after the comparison above, so that ads of this event count towards the next scene and
    // not the one that has just appeared.
    pendingBuildAds_ += buildAds;

    // A touch that began on the scene before this one tells nothing about this one.
    if (before && !newScene) {
        checkCovered(line, *before, after, out);
    }
    checkStore(after, out);
    bool completedNow = false;
    if (isStage(screen)) {
        const bool lastFind = before && !newScene && tookLastFind(*before, after);
        checkStage(after, panelAds, lastFind, out);
        if (lastFind) {
            checkWinSaves(*before, after, out);
        }
        const Node* title = after.find("compTitle");
        // Two events can complete a stage: the last find itself, and the later one in which the
        // panel asks for its ad. The title's image tells a won panel from a lost one.
        completedNow =
            (panelAds > 0 && title && title->image() != "popup_gameover.png") || lastFind;
    } else if (panelAds > 0) {
        report(out, "ad-per-build",
               std::to_string(panelAds) + " showAd calls on " + screen + " with no build");
    }
    // Runs after checkStage, which fills in visit_.label on the first event of a stage; the step
    // is checked against that label.
    checkLevelStep(after, completedNow, out);
    checkBestScores(after, out);
    checkMenus(after, out);
    noteCoverage(after);
    return out;
}

// A touch on an overlay must leave what lies below it alone. The overlay is looked up in the dump
// before the event, because the touch itself may close it.
void InvariantChecker::checkCovered(const std::string& line, const DumpTree& before,
                                    const DumpTree& t, std::vector<Violation>& out) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string overlay;
    bool held = false;
    if (verb == "tap") {
        double x = 0;
        double y = 0;
        words >> x >> y;
        overlay = overlayAt(before, x, y);
    } else if (verb == "down" || verb == "up") {
        int id = 0;
        double x = 0;
        double y = 0;
        words >> id >> x >> y;
        if (verb == "down") {
            // The overlay is remembered per finger at the down, so that an up is judged by where
            // its touch began, even if the finger has moved or the overlay has gone since.
            fingerOverlay_[id] = overlayAt(before, x, y);
        }
        // For an up whose down was not recorded, the lookup makes an empty entry. It reads as no
        // overlay and is erased just below.
        overlay = fingerOverlay_[id];
        if (verb == "up") {
            fingerOverlay_.erase(id);
            // A finger already down when an overlay opened over it was taken from what lies
            // below: lifting it there presses nothing.
            if (overlay.empty()) {
                overlay = overlayAt(before, x, y);
                held = !overlay.empty();
            }
        }
    }
    if (overlay.empty()) {
        return;
    }
    const std::string on = held ? "a touch held down while " + overlay + " opened over it"
                                : "a touch that went down on " + overlay;
    for (const char* name : kTouchLabels) {
        const std::string was = textOf(before, name);
        const std::string now = textOf(t, name);
        if (was != now) {
            report(out, "overlay-shuts",
                   on + " changed " + name + " from '" + was + "' to '" + now + "'");
        }
    }
    const Node* pauseBefore = before.find("pauseLayer");
    const Node* pauseNow = t.find("pauseLayer");
    // The pause layer's own buttons may show or hide it, so it is exempt. Under another overlay, a
    // change of its visibility means that the touch got through.
    if (overlay != "pauseLayer" && pauseBefore && pauseNow &&
        pauseBefore->visible() != pauseNow->visible()) {
        report(out, "overlay-shuts",
               on + (pauseNow->visible() ? " paused" : " resumed") + " the stage below it");
    }
    const auto [type, previous] = request(t);
    if (request(before) != std::pair{type, previous}) {
        // Leaving through the pause or end panel is a proper request, and the level popup may ask
        // for a stage but for no other scene type. A held touch has no such right, as it did not
        // begin on the overlay's buttons.
        const bool ownButtons = !held && (overlay == "pauseLayer" || overlay == "compLayer" ||
                                          (overlay == "levelPopup" && isStageType(type)));
        if (!ownButtons) {
            report(out, "overlay-shuts",
                   on + " asked for scene type " + std::to_string(type) + " from below it");
        }
    }
}

void InvariantChecker::checkStore(const DumpTree& t, std::vector<Violation>& out) {
    // Troubles gathered since the last call are reported once and then cleared, even when the dump
    // itself has no store.
    for (const std::string& trouble : storeTrouble_) {
        report(out, "store", "the store failed: " + trouble);
    }
    storeTrouble_.clear();
    if (!t.state().store) {
        report(out, "store", "the dump has no store");
        return;
    }
    const DumpTree::Store& store = t.store();
    for (const char* key : kSwitches) {
        const auto it = store.find(key);
        if (it == store.end()) {
            // Missing switches are excused in the first store seen, as launched_ is set only at
            // the end. From the next one on, each must be there.
            if (launched_) {
                report(out, "store", std::string("switch ") + key + " is missing");
            }
            continue;
        }
        const std::string& value = it->second;
        // The value repeats the key: "isSFXEnabletrue" or "isSFXEnablefalse". A bare "true" is
        // reported.
        if (value != std::string(key) + "true" && value != std::string(key) + "false") {
            report(out, "store", std::string("switch ") + key + " holds '" + value + "'");
        }
    }
    launched_ = true;
}

void InvariantChecker::checkRoute(const DumpTree& t, const std::string& screen,
                                  std::vector<Violation>& out) {
    const int was = sceneTypeOf(visit_.screen);
    const int now = sceneTypeOf(screen);
    // A screen without a scene type has nothing to compare with, so the change is let through.
    if (was < 0 || now < 0) {
        return;
    }
    // One change a frame: the router records the scenes that ran, and no other.
    if (t.state().previous != was || t.state().current != now) {
        report(out, "scene-route",
               "the router records scene types " + std::to_string(t.state().previous) + " to " +
                   std::to_string(t.state().current) + " for the change from " + visit_.screen +
                   " (" + std::to_string(was) + ") to " + screen + " (" + std::to_string(now) +
                   ")");
    }
}

void InvariantChecker::checkWinSaves(const DumpTree& before, const DumpTree& t,
                                     std::vector<Violation>& out) {
    int n = 0;
    int s = 0;
    // The label is the stage's two numbers: "2-5" gives n = 2 and s = 5. Without both there is no
    // key to look for.
    if (std::sscanf(visit_.label.c_str(), "%d-%d", &n, &s) != 2) {
        return;
    }
    // Won at this moment, so saved at this moment: a player who leaves now keeps the win. The
    // score itself is not on screen yet (the clock may still show a second a penalty took).
    const std::string where = " at the last find (stage " + visit_.label + ")";
    const std::string key = game::keys::subScoreKey(n, s);
    if (!t.store().count(key)) {
        report(out, "win-saves", "no best score " + key + where);
    }
    const int inOrder = game::LevelNames::stageInOrder(n, s);
    const int progress = storedInteger(t, game::keys::kLevel);
    // Progress has to move only when the stage won is the next in order. For stage 7 in order, a
    // stored 6 must become 7; a stored 9 means a replay, and checkLevelStep watches that it does
    // not fall.
    if (storedInteger(before, game::keys::kLevel) == inOrder - 1 && progress != inOrder) {
        report(out, "win-saves",
               "\"level\" holds " + std::to_string(progress) + ", not " + std::to_string(inOrder) +
                   where);
    }
}

void InvariantChecker::checkStage(const DumpTree& t, int adsNow, bool lastFind,
                                  std::vector<Violation>& out) {
    // Comes first: it sets the label used in where, the ad count and the clock at the end, which
    // the checks below read.
    noteStage(t, adsNow, lastFind);
    const std::string where = " (stage " + visit_.label + ")";
    checkEnds(t, where, out);
    checkClock(t, where, out);
    checkLostSaves(t, where, out);
    checkFoundCount(t, where, out);
    checkPicture(t, where, out);
}

void InvariantChecker::noteStage(const DumpTree& t, int adsNow, bool lastFind) {
    visit_.panelAds += adsNow;
    if (visit_.label.empty()) {
        visit_.label = t.stage();
        coverage_.stagesEntered.insert(visit_.label);
    }
    const int clock = clockSeconds(t.find("timeLabel"));
    // A stage ends at its last find, or at its game over (with its panel's ad): its clock stops
    // there.
    if (visit_.clockAtEnd >= 0 || !(lastFind || adsNow > 0)) {
        return;
    }
    visit_.clockAtEnd = clock;
    // A last find outranks the game over title, so an event that shows both counts as a
    // completion.
    if (!lastFind && lost(t)) {
        ++coverage_.gameOvers;
    } else {
        ++coverage_.completions;
        coverage_.stagesCleared.insert(visit_.label);
    }
}

bool InvariantChecker::lost(const DumpTree& t) {
    const Node* title = t.find("compTitle");
    return title && title->image() == "popup_gameover.png";
}

// The panel and its ad go together: none before the end, one after it. The count covers the whole
// visit, so the panel must stay visible in each later dump of the same stage.
void InvariantChecker::checkEnds(const DumpTree& t, const std::string& where,
                                 std::vector<Violation>& out) {
    const Node* comp = t.find("compLayer");
    const bool shown = comp && comp->visible();
    if (visit_.panelAds > 1) {
        report(out, "one-end",
               std::to_string(visit_.panelAds) + " ends (showAd) in one visit" + where);
    }
    if (shown && visit_.panelAds == 0) {
        report(out, "ad-per-panel", "the panel shows with no showAd" + where);
    } else if (visit_.panelAds > 0 && !shown) {
        report(out, "ad-per-panel", "showAd with no panel" + where);
    }
}

void InvariantChecker::checkClock(const DumpTree& t, const std::string& where,
                                  std::vector<Violation>& out) {
    const int clock = clockSeconds(t.find("timeLabel"));
    // The range is 0 to 180 seconds, and an unreadable clock (-1) fails here too. Within a visit
    // the clock may stand still or fall: 95 after 95 passes, 96 after 95 is reported.
    if (clock < 0 || clock > 180) {
        report(out, "clock", "the clock shows '" + textOf(t, "timeLabel") + "'" + where);
    } else if (visit_.clock >= 0 && clock > visit_.clock) {
        report(out, "clock",
               "the clock rose from " + std::to_string(visit_.clock) + " to " +
                   std::to_string(clock) + " s" + where);
    }
    if (visit_.clockAtEnd >= 0 && clock != visit_.clockAtEnd) {
        report(out, "clock-stops",
               "the clock went on from " + std::to_string(visit_.clockAtEnd) + " to " +
                   std::to_string(clock) + " s after the stage ended" + where);
    }
    // Kept even after a report, so one jump up is reported once and the next reading is compared
    // with the new value.
    visit_.clock = clock;
}

void InvariantChecker::checkLostSaves(const DumpTree& t, const std::string& where,
                                      std::vector<Violation>& out) {
    // A button on the panel writes RateDone, not the stage.
    auto stageKey = [](const std::string& key) { return key != "RateDone"; };
    // The event that first shows the loss takes a copy of the store; the events after it are
    // compared with that copy. A key that is new or holds another value is reported, on each event
    // while it differs.
    if (visit_.lost) {
        for (const auto& [key, value] : t.store()) {
            const auto was = visit_.storeWhenLost.find(key);
            if (stageKey(key) && (was == visit_.storeWhenLost.end() || was->second != value)) {
                report(out, "lost-saves",
                       "the lost stage wrote " + key + " = '" + value + "'" + where);
            }
        }
    } else if (lost(t)) {
        visit_.lost = true;
        visit_.storeWhenLost = t.store();
    }
}

void InvariantChecker::checkFoundCount(const DumpTree& t, const std::string& where,
                                       std::vector<Violation>& out) {
    int found = 0;
    int total = 0;
    const Node* foundLabel = t.find("foundLabel");
    const bool counted =
        foundLabel && std::sscanf(foundLabel->text().c_str(), "%d/%d", &found, &total) == 2;
    int present = 0;
    int marked = 0;
    if (visit_.screen == "HiddenPlay") {
        // Up to ten slots are probed by name, and gaps are allowed, since a stage may use fewer.
        for (int i = 0; i < 10; ++i) {
            const Node* object = t.find("objects[" + std::to_string(i) + "]");
            if (!object) {
                continue;
            }
            ++present;
            // A find takes the object's sparkle away for good; a cleared or lost stage also
            // disables the objects left, so the object's own state does not tell.
            if (!t.find("starParticles[" + std::to_string(i) + "]")) {
                ++marked;
                checkFoundLeavesList(t, i, where, out);
            }
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            const Node* box = t.find("leftBoxes[" + std::to_string(i) + "]");
            present += box ? 1 : 0;
            // On this screen a box with tag 1 counts as found.
            marked += box && box->tag == 1 ? 1 : 0;
        }
    }
    // "3/5" passes with 5 objects present and 3 of them marked. With 2 marked, the counter and the
    // picture disagree. The total is read only to make sure that the label has its full form.
    if (!counted || found > present || found != marked) {
        report(out, "found-count",
               "the counter shows '" + (foundLabel ? foundLabel->text() : std::string()) +
                   "' with " + std::to_string(marked) + " of " + std::to_string(present) +
                   " found" + where);
    }
}

void InvariantChecker::checkFoundLeavesList(const DumpTree& t, int i, const std::string& where,
                                            std::vector<Violation>& out) {
    const Node* entry = t.find("listItems[" + std::to_string(i) + "]");
    // An entry with actions left is still shrinking, so it is judged only at rest, when both
    // scales must be exactly 0. An entry that is gone altogether passes.
    if (entry && entry->actions() == 0 && (entry->scaleX() != 0 || entry->scaleY() != 0)) {
        report(out, "found-leaves-list",
               "object " + std::to_string(i + 1) + " was found but its list entry rests at scale " +
                   std::to_string(entry->scaleX()) + where);
    }
}

void InvariantChecker::checkPicture(const DumpTree& t, const std::string& where,
                                    std::vector<Violation>& out) {
    const Node* layer = t.find("sceneLayer");
    if (!layer || t.nodes().empty()) {
        return;
    }
    const float sx = layer->scaleX();
    const float sy = layer->scaleY();
    // The first node's size stands for the window.
    const engine::Vec2 win = t.nodes()[0].size();
    const engine::Rect r = t.worldRect(*layer);
    // The engine's bounds are exact to the dump's rounding; bounds worked out from rounded
    // anchors can be a few hundredths of a point off on a zoomed picture.
    const float e = layer->hasWorld ? 0.01f : 0.3f;
    if (sx < 1 - 1e-4f || sx > 2 + 1e-4f || sy < 1 - 1e-4f || sy > 2 + 1e-4f) {
        // At a scale of 1 to 2 the picture can still be moved off an edge, so its bounds are
        // checked as well. With a window 400 wide and e = 0.01, a right edge at 399.995 passes and
        // one at 399.98 leaves a gap.
        report(out, "picture-covers", "the picture is at scale " + std::to_string(sx) + where);
    } else if (r.getMinX() > e || r.getMinY() > e || r.getMaxX() < win.x - e ||
               r.getMaxY() < win.y - e) {
        char text[160];
        std::snprintf(
            text, sizeof text, "the picture spans (%.2f, %.2f)-(%.2f, %.2f), not the window",
            double(r.getMinX()), double(r.getMinY()), double(r.getMaxX()), double(r.getMaxY()));
        report(out, "picture-covers", text + where);
    }
}

void InvariantChecker::checkLevelStep(const DumpTree& t, bool completedNow,
                                      std::vector<Violation>& out) {
    const DumpTree::Store& store = t.store();
    const auto it = store.find(game::keys::kLevel);
    const int level = it == store.end() ? 0 : parse(it->second);
    // level_ is empty until the first reading, which is taken as it is, so a run may start from a
    // store with progress in it.
    if (level_ && level < *level_) {
        report(out, "level-step",
               "\"level\" fell from " + std::to_string(*level_) + " to " + std::to_string(level));
    } else if (level_ && level > *level_) {
        int n = 0;
        int s = 0;
        const bool stage = std::sscanf(visit_.label.c_str(), "%d-%d", &n, &s) == 2;
        // A rise from 4 to 5 passes only in an event that completes the stage which is fifth in
        // order. A rise from 4 to 6, or one without a completion, is reported.
        if (!completedNow || level != *level_ + 1 || !stage ||
            level != game::LevelNames::stageInOrder(n, s)) {
            report(out, "level-step",
                   "\"level\" rose from " + std::to_string(*level_) + " to " +
                       std::to_string(level) +
                       (completedNow ? " on completing " + visit_.label : " with no completion"));
        }
    }
    level_ = level;
    coverage_.highestLevel = std::max(coverage_.highestLevel, level);
}

void InvariantChecker::checkBestScores(const DumpTree& t, std::vector<Violation>& out) {
    // Trees read one after another from a running game share the store until it changes.
    if (t.state().store && t.state().store == scoresChecked_) {
        return;
    }
    scoresChecked_ = t.state().store;
    const DumpTree::Store& store = t.store();
    // The old bests are compared before the loop below overwrites them. A score that fell becomes
    // the new best and is reported once; a vanished key keeps its entry and is reported again at
    // each changed store until it returns.
    for (auto& [key, best] : bestScores_) {
        const auto now = store.find(key);
        if (now == store.end()) {
            report(out, "best-scores", "best score " + key + " vanished");
        } else if (parse(now->second) < best) {
            report(
                out, "best-scores",
                "best score " + key + " fell from " + std::to_string(best) + " to " + now->second);
        }
    }
    for (const auto& [key, value] : store) {
        if (game::keys::isSubScoreKey(key)) {
            bestScores_[key] = parse(value);
        }
    }
}

void InvariantChecker::checkMenus(const DumpTree& t, std::vector<Violation>& out) {
    const std::string screen = t.screen();
    const Node* button = nullptr;
    if (screen == "SelectionScreen") {
        const Node* page = t.find("chapterPage[0]");
        button = page ? t.find("chapterPlayButton", page) : nullptr;
    } else if (screen == "ModeScreen" && textOf(t, "levelRangeLabel") == "1 To 10") {
        button = t.find("levelBox[0]");
    } else {
        return;
    }
    // A missing button counts as locked, while a button whose dump gives no enabled state counts
    // as open.
    if (!button || !button->enabled().value_or(true)) {
        report(out, "chapter-one-open",
               std::string(screen == "ModeScreen" ? "level 1" : "chapter 1") + " is locked");
    }
}

void InvariantChecker::noteCoverage(const DumpTree& t) {
    for (const char* overlay : kOverlays) {
        const Node* n = t.find(overlay);
        // Overlays below half size, as when one is still growing, are left out. The count goes up
        // with each event that shows the overlay, not with each opening.
        if (n && n->shown && n->scaleX() > 0.5f) {
            ++coverage_.overlays[t.screen() + "/" + overlay];
        }
    }
    const Node* title = t.find("compTitle");
    const Node* comp = t.find("compLayer");
    // The end panel is also counted under its title's image, so wins and losses are told apart, as
    // in "HiddenPlay/popup_gameover.png".
    if (title && comp && comp->shown && comp->scaleX() > 0.5f) {
        ++coverage_.overlays[t.screen() + "/" + title->image()];
    }
}

}  // namespace tools
