#pragma once

#include <functional>
#include <string>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/core/Layer.h"

namespace engine {
class LayerColor;
class Scene;
}  // namespace engine

namespace game {

// The wait for a screen's files before the router builds it, over the screen that is running. A
// screen is never built with a file missing; the wait goes on until they have all come (a request
// that fails is asked again after the rules' kAskAgain), the screen below drawing meanwhile. It
// opens no file itself, so that it can come up before any has arrived.
//
// States and their input:
// - waiting: covers the window and swallows every touch (fingers already down are taken from the
//   screen below), and the screen below hears no key; after the rules' sign delay it shows
//   `loadingSign` (a dimmed window with a row of dots that grows to three, over and over). The
//   back key gives the wait up and leaves the player on the screen below, unless the wait was
//   started as one that cannot be given up (the back key then does nothing);
// - gone: once the files came (the screen is built) or the wait was given up.
class ScreenDownload : public engine::Layer {
  public:
    static constexpr int kZOrder = 1000;
    static constexpr int kDots = 3;

    // Runs `build` once the files of `group` are all there: at once when they are, otherwise
    // after a wait over the running scene. A wait already under way is given up first.
    static void request(const std::string& group, bool backGivesUp, std::function<void()> build);
    // Gives up the wait under way, if any, without building its screen.
    static void cancelUnderWay();
    static ScreenDownload* underWay();

    ScreenDownload(std::string group, bool backGivesUp, std::function<void()> build);
    ~ScreenDownload() override;

    void onEnter() override;

    engine::LayerColor* loadingSign = nullptr;

  private:
    void buildSign();
    void ask();
    void arrived(bool allThere);
    void giveUp();

    std::string group_;
    bool backGivesUp_;
    std::function<void()> build_;
    engine::AssetPrefetcher::Request pending_ = 0;
    bool cameAtOnce_ = false;
};

}  // namespace game
