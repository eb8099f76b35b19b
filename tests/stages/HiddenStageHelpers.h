#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Scenario.h"

namespace stagetest {

using nlohmann::json;
using testsupport::Scenario;

struct Point {
    float x, y;
};

// Where object i sits on screen on a 1024 x 768 window, read from the level's data file the
// way the stage reads it.
std::vector<Point> objectPositions(int level);

// Objects listed right now: visible list entries not shrunk to nothing.
std::vector<int> listedObjects(const json& dump);
// The centre of a named node, in window points (for nodes whose parents are not moved).
Point positionOf(const json& dump, const std::string& name);

// Starts level n and waits until the banner has gone (the clock starts at t = 2 s).
Scenario startLevel(int level, double extraWait = 0.1);

// Taps listed objects until every object is found; returns the final dump.
json findAll(Scenario& s, int level);

// A point on the picture that is far from every object and from the HUD.
Point emptySpot(int level);

}  // namespace stagetest
