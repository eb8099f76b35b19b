#pragma once

#include <functional>
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include "engine/hosts/HostOptions.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class Application;
class DesktopInput;
class SdlRenderBackend;
class WebAssetFetcher;
class WebAudioBackend;
class WindowLifecycle;

// Runs an application in a browser page: the canvas as its window (WebGL through SDL's
// renderer), frames from the browser's animation callback, mouse, touch, wheel and keys as on
// the desktop, sound through Web Audio, the player's store in IndexedDB, and level assets
// fetched as the game first loads them.
//
// The page provides: the assets the first screens need under options.assetDir, the lists of the
// others at kFetchListPath (level files) and kLaterListPath (files of later screens, in the order
// they are first needed), and the files themselves at kFetchBaseUrl. It hears of the game
// through Module.onGameEvent(name, detail) with "firstFrame", "scene" (whenever the scene state
// changes) and "ended", and may read the state dump through hs_web_dump().
class WebHost {
  public:
    // What only the game knows: its record of scene types, as in the headless runner's dump.
    struct Hooks {
        std::function<nlohmann::json()> sceneState;
    };

    static constexpr double kMaxFrameStep = 0.1;
    static constexpr const char* kFetchListPath = "/web/fetched-assets.txt";
    static constexpr const char* kLaterListPath = "/web/later-assets.txt";
    static constexpr const char* kFetchBaseUrl = "assets/";

    WebHost(Application& app, HostOptions options, Hooks hooks);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Loads the store, opens sound and the canvas, launches the application and hands the frame
    // loop to the browser; returns at once after that. False, logged, when the game cannot run.
    bool start();

    // The headless runner's dump of the current state; "audio" holds the calls since the last
    // dump and "host" stays empty (the page offers no ads, share sheet or store). Added:
    // "frame" and "design" (the canvas in pixels, the design area in points), "fetched" (assets
    // fetched so far: files, bytes) and "sound" (whether an audio device opened).
    nlohmann::json dump();

  private:
    bool openWindow();
    void updateFrameSize();
    void handleEvent(const SDL_Event& event);
    void frame();
    void stopLoop();
    void notifyPage(const char* name, const nlohmann::json& detail) const;

    Application& app_;
    HostOptions options_;
    Hooks hooks_;
    WebAssetFetcher* fetcher_ = nullptr;  // owned as the engine's prefetcher
    WebAudioBackend* audio_ = nullptr;    // owned by the audio engine
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
    std::unique_ptr<DesktopInput> input_;
    std::unique_ptr<WindowLifecycle> lifecycle_;
    SceneRenderer sceneRenderer_;
    DrawList list_;
    bool drew_ = false;
    bool presented_ = false;
    bool looping_ = false;
    bool running_ = false;
    double last_ = 0;
    nlohmann::json sceneState_;
};

}  // namespace engine
