#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Vec2.h"
#include "tools/driver/DumpTree.h"

namespace tools {

// The monkey's seeded stream of input. Each call plans one gesture from what the screen shows
// (taps, drags, pinches, bursts of touches in one frame, keys, the app's life cycle, waits) as
// script lines; the gesture lifts every finger it puts down. Each visit of a screen is played
// in one of two moods: wild (the whole mix) or keen (mostly taps on what moves the game on, so
// that runs get deep into the game). The mix is in the README.
class InputPlanner {
  public:
    InputPlanner(uint64_t seed, engine::Size window);

    // `newScene`: the screen is a new one since the last plan.
    std::deque<std::string> plan(const DumpTree& t, bool newScene);
    // How many gestures of each kind were planned.
    const std::map<std::string, long>& gestures() const { return gestures_; }

  private:
    struct Target {
        const DumpTree::Node* node;
        double weight;
    };
    using Finger = std::pair<int, engine::Vec2>;

    double uniform(double a, double b);
    int between(int a, int b);
    bool chance(double p);

    std::vector<Target> targets(const DumpTree& t) const;
    // How much a keen player wants to press the node; 0 for nodes it leaves alone.
    double keenWeight(const DumpTree& t, const DumpTree::Node& n) const;
    void keenPlan(const DumpTree& t, std::deque<std::string>& out);
    // Where a finger goes down: mostly on something the screen shows, else anywhere; never on
    // the exit prompt's yes button, which would end the app and the run with it.
    engine::Vec2 touchPoint(const DumpTree& t, double targeted = 0.7);
    engine::Vec2 anywhere();
    bool allowed(const DumpTree& t, engine::Vec2 p) const;
    engine::Vec2 clampToWindow(engine::Vec2 p) const;
    std::vector<int> freeIds(int count);

    void tap(const DumpTree& t, std::deque<std::string>& out);
    void frameWait(std::deque<std::string>& out, int maxFrames);
    void wait(std::deque<std::string>& out);
    void waitForAnEnd(const DumpTree& t, std::deque<std::string>& out);
    void drag(const DumpTree& t, std::deque<std::string>& out);
    void pinch(const DumpTree& t, int fingers, std::deque<std::string>& out);
    void burst(const DumpTree& t, std::deque<std::string>& out);
    void holdAndTap(const DumpTree& t, std::deque<std::string>& out);
    void longPress(const DumpTree& t, std::deque<std::string>& out);
    void key(std::deque<std::string>& out);
    void tapAndRequests(const DumpTree& t, std::deque<std::string>& out);
    void lifeCycle(const DumpTree& t, std::deque<std::string>& out);

    static std::string at(engine::Vec2 p);
    static std::string finger(const Finger& f);

    std::mt19937_64 rng_;
    engine::Size window_;
    std::map<std::string, long> gestures_;
    bool keen_ = false;
};

}  // namespace tools
