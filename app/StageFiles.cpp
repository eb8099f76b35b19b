/*
 * Maps a stage's scene type and level to file names through LevelNames: level 20 as a hidden stage
 * gives 2_10.jpg, its two atlas files and 20_ObjectPoints.plist.
 */
#include "app/StageFiles.h"

#include "app/GameController.h"
#include "app/LevelNames.h"

namespace game {

std::vector<std::string> stageFiles(int sceneType, int level) {
    if (sceneType == GameController::kHiddenStage) {
        return {LevelNames::pictureFile(level), LevelNames::atlasFile(level),
                LevelNames::atlasImageFile(level), LevelNames::objectPointsFile(level)};
    }
    if (sceneType == GameController::kDifferenceStage) {
        return {LevelNames::diffPictureFile(level), LevelNames::diffPointsFile(level)};
    }
    return {};
}

}  // namespace game
