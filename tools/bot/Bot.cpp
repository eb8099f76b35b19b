/*
 * Plays the stages in order through a headless session, sending script lines and reading the node
 * tree that results. play() takes the next stage from the stored progress, enterStage() works
 * through the menus to it, playStage() taps the targets and readPanel() judges the result. Script
 * lines go through step(), which refreshes the cached look and has the rule checker compare the
 * trees before and after. The first broken rule is kept in ruleBroken_ until play() turns it into
 * a stage failure. Node pointers point into a tree, so its Look must be held for as long as they
 * are used.
 */
#include "tools/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/LevelNames.h"
#include "app/SavedKeys.h"
#include "engine/core/Director.h"
#include "engine/services/KeyValueStore.h"
#include "stages/LevelPoints.h"
#include "stages/TargetPlacement.h"
#include "tools/driver/HeadlessSession.h"

namespace tools {
namespace {

using engine::Vec2;
using Node = DumpTree::Node;

constexpr double kFrame = 1.0 / 60;
// Each level has two stages, so the stored progress counts up to 300.
constexpr int kLastLevel = 150;
// Serves both stages: ten hidden objects in the first, ten differences in the second.
constexpr int kObjects = 10;
// Long enough for a stage played badly; a stage that runs longer has failed.
constexpr double kStageTimeout = 200;

// Writes at most four decimals and drops trailing zeros: 0.5 becomes "0.5" and 1/60 becomes
// "0.0167". The format always prints a point, so the zeros of a whole number are not eaten: 100
// goes from "100.0000" to "100." and then to "100".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s;
}

std::string indexed(const char* name, int i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// True once a node has finished popping in: shown, at full height and with no action still
// running. A null node counts as not grown, so a find() result can be passed straight in.
bool grown(const Node* n) {
    return n && n->shown && std::abs(n->scaleY() - 1.0f) < 1e-3f && n->actions() == 0;
}

// "1:05" gives 65. Text without two numbers gives -1, which cannot be mistaken for a clock that
// has run down to 0.
int clockSeconds(const std::string& text) {
    int minutes = 0;
    int seconds = 0;
    if (std::sscanf(text.c_str(), "%d:%d", &minutes, &seconds) != 2) {
        return -1;
    }
    return minutes * 60 + seconds;
}

int toInt(const std::string& text) {
    return engine::KeyValueStore::parseInteger(text);
}

// Every target of a stage's data, as the stage read it; empty unless all of them are there.
std::vector<game::LevelPoints::Point> allTargets(const game::LevelPoints& points) {
    std::vector<game::LevelPoints::Point> out;
    for (const auto& target : points.targets) {
        if (target) {
            out.push_back(*target);
        }
    }
    return out.size() == size_t(kObjects) ? out : std::vector<game::LevelPoints::Point>{};
}

// Each axis is compared on its own, and a gap of exactly half a unit already counts as a miss.
bool near(Vec2 a, Vec2 b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}

}  // namespace

// The window size is not known yet. play() fills width_ and height_, which touchPoint(), the
// swipes and the placement checks rely on.
Bot::Bot(HeadlessSession& session, Options options) : session_(session), options_(options) {}

// Takes a new dump only when none is cached, so repeated looks between two steps share one tree.
// The shared pointer keeps that tree alive for the caller after a later step replaces it.
Bot::Look Bot::look() {
    if (!now_) {
        now_ = std::make_shared<const DumpTree>(session_.look());
        loads_.poll();
    }
    return now_;
}

// A refused line returns early: it is recorded as the problem, but neither the line count nor the
// cached look changes.
void Bot::step(const std::string& line) {
    if (auto problem = session_.run(line)) {
        if (ruleBroken_.empty()) {
            ruleBroken_ = "the runner refused '" + line + "': " + *problem;
        }
        return;
    }
    ++lines_;
    loads_.poll();
    // The current tree must become the previous one before the new dump is taken, since the
    // checker compares the two. When nothing was cached, the checker gets a null previous tree.
    before_ = std::move(now_);
    now_ = std::make_shared<const DumpTree>(session_.look());
    const auto broken = checker_.check(line, session_.runningScene(), before_.get(), *now_);
    rulesBroken_ += long(broken.size());
    // Only the first break is described, so the report names where the trouble began; rulesBroken_
    // still counts the later ones.
    if (!broken.empty() && ruleBroken_.empty()) {
        ruleBroken_ = "rule " + broken.front().invariant + " broken at line " +
                      std::to_string(lines_) + " ('" + line + "'): " + broken.front().what;
    }
}

void Bot::tap(Vec2 p) {
    step("tap " + number(p.x) + " " + number(p.y));
}

void Bot::wait(double seconds) {
    step("wait " + number(seconds));
}

// Splits the drag into moves of at most 40 units, one frame apart. A dx of -100 makes ceil(2.5) =
// 3 moves of about -33.3 each; a dx of 0 still makes one.
void Bot::swipe(Vec2 from, float dx) {
    step("down 0 " + number(from.x) + " " + number(from.y));
    const int steps = std::max(1, int(std::ceil(std::abs(dx) / 40)));
    for (int i = 1; i <= steps; ++i) {
        wait(kFrame);
        step("move 0 " + number(from.x + dx * float(i) / float(steps)) + " " + number(from.y));
    }
    step("up 0 " + number(from.x + dx) + " " + number(from.y));
    // The list settles on the page nearest its centre.
    wait(0.5);
}

// Tests before it checks the time, so the condition is tried at least once and again after the
// last wait. A timeout of 5 with steps of 0.25 allows 21 tests and 20 waits. Null means that time
// ran out or the session ended.
Bot::Look Bot::waitFor(const std::function<bool(const DumpTree&)>& test, double timeout,
                       double every) {
    for (double waited = 0;; waited += every) {
        Look t = look();
        if (test(*t)) {
            return t;
        }
        if (waited >= timeout || session_.ended()) {
            return nullptr;
        }
        wait(every);
    }
}

// A store without the key counts as no progress, which makes play() begin at level 1, stage 1.
int Bot::storedProgress() {
    const Look t = look();
    const auto it = t->store().find(game::keys::kLevel);
    return it == t->store().end() ? 0 : toInt(it->second);
}

std::string Bot::panelTitle() {
    const Look t = look();
    const Node* title = t->find("compTitle");
    return title ? title->image() : std::string();
}

// A menu item needs a spot where it is itself the front item. Any other node needs a spot with no
// item over it, because a tap there would go to the item. Nothing is returned when every spot
// tried is off screen or covered.
std::optional<Vec2> Bot::touchPoint(const DumpTree& t, const Node& node) const {
    const bool item = DumpTree::isMenuItem(node);
    // The centre first, then a grid over the inner part of the node.
    std::vector<std::pair<float, float>> spots{{0.5f, 0.5f}};
    // The steps fall at 0.15, 0.325, 0.5, 0.675 and 0.85 on each axis, so the edges of the node
    // are left out.
    for (float fy = 0.15f; fy < 0.9f; fy += 0.175f) {
        for (float fx = 0.15f; fx < 0.9f; fx += 0.175f) {
            spots.emplace_back(fx, fy);
        }
    }
    for (const auto& [fx, fy] : spots) {
        const Vec2 p = t.worldPoint(node, fx, fy);
        if (p.x < 0 || p.y < 0 || p.x > width_ || p.y > height_) {
            continue;
        }
        const Node* front = t.itemAt(p);
        if (item ? front == &node : front == nullptr) {
            return p;
        }
    }
    return std::nullopt;
}

bool Bot::play() {
    look();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    width_ = win.width;
    height_ = win.height;
    for (;;) {
        // Progress is read from the game's store on every round, not counted here, so the next
        // stage follows from what the game itself saved.
        const int done = std::max(0, storedProgress());
        const int next = done + 1;
        if (next > options_.lastStage || next > 2 * kLastLevel) {
            return true;
        }
        // Progress steps alternate between the two stages: 3 is level 2 stage 1, and 4 is level 2
        // stage 2.
        const int level = (next + 1) / 2;
        const int stage = next % 2 == 1 ? 1 : 2;
        StageResult r;
        r.level = level;
        r.stage = stage;
        if (enterStage(level, stage, r.problem)) {
            r = playStage(level, stage);
        }
        // A broken rule fails the stage even when its panel was right, and replaces a problem
        // noted earlier. The text is then emptied so that it is not charged to another stage.
        if (!ruleBroken_.empty()) {
            r.cleared = false;
            r.problem = ruleBroken_;
            ruleBroken_.clear();
        }
        // Stored before the failure return below, so the results include the stage that stopped
        // the run.
        results_.push_back(r);
        if (!options_.quiet || !r.cleared) {
            if (r.cleared) {
                std::printf("level %3d stage %d  left %3d s  score %4d  stars %d  (%.1f s)\n",
                            r.level, r.stage, r.secondsLeft, r.score, r.stars, r.gameSeconds);
            } else {
                std::printf("level %3d stage %d  FAILED: %s\n", r.level, r.stage,
                            r.problem.c_str());
            }
            std::fflush(stdout);
        }
        if (!r.cleared) {
            return false;
        }
    }
}

// Each pass looks at the screen and takes one step from it, without assuming where that step
// leads. The helpers return true for progress, not for arrival, so the loop looks again; the 60
// passes keep it from circling forever.
bool Bot::enterStage(int level, int stage, std::string& problem) {
    const std::string wanted = stage == 1 ? "HiddenPlay" : "DiffPlay";
    const std::string label = std::to_string(level) + "-" + std::to_string(stage);
    std::string lastScreen;
    for (int attempt = 0; attempt < 60; ++attempt) {
        // The helpers tap and wait, which replaces the cached look. Holding this one keeps `t` and
        // the nodes found in it valid until the pass ends.
        const Look held = look();
        const DumpTree& t = *held;
        const std::string screen = t.screen();
        if (screen != lastScreen) {
            lastScreen = screen;
            // Titles drop in and lists scroll when a screen opens; read it once it is still.
            wait(0.5);
            continue;
        }
        if (screen == wanted) {
            const Node* comp = t.find("compLayer");
            // The right label is not enough: with the completion panel up, that stage is already
            // over, and the pass goes on to leaveStage().
            if (t.stage() == label && (!comp || !comp->visible())) {
                return true;
            }
        }
        if (screen == "SplashScreen" || screen.empty()) {
            wait(0.5);
        } else if (screen == "MainScreen") {
            const Node* play = t.find("playButton");
            const auto p = play ? touchPoint(t, *play) : std::nullopt;
            if (!p) {
                problem = "no play button on the main menu";
                return false;
            }
            tap(*p);
            wait(0.1);
        } else if (screen == "SelectionScreen") {
            // Chapters are counted from 0 in tens: level 10 gives 0 and level 11 gives 1.
            if (!chooseChapter(t, (level - 1) / 10, problem)) {
                return false;
            }
        } else if (screen == "ModeScreen") {
            if (!chooseLevel(t, level, stage, problem)) {
                return false;
            }
        } else if (screen == "HiddenPlay" || screen == "DiffPlay") {
            if (!leaveStage(t)) {
                problem = "cannot leave the stage on screen (" + screen + ")";
                return false;
            }
        } else {
            problem = "unknown screen '" + screen + "'";
            return false;
        }
    }
    problem = "did not reach stage " + label + " through the menus";
    return false;
}

// Returns true after a swipe as well, before the chapter has been chosen; enterStage() then calls
// again with a fresh tree. `chapter` counts from 0, and the messages add 1.
bool Bot::chooseChapter(const DumpTree& t, int chapter, std::string& problem) {
    const Node* page = t.find(indexed("chapterPage", chapter));
    const Node* play = page ? t.find("chapterPlayButton", page) : nullptr;
    if (!play) {
        problem = "no page for chapter " + std::to_string(chapter + 1);
        return false;
    }
    const Vec2 at = t.worldCentre(*play);
    if (at.x < 40 || at.x > width_ - 40) {
        // The page is off screen: swipe the list until it is centred, a screen at a time.
        const float dx =
            std::clamp(width_ / 2 - t.worldCentre(*page).x, -0.8f * width_, 0.8f * width_);
        // The drag is limited to 0.8 of the width. On a 1024-wide window, a page centred at x 1536
        // asks for -1024 and gets -819.2; a page further off takes more passes.
        swipe({width_ / 2, height_ * 0.3f}, dx);
        return true;
    }
    // A button that reports no enabled state is taken as enabled here, while the stage buttons of
    // the level popup must report that they are.
    if (!play->enabled().value_or(true)) {
        problem = "chapter " + std::to_string(chapter + 1) + " is locked";
        return false;
    }
    const auto p = touchPoint(t, *play);
    if (!p) {
        problem = "chapter " + std::to_string(chapter + 1) + "'s play button is covered";
        return false;
    }
    tap(*p);
    wait(0.1);
    return true;
}

// Does one thing per call: it deals with an open popup first, then goes back if this is the wrong
// chapter, and only then taps the level's box. The stage itself is started from the popup on a
// later call.
bool Bot::chooseLevel(const DumpTree& t, int level, int stage, std::string& problem) {
    const int chapter = (level - 1) / 10;
    const Node* range = t.find("levelRangeLabel");
    const Node* popup = t.find("levelPopup");
    // A popup still growing counts as closed, since its buttons are not yet at their final places.
    const bool popupOpen = popup && popup->scaleX() > 0.99f;
    if (popupOpen) {
        const Node* title = t.find("popupTitleLabel");
        if (title && title->text() == std::to_string(level)) {
            const Node* play = t.find(indexed("stagePlayButtons", stage - 1));
            if (!play || !play->enabled().value_or(false)) {
                problem = "stage " + std::to_string(stage) + " of level " + std::to_string(level) +
                          " is locked in the level popup";
                return false;
            }
            const auto p = touchPoint(t, *play);
            if (!p) {
                problem = "the level popup's play button is covered";
                return false;
            }
            tap(*p);
            wait(0.1);
            return true;
        }
        const Node* close = t.find("popupCloseButton");
        const auto p = close ? touchPoint(t, *close) : std::nullopt;
        if (!p) {
            problem = "cannot close the level popup";
            return false;
        }
        tap(*p);
        wait(0.1);
        return true;
    }
    // The label tells which chapter is open: level 23 has chapter 2 and needs "21 To 30". With
    // another range, or no label, the way on leads back to the chapter screen.
    if (!range || range->text() != std::to_string(10 * chapter + 1) + " To " +
                                       std::to_string(10 * chapter + 10)) {
        const Node* back = t.find("backButton");
        const auto p = back ? touchPoint(t, *back) : std::nullopt;
        if (!p) {
            problem = "no back button on the level selection";
            return false;
        }
        tap(*p);
        wait(0.1);
        return true;
    }
    const Node* box = t.find(indexed("levelBox", game::LevelNames::slotOf(level) - 1));
    if (!box || !box->enabled().value_or(true)) {
        problem = "level " + std::to_string(level) + " is locked";
        return false;
    }
    const auto p = touchPoint(t, *box);
    if (!p) {
        problem = "level " + std::to_string(level) + "'s box is covered";
        return false;
    }
    // On every third level a second finger rests on the box before while this one is tapped,
    // and lifts under the popup: the popup took that finger from the box, so it opens nothing.
    const int slot = game::LevelNames::slotOf(level);
    // The tapped box has index slot - 1, so the one before it is slot - 2. Slot 1 has none and is
    // left out, which keeps the index from going negative.
    const Node* resting =
        level % 3 == 0 && slot > 1 ? t.find(indexed("levelBox", slot - 2)) : nullptr;
    // The spot is worked out while no finger is down, and kept so that the finger lifts exactly
    // where it was set.
    const auto rest = resting ? touchPoint(t, *resting) : std::nullopt;
    if (rest) {
        step("down 1 " + number(rest->x) + " " + number(rest->y));
    }
    tap(*p);
    wait(0.1);
    if (rest) {
        step("up 1 " + number(rest->x) + " " + number(rest->y));
    }
    return true;
}

// Asks about the layers in a fixed order: the rate prompt, the panel, the pause overlay, the ready
// banner, and last the bare stage. Waiting for an animation also returns true, because the next
// pass can then act; false means that the button needed could not be pressed.
bool Bot::leaveStage(const DumpTree& t) {
    auto press = [&](const char* name) {
        const Node* n = t.find(name);
        // A missing node, one that is not pressable and one with no free spot all end the same
        // way: nothing is sent and the caller gets false.
        const auto p = n && t.pressable(*n) ? touchPoint(t, *n) : std::nullopt;
        if (p) {
            tap(*p);
            wait(0.1);
        }
        return p.has_value();
    };
    const Node* rate = t.find("rateLayer");
    if (rate && rate->shown && rate->scaleX() > 0.99f) {
        return press("rateLaterButton");
    }
    const Node* comp = t.find("compLayer");
    if (comp && comp->shown) {
        // The panel is still popping in, so its buttons are left alone until it rests.
        if (comp->scaleX() < 0.99f || comp->actions() > 0) {
            wait(0.2);
            return true;
        }
        // Stages are played in order, so the panel on screen is the stage before the wanted
        // one, and its next button leads there.
        if (options_.viaNext && press("nextButton")) {
            return true;
        }
        // Also the fallback when the next button cannot be pressed; the wanted stage is then
        // reached through the menus.
        return press("compMenuButton");
    }
    const Node* pause = t.find("pauseLayer");
    if (pause && pause->shown) {
        // The comma expression waits for an overlay that is still growing and reports progress;
        // once it is grown, the menu button is pressed.
        return pause->scaleX() < 0.99f ? (wait(0.2), true) : press("pauseMenuButton");
    }
    const Node* ready = t.find("readyLayer");
    if (ready && ready->shown) {
        wait(0.5);
        return true;
    }
    return press("pauseButton");
}

// Waits for the ready banner to go, checks that the targets lie where the level data puts them,
// then taps until the counter is full and hands over to readPanel(). An early return leaves only a
// problem text; cleared is set in readPanel() alone.
Bot::StageResult Bot::playStage(int level, int stage) {
    StageResult r;
    r.level = level;
    r.stage = stage;
    const double start = session_.gameTime();
    const auto ready = waitFor(
        [](const DumpTree& t) {
            // The banner must exist and be hidden. A tree without the node does not count as
            // ready, so a stage not yet built is waited for.
            const Node* n = t.find("readyLayer");
            return n && !n->visible();
        },
        5, 0.25);
    if (!ready) {
        r.problem = "the ready banner did not go";
        return r;
    }
    if (!(stage == 1 ? objectsInPlace(*ready, level, r.problem)
                     : differencesInPlace(*ready, level, r.problem))) {
        return r;
    }
    for (int turn = 0;; ++turn) {
        const Look held = look();
        const DumpTree& t = *held;
        const Node* found = t.find("foundLabel");
        // Checked before the panel below: a visible panel is the normal end once all ten are
        // found, and a failure only when some are missing.
        if (found && found->text() == "10/10") {
            break;
        }
        const Node* comp = t.find("compLayer");
        if ((comp && comp->visible()) || session_.gameTime() - start > kStageTimeout) {
            r.problem = "time ran out with " + (found ? found->text() : "?") + " found";
            return r;
        }
        if (stage == 1) {
            // One pass may tap several objects. When none could be tapped, the longer wait gives
            // the list time to bring in new names.
            wait(tapObjects(t, level) ? 0.1 : 0.2);
        } else if (!tapDifference(t, turn)) {
            wait(0.05);
        }
    }
    // Runs on levels 5, 10, 15 and so on, right after the last find, because the pause has to come
    // before the stage clears.
    if (stage == 1 && level % 5 == 0) {
        pauseAcrossTheClear();
    }
    readPanel(r);
    r.gameSeconds = session_.gameTime() - start;
    return r;
}

// Works out each position again from the level's data and the window size, and compares it with
// the node in the running stage. A level with fewer than ten readable targets fails here, before a
// tap is made.
bool Bot::objectsInPlace(const DumpTree& t, int level, std::string& problem) {
    const std::string file = game::LevelNames::objectPointsFile(level);
    const auto points = allTargets(game::LevelPoints::objects(level, height_));
    if (points.empty()) {
        problem = "cannot read ten objects from " + file;
        return false;
    }
    for (int i = 0; i < kObjects; ++i) {
        const Vec2 expected = game::TargetPlacement::object(points[size_t(i)], {width_, height_});
        const Node* object = t.find(indexed("objects", i));
        if (!object || !near(object->position(), expected)) {
            problem = "object " + std::to_string(i + 1) + " is not where " + file + " puts it";
            return false;
        }
    }
    return true;
}

bool Bot::differencesInPlace(const DumpTree& t, int level, std::string& problem) {
    const std::string file = game::LevelNames::diffPointsFile(level);
    const auto points = allTargets(game::LevelPoints::differences(level, height_));
    if (points.empty()) {
        problem = "cannot read ten differences from " + file;
        return false;
    }
    for (int i = 0; i < kObjects; ++i) {
        // A difference has one box in each picture, side 0 on the left and side 1 on the right,
        // and both must be in place.
        const Vec2 left =
            game::TargetPlacement::difference(points[size_t(i)], 0, {width_, height_});
        const Vec2 right =
            game::TargetPlacement::difference(points[size_t(i)], 1, {width_, height_});
        const Node* l = t.find(indexed("leftBoxes", i));
        const Node* rt = t.find(indexed("rightBoxes", i));
        if (!l || !rt || !near(l->position(), left) || !near(rt->position(), right)) {
            problem = "difference " + std::to_string(i + 1) + " is not where " + file + " puts it";
            return false;
        }
    }
    return true;
}

// All ten are tried against the same tree, so an object whose name appears only after one of these
// taps has to wait for the next call.
bool Bot::tapObjects(const DumpTree& t, int level) {
    bool tapped = false;
    for (int i = 0; i < kObjects; ++i) {
        // A player taps an object once its name has settled in the list; on odd levels a quick
        // one taps it the moment the name shows there, still growing.
        const Node* entry = t.find(indexed("listItems", i));
        const Node* object = t.find(indexed("objects", i));
        // On odd levels it is enough that the name is shown; on even levels it must also have
        // finished growing.
        const bool listed = level % 2 == 1 ? entry && entry->shown : grown(entry);
        if (!listed || !object || !object->enabled().value_or(false)) {
            continue;
        }
        if (const auto p = touchPoint(t, *object)) {
            tap(*p);
            tapped = true;
        }
    }
    return tapped;
}

bool Bot::tapDifference(const DumpTree& t, int turn) {
    for (int i = 0; i < kObjects; ++i) {
        // Alternates between the pictures: on turn 0 even differences are tapped on the left and
        // odd ones on the right, and turn 1 swaps them. Both boxes of a difference thus get their
        // turn if the first tap does not find it.
        const Node* box = t.find(indexed(i % 2 == turn % 2 ? "leftBoxes" : "rightBoxes", i));
        const Node* left = t.find(indexed("leftBoxes", i));
        // The found mark is read from the left box whichever side is tapped, so a find made on the
        // right is skipped as well.
        if (!box || !left || left->tag == 1) {
            continue;
        }
        // One difference a look: a tap where two overlap finds the lower one. A find shows in
        // the frame of its tap, so the next look can follow at once.
        if (const auto p = touchPoint(t, *box)) {
            tap(*p);
            return true;
        }
    }
    return false;
}

void Bot::pauseAcrossTheClear() {
    auto press = [this](const char* name) {
        // Takes its own look on each press, because the resume button has to be searched in the
        // tree as it is after the pause.
        const Look t = look();
        const Node* n = t->find(name);
        const auto p = n && t->pressable(*n) ? touchPoint(*t, *n) : std::nullopt;
        if (p) {
            tap(*p);
        }
        return p.has_value();
    };
    // The stage is cleared half a second after its last find: pause before that, let the clear
    // and the panel come under the pause overlay, then resume and stay for more than one tick of
    // the clock, which must not move again.
    if (press("pauseButton")) {
        wait(2.5);
        press("resumeButton");
        wait(1.2);
    }
}

void Bot::readPanel(StageResult& r) {
    const Look now = look();
    const DumpTree::Store& store = now->store();
    const auto rated = store.find("RateDone");
    // The prompt is expected after stage 2 of every tenth level, unless the store already says
    // "true". It is worked out before the wait, which then has to cover the prompt too.
    const bool ratePrompt =
        r.stage == 2 && r.level % 10 == 0 && (rated == store.end() || rated->second != "true");
    // Waits until the panel is at rest, and the prompt with it when one is due, so that the labels
    // read below belong to the finished panel.
    const auto panel = waitFor(
        [ratePrompt](const DumpTree& t) {
            // The stars have their images from the start; they only pop in after the panel.
            const Node* comp = t.find("compLayer");
            return comp && grown(comp) && (!ratePrompt || grown(t.find("rateLayer")));
        },
        8, 0.5);
    if (!panel) {
        r.problem = "no completion panel";
        return;
    }
    const Node* title = panel->find("compTitle");
    if (title && title->image() == "popup_gameover.png") {
        r.problem = "the stage ended in game over";
        return;
    }
    const Node* clock = panel->find("timeLabel");
    const Node* score = panel->find("scoreLabel");
    // A missing clock or score label reads as -1. With both missing, the score test below still
    // fails, since -1 is not 9 * -1.
    r.secondsLeft = clock ? clockSeconds(clock->text()) : -1;
    r.score = score ? toInt(score->text()) : -1;
    for (int k = 0; k < 5; ++k) {
        const Node* star = panel->find(indexed("stars", k));
        r.stars += star && star->image() == "level_screen_star_1.png" ? 1 : 0;
    }
    const DumpTree::Store& saved = panel->store();
    const std::string key = game::keys::subScoreKey(r.level, r.stage);
    // An earlier play may have left a higher best, so only a missing entry or one below this score
    // counts as wrong.
    const auto best = saved.find(key);
    // Each second left is worth 9 points: 83 seconds must show 747.
    if (r.score != 9 * r.secondsLeft) {
        r.problem = "the panel scores " + std::to_string(r.score) + " for " +
                    std::to_string(r.secondsLeft) + " s left";
    } else if (best == saved.end() || toInt(best->second) < r.score) {
        r.problem = key + " holds " + (best == saved.end() ? "nothing" : best->second) +
                    " after a score of " + std::to_string(r.score);
    } else if (r.level == kLastLevel && r.stage == 2 &&
               (!title || title->image() != "GAME-COMPLETED.png")) {
        r.problem = "the last panel does not say the game is completed";
    } else {
        // Reached only when the score, the saved best and, on the last stage, the title all agree.
        // The chain stops at the first mismatch, which becomes the reported problem.
        r.cleared = true;
    }
}

}  // namespace tools
