#pragma once

#include <string>
#include <vector>

namespace game {

// The level files a stage is built from (its picture, atlas and data): what a host that fetches
// assets over a network must have before the stage of scene type 5 or 6 for `level` is built.
// Empty for any other scene type.
std::vector<std::string> stageFiles(int sceneType, int level);

}  // namespace game
