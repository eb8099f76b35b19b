// A stage's download: the play button asks for what the stage opens (its screen's files and its
// level's), the player waits on the level selection under the sign, back gives the wait up, and a
// failure says that the level needs a connection; a stage brings the next stage's files while it
// plays.
#include "widgets/StageDownload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LevelNames.h"
#include "engine/assets/DownloadRules.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItemSprite.h"
#include "screens/HeldPrefetcher.h"
#include "screens/ModeScreen.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::AssetPrefetcher;
using engine::Director;
using game::GameController;
using game::LevelNames;
using Names = std::vector<std::string>;

// Runs the real screens over a prefetcher whose requests stay open for held files until a test
// ends them, so waiting, success and failure each happen at a chosen moment.
class StageDownloadTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        files_ = screentest::HeldPrefetcher::install();
    }

    // The prefetcher is a process-wide instance, so it is taken out before the base fixture tears
    // down; otherwise the next test would find it still in place.
    void TearDown() override {
        AssetPrefetcher::setInstance(nullptr);
        ScreenFixture::TearDown();
    }

    // The level selection with level 1's popup open and its picture held.
    game::ModeScreen* openPopup() {
        gc_->createScene(GameController::kLevelSelection, 0, 0);
        run(0.1f);
        // The cast relies on the screen being the first child of the running scene.
        auto* screen = static_cast<game::ModeScreen*>(
            Director::getInstance()->getRunningScene()->getChildren().front());
        tap(findNode(screen, "levelBox[0]"));
        // Only the picture is held, so it alone keeps the download open. It is held after the
        // popup has opened and before play is pressed; the tests later end it by its name,
        // 1_1.jpg.
        files_->held.insert(LevelNames::pictureFile(1));
        return screen;
    }

    // There must have been a request already, since back() has nothing to return from an empty
    // list.
    const screentest::HeldPrefetcher::Asked& lastRequest() const {
        return files_->requests().back();
    }

    screentest::HeldPrefetcher* files_ = nullptr;
};

TEST_F(StageDownloadTest, PlayWaitsForWhatTheStageOpensAndNothingElse) {
    game::ModeScreen* screen = openPopup();
    tap(screen->stagePlayButtons[0]);
    const auto& asked = lastRequest();
    EXPECT_EQ(asked.files.group, GameController::fileGroup(GameController::kHiddenStage));
    // The whole list is compared in order, so a missing file, an extra one or a changed order
    // fails here.
    EXPECT_EQ(asked.files.names,
              (Names{"1_1.jpg", "1_1_default.plist", "1_1_default.png", "1_ObjectPoints.plist"}));
    EXPECT_EQ(asked.wait, AssetPrefetcher::Wait::UpToDeadline) << "the player is held";

    // This wait is shorter than kSignDelay: the loading layer is up at once, while the sign on it
    // comes only after the delay. The next run adds the full delay and so passes it.
    run(0.1f);
    EXPECT_EQ(gc_->currentSceneType, GameController::kLevelSelection);
    EXPECT_TRUE(screen->stageDownload->loadingLayer->isVisible());
    EXPECT_FALSE(screen->stageDownload->loadingSign->isVisible()) << "a short wait shows nothing";
    run(engine::DownloadRules::kSignDelay);
    EXPECT_TRUE(screen->stageDownload->loadingSign->isVisible());

    // With the last open file in, the stage opens within the next frames and needs no second
    // press.
    files_->end("1_1.jpg", true);
    run(0.1f);
    EXPECT_EQ(gc_->currentSceneType, GameController::kHiddenStage);
}

TEST_F(StageDownloadTest, BackGivesTheWaitUpAndAFailureSaysTheLevelNeedsAConnection) {
    game::ModeScreen* screen = openPopup();
    tap(screen->stagePlayButtons[0]);
    run(0.5f);
    pressBack();
    // The count of open requests for the file shows that back cancelled the download itself and
    // did not merely hide the layer.
    EXPECT_EQ(files_->open("1_1.jpg"), 0) << "the request is dropped";
    EXPECT_FALSE(screen->stageDownload->loadingLayer->isVisible());
    EXPECT_FALSE(screen->exitPopup->isVisible()) << "back gave up the wait, not more";

    tap(screen->stagePlayButtons[0]);
    ASSERT_EQ(files_->open("1_1.jpg"), 1) << "the next press asks afresh";
    // No frame is run after the failure, so the popup has to appear and the loading layer has to
    // go within this call.
    files_->end("1_1.jpg", false);
    EXPECT_TRUE(screen->stageDownload->connectionPopup->isVisible());
    EXPECT_FALSE(screen->stageDownload->loadingLayer->isVisible());
    // Here back closes the popup and nothing else; the player stays on the level selection.
    pressBack();
    EXPECT_FALSE(screen->stageDownload->connectionPopup->isVisible());
    EXPECT_EQ(gc_->currentSceneType, GameController::kLevelSelection);
}

// The stages alternate: a level's hidden stage is followed by its difference stage, and that by
// the hidden stage of the next level. So hidden 7 asks for difference 7, and difference 10 for
// hidden 11. Pictures are numbered by chapter and place (2_1) but the object points by level (11),
// which the step over a chapter's end brings out.
TEST_F(StageDownloadTest, AStageBringsTheNextStagesFilesInTheBackground) {
    const struct {
        int type, level;
        int nextType;
        Names nextNames;
    } cases[] = {
        {GameController::kHiddenStage,
         7,
         GameController::kDifferenceStage,
         {"diffBg7.jpg", "diffPoint7.plist"}},
        {GameController::kDifferenceStage,
         10,
         GameController::kHiddenStage,
         {"2_1.jpg", "2_1_default.plist", "2_1_default.png", "11_ObjectPoints.plist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The stage is opened directly, without the popup, so the last request afterwards is the
        // one the stage made itself.
        gc_->createScene(c.type, c.level, 0);
        run(0.1f);
        const auto& asked = lastRequest();
        EXPECT_EQ(asked.files.group, GameController::fileGroup(c.nextType));
        EXPECT_EQ(asked.files.names, c.nextNames);
        EXPECT_EQ(asked.wait, AssetPrefetcher::Wait::AsLongAsItTakes) << "nobody waits for it";
    }
}

}  // namespace
