#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Scenario.h"
#include "support/TestSupport.h"

namespace game {
class HiddenPlay;
class StageLayer;
}  // namespace game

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
// The centre of a named node's content as the window shows it, wherever it sits in the tree.
Point centreOf(const json& dump, const std::string& name);

// Starts level n and waits until the banner has gone (the clock starts at t = 2 s).
Scenario startLevel(int level, double extraWait = 0.1);

// Taps listed objects until every object is found; returns the final dump.
json findAll(Scenario& s, int level);

// A point on the picture that is far from every object and from the HUD.
Point emptySpot(int level);

// Scene type 5 or 6 of level n built in this process on a 1024 x 768 window, its banner gone
// and its clock running; Director::resetInstance() ends it.
game::StageLayer* openLiveScene(int type, int level);
// The same for level n's hidden-object stage.
game::HiddenPlay* openLiveStage(int level);
// Taps every listed object of the live hidden-object stage, or every difference of the live
// difference stage of level n, until the stage is won.
void findAllLive(game::StageLayer* stage, int level);

// The generated assets seen through a temp folder of links, where single files can be
// replaced by other contents.
class AssetOverlay {
  public:
    AssetOverlay();
    void replace(const std::string& name, const std::string& content);
    std::vector<std::string> options() const;

  private:
    testsupport::TempDir dir_;
};

// The raw points of level n's differences: x across both halves, y down from the top.
std::vector<Point> differences(int level);
// Starts level n's difference stage and waits until the banner has gone.
Scenario startDiff(int level, std::vector<std::string> options = {"--seed", "7"});
// Where difference i can be tapped: its copy in the right half, in window points.
Point differenceSpot(int level, int i);
// Finds every difference by tapping its copy in the other half from the data point.
void findAllDifferences(Scenario& s, int level);

}  // namespace stagetest
