/*
 * Plans random input for the game as a queue of text commands (taps, finger downs, moves and ups,
 * waits, keys, scene requests), judged from a dump of the node tree. plan() either follows a keen
 * player, who mostly presses what leads onward, or draws a gesture from a weighted table. Both aim
 * through touchPoint(), which picks among the weighted targets() and drops points that allowed()
 * refuses. Every draw comes from the one seeded generator, so a draw added, removed or moved
 * changes all the input planned after it for the same seed.
 */
#include "tools/monkey/InputPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "engine/services/KeyValueStore.h"

namespace tools {
namespace {

using engine::Vec2;
using Node = DumpTree::Node;

constexpr double kFrame = 1.0 / 60;

std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A wait of whole frames, written so that the runner rounds it back to the same count.
std::string frames(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "wait %.6f", double(n) * kFrame);
    return text;
}

// The label's "1:30" gives 90. A missing label or other text gives -1, so a caller's test for more
// than 0 rules out both an absent clock and one that has run down.
int clockSeconds(const Node* label) {
    int m = 0;
    int s = 0;
    return label && std::sscanf(label->text().c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : -1;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A missing node reads as empty text, so comparing it with a title simply fails and needs no null
// test.
std::string textOf(const DumpTree& t, const char* name) {
    const Node* n = t.find(name);
    return n ? n->text() : std::string();
}

int storedProgress(const DumpTree& t) {
    const auto level = t.store().find("level");
    return level == t.store().end() ? 0 : engine::KeyValueStore::parseInteger(level->second);
}

}  // namespace

InputPlanner::InputPlanner(uint64_t seed, engine::Size window) : rng_(seed), window_(window) {}

double InputPlanner::uniform(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng_);
}

int InputPlanner::between(int a, int b) {
    return std::uniform_int_distribution<int>(a, b)(rng_);
}

// The draw lies in [0, 1), so a chance of 0 never comes true and a chance of 1 does each time.
bool InputPlanner::chance(double p) {
    return uniform(0, 1) < p;
}

std::string InputPlanner::at(Vec2 p) {
    return num(p.x) + " " + num(p.y);
}

std::string InputPlanner::finger(const Finger& f) {
    return std::to_string(f.first) + " " + at(f.second);
}

Vec2 InputPlanner::anywhere() {
    return {float(uniform(0, window_.width)), float(uniform(0, window_.height))};
}

Vec2 InputPlanner::clampToWindow(Vec2 p) const {
    return {std::clamp(p.x, 0.0f, window_.width), std::clamp(p.y, 0.0f, window_.height)};
}

// How strongly a keen player is drawn to a node. 0 takes it out of the choice, 0.3 leaves an odd
// press possible, and the larger weights mark the way to the next unplayed stage.
double InputPlanner::keenWeight(const DumpTree& t, const Node& n) const {
    if (startsWith(n.name, "leftBoxes[") || startsWith(n.name, "rightBoxes[")) {
        // A right box is judged by the left box of the same index, so "rightBoxes[3]" looks up
        // "leftBoxes[3]" and both drop out together once that one's tag is 1.
        const Node* left = t.find("leftBoxes" + n.name.substr(n.name.find('[')));
        return left && left->tag != 1 ? 8 : 0;
    }
    if (!t.pressable(n)) {
        return 0;
    }
    if (startsWith(n.name, "objects[")) {
        // Dropping the 7 letters of "objects" leaves the index: "objects[4]" is matched with
        // "listItems[4]". Only an entry shown at practically full scale makes its object worth
        // pressing.
        const Node* entry = t.find("listItems" + n.name.substr(7));
        return entry && entry->shown && entry->scaleX() > 0.99f ? 10 : 0;
    }
    // The stage to play next, after the progress the store holds.
    const int done = std::max(0, storedProgress(t));
    // Each level takes two steps of progress: 5 done means level 3, with stage button 5 % 2 = 1
    // still to play. At 300 the formula would give 151, hence the cap, and `chooser` turns the
    // pull towards a next stage off.
    const int level = std::min(150, done / 2 + 1);
    const bool chooser = done < 300;
    const std::string base = n.name.substr(0, n.name.find('['));
    // Tags count from zero, so level 3 is the box tagged 2. Chapters hold ten levels: level 10 is
    // in chapter tag 0, level 11 in tag 1.
    if (base == "levelBox") {
        return chooser && n.tag == level - 1 ? 12 : 2;
    }
    if (base == "chapterPlayButton") {
        return chooser && n.tag == (level - 1) / 10 ? 12 : 2;
    }
    if (base == "stagePlayButtons") {
        const bool wanted = textOf(t, "popupTitleLabel") == std::to_string(level) &&
                            n.name == "stagePlayButtons[" + std::to_string(done % 2) + "]";
        return chooser && wanted ? 12 : 2;
    }
    if (base == "popupCloseButton") {
        // A popup for another level is worth closing; the one for the wanted level should mostly
        // stay open until its stage button is pressed.
        return textOf(t, "popupTitleLabel") != std::to_string(level) ? 6 : 0.3;
    }
    if (base == "backButton" && t.screen() == "ModeScreen") {
        // For level 23 the label should begin with "21 To ". Any other beginning means the wrong
        // chapter is open, and going back becomes attractive.
        const std::string range = std::to_string(10 * ((level - 1) / 10) + 1) + " To ";
        return textOf(t, "levelRangeLabel").rfind(range, 0) != 0 ? 6 : 0.3;
    }
    if (base == "rateButton" || base == "rateNowButton") {
        return 0;
    }
    static const std::map<std::string, double> forward{
        {"playButton", 8},   {"nextButton", 12},  {"rateLaterButton", 4},
        {"resumeButton", 6}, {"exitNoButton", 6},
    };
    const auto it = forward.find(base);
    return it == forward.end() ? 0.3 : it->second;
}

// The nodes worth touching, with their weights. The entries point into `t`, so they must not
// outlive it.
std::vector<InputPlanner::Target> InputPlanner::targets(const DumpTree& t) const {
    std::vector<Target> out;
    const engine::Rect window(0, 0, window_.width, window_.height);
    const bool hidden = t.screen() == "HiddenPlay";
    for (const Node& n : t.nodes()) {
        // The button that confirms leaving is never offered as a target. A node whose transform
        // has no inverse, such as one scaled to nothing, is left out too.
        if (!n.shown || n.name == "exitYesButton" || !t.worldRect(n).intersectsRect(window) ||
            !n.world.inverse()) {
            continue;
        }
        double weight = 0;
        if (keen_) {
            weight = keenWeight(t, n);
        } else if (t.pressable(n)) {
            // A rate button ends the rate prompts for good: pressed rarely, later chapters still
            // raise them.
            weight = n.name == "rateButton" || n.name == "rateNowButton" ? 0.05 : 1;
            if (hidden && startsWith(n.name, "objects[")) {
                // Objects the list asks for are what a player looks for.
                const Node* entry = t.find("listItems" + n.name.substr(7));
                weight = entry && entry->shown && entry->scaleX() != 0 ? 6 : 1;
            }
        } else if (startsWith(n.name, "leftBoxes[") || startsWith(n.name, "rightBoxes[")) {
            const Node* left = t.find("leftBoxes" + n.name.substr(n.name.find('[')));
            weight = left && left->tag == 1 ? 0.5 : 3;
        }
        if (weight > 0) {
            out.push_back({&n, weight});
        }
    }
    return out;
}

// True everywhere unless the exit prompt is shown; then the area around its yes button is refused,
// so that no planned touch starts there and ends the game.
bool InputPlanner::allowed(const DumpTree& t, Vec2 p) const {
    const Node* popup = t.find("exitPopup");
    const Node* yes = popup && popup->shown ? t.find("exitYesButton", popup) : nullptr;
    if (!yes) {
        return true;
    }
    // Where the button will take a touch once the prompt has grown, overshoot and a margin
    // included.
    const engine::AffineTransform grown = t.worldWithScale(*yes, *popup, 1.15f);
    const engine::Rect r = grown.applyToRect(yes->touchRect());
    return !engine::Rect(r.getMinX() - 10, r.getMinY() - 10, r.size.width + 20, r.size.height + 20)
                .containsPoint(p);
}

// `targeted` is the chance, on each attempt, of aiming at a node instead of anywhere in the
// window. A refused point leads to a fresh draw, at most 20 in all, so the loop ends even if the
// prompt fills much of the window.
Vec2 InputPlanner::touchPoint(const DumpTree& t, double targeted) {
    const std::vector<Target> choices = targets(t);
    const double total = std::accumulate(choices.begin(), choices.end(), 0.0,
                                         [](double s, const Target& c) { return s + c.weight; });
    for (int attempt = 0; attempt < 20; ++attempt) {
        Vec2 p = anywhere();
        if (total > 0 && chance(targeted)) {
            double r = uniform(0, total);
            // Walks the weights until the draw is used up: with weights 8 and 2 and a draw of 8.5,
            // the first leaves 0.5 and the second goes below zero and is chosen. Starting from the
            // last target covers a rounding remainder, and the total above 0 ensures there is a
            // last one.
            const Target* chosen = &choices.back();
            for (const Target& c : choices) {
                if ((r -= c.weight) < 0) {
                    chosen = &c;
                    break;
                }
            }
            // A random spot on the node rather than its centre; a node may reach past the window,
            // so the spot is pulled back to the edge.
            p = clampToWindow(
                t.worldPoint(*chosen->node, float(uniform(0, 1)), float(uniform(0, 1))));
        }
        if (allowed(t, p)) {
            return p;
        }
    }
    // The prompt's yes button fills no more than a part of the window: the corner is safe.
    return {1, 1};
}

// Distinct finger ids in random order. `count` must not exceed 9, or the resize would pad the list
// with zeros.
std::vector<int> InputPlanner::freeIds(int count) {
    std::vector<int> ids{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(ids.begin(), ids.end(), rng_);
    ids.resize(size_t(count));
    return ids;
}

// A draw of 0 writes nothing, which leaves the next event in the same frame as the one before.
void InputPlanner::frameWait(std::deque<std::string>& out, int maxFrames) {
    const int n = between(0, maxFrames);
    if (n > 0) {
        out.push_back(frames(n));
    }
}

void InputPlanner::tap(const DumpTree& t, std::deque<std::string>& out) {
    out.push_back("tap " + at(touchPoint(t)));
}

// The limits are running totals: 2% no time at all, 35% one frame, 25% up to 30 frames, 22% up to
// 3 seconds, 11% up to 20, 4% up to 120 and the last 1% up to 300.
void InputPlanner::wait(std::deque<std::string>& out) {
    const double r = uniform(0, 1);
    if (r < 0.02) {
        out.push_back("wait 0");
    } else if (r < 0.37) {
        out.push_back(frames(1));
    } else if (r < 0.62) {
        out.push_back(frames(between(2, 30)));
    } else if (r < 0.84) {
        out.push_back("wait " + num(uniform(0.5, 3)));
    } else if (r < 0.95) {
        out.push_back("wait " + num(uniform(3, 20)));
    } else if (r < 0.99) {
        out.push_back("wait " + num(uniform(20, 120)));
    } else {
        out.push_back("wait " + num(uniform(120, 300)));
    }
}

// Aims a wait at a moment when the stage changes by itself. The order of the tests matters: the
// clock counts only when neither the ready layer nor the end of the stage is in play, and with
// nothing to aim at it becomes an ordinary wait.
void InputPlanner::waitForAnEnd(const DumpTree& t, std::deque<std::string>& out) {
    const Node* ready = t.find("readyLayer");
    const Node* comp = t.find("compLayer");
    const Node* banner = t.find("clearBanner");
    const int clock = clockSeconds(t.find("timeLabel"));
    if (ready && ready->visible()) {
        // Onto the moment the banner goes and the clock starts.
        out.push_back("wait " + num(uniform(1.7, 2.3)));
    } else if (banner && comp && !comp->visible()) {
        // Onto the completion, one second after the clear, or the panel's growth after it.
        out.push_back("wait " + num(chance(0.5) ? uniform(0.8, 1.2) : uniform(1.8, 2.6)));
    } else if (comp && comp->visible()) {
        // Inside the panel's first second and a half, while it is still growing.
        out.push_back(frames(between(1, 90)));
    } else if (clock > 0) {
        // Onto the last tick: the clock reaches 00:00 within a second of this.
        out.push_back("wait " + num(std::max(0.0, clock - 1 + uniform(-0.2, 1.2))));
    } else {
        wait(out);
    }
}

void InputPlanner::drag(const DumpTree& t, std::deque<std::string>& out) {
    Finger f{freeIds(1)[0], touchPoint(t, 0.5)};
    out.push_back("down " + finger(f));
    const int steps = between(1, 20);
    const bool straight = chance(0.5);
    // Drawn even when the drag turns out not to be straight; a straight one repeats this step
    // throughout.
    const Vec2 step(float(uniform(-60, 60)), float(uniform(-60, 60)));
    for (int i = 0; i < steps; ++i) {
        frameWait(out, chance(0.8) ? 1 : 4);
        const Vec2 d = straight ? step : Vec2(float(uniform(-60, 60)), float(uniform(-60, 60)));
        // The clamped position is kept, so a drag that meets an edge slides along it, and the
        // finger lifts where it last moved to.
        f.second = clampToWindow(f.second + d);
        out.push_back("move " + finger(f));
    }
    frameWait(out, 2);
    out.push_back("up " + finger(f));
}

// Two or more fingers around a shared centre, whose radius runs from r0 to r1 while the centre
// drifts. r1 may be smaller or larger than r0, so the pinch closes or opens.
void InputPlanner::pinch(const DumpTree& t, int count, std::deque<std::string>& out) {
    const std::vector<int> ids = freeIds(count);
    const Vec2 centre = touchPoint(t, 0.5);
    const double r0 = uniform(10, 200);
    const double r1 = uniform(10, 320);
    const double angle = uniform(0, 2 * 3.14159265358979);
    // Fingers are spread evenly round the circle: two lie opposite each other, three are a third
    // of a turn apart.
    auto place = [&](int k, double r, Vec2 c) {
        const double a = angle + 2 * 3.14159265358979 * k / count;
        return clampToWindow(c + Vec2(float(r * std::cos(a)), float(r * std::sin(a))));
    };
    std::vector<Finger> fingers;
    for (int k = 0; k < count; ++k) {
        fingers.push_back({ids[size_t(k)], place(k, r0, centre)});
        // Only the centre was checked by touchPoint(); a finger set off from it can still land on
        // the exit prompt's button, and then goes down in the corner.
        if (!allowed(t, fingers.back().second)) {
            fingers.back().second = {1, 1};
        }
        out.push_back("down " + finger(fingers.back()));
        if (k + 1 < count) {
            frameWait(out, chance(0.5) ? 0 : 3);
        }
    }
    const int steps = between(2, 12);
    const Vec2 drift(float(uniform(-15, 15)), float(uniform(-15, 15)));
    Vec2 c = centre;
    for (int i = 1; i <= steps; ++i) {
        frameWait(out, chance(0.85) ? 1 : 5);
        c = c + drift;
        // The radius reaches r1 on the last step: from 100 to 200 in 4 steps it passes 125, 150,
        // 175 and 200.
        const double r = r0 + (r1 - r0) * i / steps;
        std::string line = "move";
        // Mostly every finger moves in one event; sometimes only some of them do.
        const bool all = chance(0.8);
        for (int k = 0; k < count; ++k) {
            // If no finger has joined by the last one, that one is made to, so the command is
            // never a bare "move". A finger left out keeps its old place and catches up in one
            // jump when it next moves.
            if (all || chance(0.5) || (k == count - 1 && line == "move")) {
                fingers[size_t(k)].second = place(k, r, c);
                line += " " + finger(fingers[size_t(k)]);
            }
        }
        out.push_back(line);
    }
    // Fingers lift in random order, not the order they went down in.
    std::shuffle(fingers.begin(), fingers.end(), rng_);
    for (size_t k = 0; k < fingers.size(); ++k) {
        out.push_back("up " + finger(fingers[k]));
        if (k + 1 < fingers.size()) {
            // The fingers left may go on moving before they lift.
            if (chance(0.25)) {
                for (int m = between(1, 4); m > 0; --m) {
                    frameWait(out, 1);
                    std::string line = "move";
                    // Only the fingers after k are still down, so only they may appear in the
                    // move.
                    for (size_t j = k + 1; j < fingers.size(); ++j) {
                        fingers[j].second =
                            clampToWindow(fingers[j].second + Vec2(float(uniform(-30, 30)), 0));
                        line += " " + finger(fingers[j]);
                    }
                    out.push_back(line);
                }
            }
            frameWait(out, chance(0.5) ? 0 : 3);
        }
    }
}

// Several fingers go down with no wait between them, hence in one frame, and lift together in an
// order of their own.
void InputPlanner::burst(const DumpTree& t, std::deque<std::string>& out) {
    const int count = between(2, 4);
    const std::vector<int> ids = freeIds(count);
    std::vector<Finger> fingers;
    for (int k = 0; k < count; ++k) {
        fingers.push_back({ids[size_t(k)], touchPoint(t)});
        out.push_back("down " + finger(fingers.back()));
    }
    frameWait(out, 1);
    std::shuffle(fingers.begin(), fingers.end(), rng_);
    for (const Finger& f : fingers) {
        out.push_back("up " + finger(f));
    }
}

// Taps made while another finger stays down; the held finger is lifted last, so none is left down
// when the plan ends.
void InputPlanner::holdAndTap(const DumpTree& t, std::deque<std::string>& out) {
    const Finger held{freeIds(1)[0], touchPoint(t, 0.8)};
    out.push_back("down " + finger(held));
    for (int n = between(1, 3); n > 0; --n) {
        frameWait(out, 6);
        out.push_back("tap " + at(touchPoint(t)));
    }
    frameWait(out, 6);
    out.push_back("up " + finger(held));
}

void InputPlanner::longPress(const DumpTree& t, std::deque<std::string>& out) {
    const Finger f{freeIds(1)[0], touchPoint(t)};
    out.push_back("down " + finger(f));
    out.push_back("wait " + num(uniform(0.2, 2.5)));
    out.push_back("up " + finger(f));
}

void InputPlanner::key(std::deque<std::string>& out) {
    // Now and then a few keys in one frame, as a held-down or bouncing key sends them.
    for (int n = chance(0.15) ? between(2, 3) : 1; n > 0; --n) {
        const double r = uniform(0, 1);
        if (r < 0.72) {
            out.push_back("key back");
        } else if (r < 0.92) {
            out.push_back("key backspace");
        } else {
            int code = between(0, 300);
            // Codes 6 and 7 are sent as 8, so this branch never produces either of them.
            code = code == 6 || code == 7 ? 8 : code;
            out.push_back("key " + std::to_string(code));
        }
    }
}

// Each "background" is paired with a "foreground" in the same plan, so the app is never left sent
// away. The events between may include any wait that wait() draws, up to 300 seconds.
void InputPlanner::lifeCycle(const DumpTree& t, std::deque<std::string>& out) {
    out.push_back("background");
    // A sent-away app may still get a stray event or two before it comes back.
    for (int n = between(0, 3); n > 0; --n) {
        const double r = uniform(0, 1);
        if (r < 0.4) {
            wait(out);
        } else if (r < 0.8) {
            tap(t, out);
        } else {
            key(out);
        }
    }
    out.push_back("foreground");
}

void InputPlanner::tapAndRequests(const DumpTree& t, std::deque<std::string>& out) {
    // Changes of screen no touch asks for (the splash's timer, files that came) in the frame of a
    // tap that may ask for one too: the first of the frame is carried out, the others not.
    out.push_back("tap " + at(touchPoint(t, 1.0)));
    static const int kMenus[] = {1, 2, 3};
    for (int n = between(1, 2); n > 0; --n) {
        out.push_back("scene " + std::to_string(kMenus[between(0, 2)]) + " 0");
    }
}

// One step of a keen player: first a possible wait for the clock, then a possible swipe to the
// right chapter, and otherwise a gesture that is nearly always a tap or a wait.
void InputPlanner::keenPlan(const DumpTree& t, std::deque<std::string>& out) {
    // With one find to go, now and then let the clock run down first: the last find then comes
    // in the last second or in the second after the clock reached 00:00.
    int found = 0;
    int total = 0;
    const Node* counter = t.find("foundLabel");
    const Node* ready = t.find("readyLayer");
    const Node* comp = t.find("compLayer");
    const int clock = clockSeconds(t.find("timeLabel"));
    // A counter such as "4/5" is one short of its total. The chance is tested last, so it is drawn
    // only while the stage is really running with one find to go.
    if (counter && std::sscanf(counter->text().c_str(), "%d/%d", &found, &total) == 2 &&
        found + 1 == total && clock > 0 && ready && !ready->visible() && comp && !comp->visible() &&
        chance(0.05)) {
        ++gestures_["keen wait for the end"];
        out.push_back("wait " + num(std::max(0.0, clock - 1 + uniform(-0.3, 1.1))));
        return;
    }
    // The chapter to play next may be off the list's window: swipe it in, as the bot does.
    if (t.screen() == "SelectionScreen" && chance(0.5)) {
        // Progress 45 gives 22 / 10, chapter 2; the cap at 149 keeps finished progress on chapter
        // 14.
        const int chapter = std::min(149, std::max(0, storedProgress(t)) / 2) / 10;
        const Node* page = t.find("chapterPage[" + std::to_string(chapter) + "]");
        const Node* play = page ? t.find("chapterPlayButton", page) : nullptr;
        // Without a play button the window's middle stands in, which passes the edge test below
        // and so prevents a swipe.
        const float x = play ? t.worldCentre(*play).x : window_.width / 2;
        if (page && (x < 40 || x > window_.width - 40)) {
            ++gestures_["keen swipe"];
            const float dx = std::clamp(window_.width / 2 - t.worldCentre(*page).x,
                                        -0.8f * window_.width, 0.8f * window_.width);
            Finger f{freeIds(1)[0], {window_.width / 2, window_.height * 0.3f}};
            out.push_back("down " + finger(f));
            for (int i = 0; i < 10; ++i) {
                // Ten equal moves, one per frame, make it a drag the list can follow instead of a
                // single jump.
                out.push_back(frames(1));
                f.second.x += dx / 10;
                out.push_back("move " + finger(f));
            }
            out.push_back("up " + finger(f));
            return;
        }
    }
    // Out of 100: 74 taps, 22 waits, 2 drags, 1.7 pinches and 0.3 keys.
    const double r = uniform(0, 100);
    if (r < 74) {
        ++gestures_["keen tap"];
        out.push_back("tap " + at(touchPoint(t, 0.95)));
    } else if (r < 96) {
        ++gestures_["keen wait"];
        out.push_back(chance(0.6) ? frames(between(1, 30)) : "wait " + num(uniform(0.5, 2)));
    } else if (r < 98) {
        ++gestures_["keen drag"];
        drag(t, out);
    } else if (r < 99.7) {
        ++gestures_["keen pinch"];
        pinch(t, 2, out);
    } else {
        ++gestures_["keen key"];
        key(out);
    }
}

// Commands for one gesture, to be run in order. The temper is redrawn only for a new scene, so a
// keen or a random player stays so for the whole visit; `gestures_` counts what was chosen.
std::deque<std::string> InputPlanner::plan(const DumpTree& t, bool newScene) {
    if (newScene) {
        keen_ = chance(0.6);
    }
    if (keen_) {
        std::deque<std::string> out;
        keenPlan(t, out);
        return out;
    }
    struct Kind {
        const char* name;
        double weight;
    };
    static const Kind kinds[] = {
        {"tap", 33},       {"wait", 18},
        {"drag", 9},       {"pinch2", 7},
        {"pinch3", 3},     {"quick tap", 4},
        {"burst", 4},      {"hold and tap", 4},
        {"long press", 2}, {"key", 5},
        {"background", 1}, {"wait for an end", 4},
        {"double tap", 4}, {"tap and requests", 2},
    };
    // Summing the table at run time lets a weight be changed without adjusting the others.
    double total = 0;
    for (const Kind& k : kinds) {
        total += k.weight;
    }
    double r = uniform(0, total);
    const Kind* kind = &kinds[0];
    for (const Kind& k : kinds) {
        if ((r -= k.weight) < 0) {
            kind = &k;
            break;
        }
    }
    ++gestures_[kind->name];
    std::deque<std::string> out;
    // The names tie the table to the branches below: a kind added without its own branch would
    // fall to the last one and come out as a double tap.
    const std::string name = kind->name;
    if (name == "tap") {
        tap(t, out);
    } else if (name == "wait") {
        wait(out);
    } else if (name == "drag") {
        drag(t, out);
    } else if (name == "pinch2") {
        pinch(t, 2, out);
    } else if (name == "pinch3") {
        pinch(t, 3, out);
    } else if (name == "quick tap") {
        // Down and up in the same frame.
        const Finger f{freeIds(1)[0], touchPoint(t)};
        out.push_back("down " + finger(f));
        out.push_back("up " + finger(f));
    } else if (name == "burst") {
        burst(t, out);
    } else if (name == "hold and tap") {
        holdAndTap(t, out);
    } else if (name == "long press") {
        longPress(t, out);
    } else if (name == "key") {
        key(out);
    } else if (name == "background") {
        lifeCycle(t, out);
    } else if (name == "wait for an end") {
        waitForAnEnd(t, out);
    } else if (name == "tap and requests") {
        tapAndRequests(t, out);
    } else {
        // Two taps on the same spot, one frame or a few apart.
        const Vec2 p = touchPoint(t);
        out.push_back("tap " + at(p));
        frameWait(out, 8);
        out.push_back("tap " + at(p));
    }
    return out;
}

}  // namespace tools
