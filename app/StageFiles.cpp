#include "app/StageFiles.h"

#include "app/GameController.h"

namespace game {

std::vector<std::string> stageFiles(int sceneType, int level) {
    const std::string n = std::to_string(level);
    if (sceneType == GameController::kHiddenStage) {
        const int slot = level % 10 == 0 ? 10 : level % 10;
        const int chapter = (level + 9) / 10;
        const std::string stem = std::to_string(chapter) + "_" + std::to_string(slot);
        return {stem + ".jpg", stem + "_default.plist", stem + "_default.png",
                n + "_ObjectPoints.plist"};
    }
    if (sceneType == GameController::kDifferenceStage) {
        return {"diffBg" + n + ".jpg", "diffPoint" + n + ".plist"};
    }
    return {};
}

}  // namespace game
