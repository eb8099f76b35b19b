#pragma once

#include <functional>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/core/Size.h"

namespace engine {
class LayerColor;
class Layer;
class Node;
}  // namespace engine

namespace game {

// The download of a stage's files: before the stage is built, on the screen that starts it (the
// level selection, or a stage's pause overlay and completion panel), and in the background for the
// next stage while one plays. A stage opens its screen's group of files and its level's picture,
// atlas and data; it is never built with one missing: the player stays on the screen until every
// file is there, or until the wait's deadline (DownloadRules), when a message says that the level
// needs a connection.
//
// States and their input:
// - idle: nothing shown, no input taken;
// - waiting: `loadingLayer` covers the window and swallows every tap; after the rules' sign delay
//   it shows `loadingSign` (a dimmed window with "Loading…"); the back key gives up the wait;
// - failed: `connectionPopup` says the level needs a connection; its close button and the back
//   key hide it; every other tap is swallowed. The next request fetches afresh.
class StageDownload {
  public:
    static constexpr int kZOrder = 9;

    // What the stage of sceneType for level opens; nothing for any other scene type.
    static engine::AssetPrefetcher::Files filesOf(int sceneType, int level);
    // Starts bringing those files in the background, with no deadline and nobody waiting, so that
    // a later request finds them there.
    static void prefetch(int sceneType, int level);

    // Builds both overlays, hidden, on parent.
    StageDownload(engine::Node* parent, engine::Size winSize);
    ~StageDownload();
    StageDownload(const StageDownload&) = delete;
    StageDownload& operator=(const StageDownload&) = delete;

    // Asks for the files of the stage of sceneType for level; `start` runs once they are all
    // there (at once where the files are on disk). Ignored while a wait is under way.
    void request(int sceneType, int level, std::function<void()> start);
    // The back key: true when it gave up a wait or closed the message.
    bool onBack();
    bool isWaiting() const { return pending_ != 0; }

    engine::Layer* loadingLayer = nullptr;
    engine::LayerColor* loadingSign = nullptr;
    engine::LayerColor* connectionPopup = nullptr;

  private:
    void endWait();
    void showMessage();
    void hideMessage();

    engine::AssetPrefetcher::Request pending_ = 0;
};

}  // namespace game
