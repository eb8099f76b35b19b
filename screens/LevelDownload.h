#pragma once

#include <functional>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/core/Size.h"

namespace engine {
class Label;
class LayerColor;
class Layer;
class Node;
}  // namespace engine

namespace game {

// The wait for a stage's files before the stage is built, on the screen that starts it (the level
// selection, or a stage's pause overlay and completion panel). A stage is never built with a file
// missing: the player stays on the screen until every file is there.
//
// States and their input:
// - idle: nothing shown, no input taken;
// - waiting: `loadingLayer` covers the window and swallows every tap; after kSignDelay it shows
//   `loadingSign` (a dimmed window with "Loading…"); the back key gives up the wait;
// - failed: `connectionPopup` says the level needs a connection; its close button and the back
//   key hide it; every other tap is swallowed. The next request fetches afresh.
class LevelDownload {
  public:
    static constexpr float kSignDelay = 0.3f;
    static constexpr int kZOrder = 9;

    // Builds both overlays, hidden, on parent.
    LevelDownload(engine::Node* parent, engine::Size winSize);
    ~LevelDownload();
    LevelDownload(const LevelDownload&) = delete;
    LevelDownload& operator=(const LevelDownload&) = delete;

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
    bool asking_ = false;
};

}  // namespace game
