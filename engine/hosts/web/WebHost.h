#pragma once

#include <functional>
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include "engine/hosts/HostOptions.h"
#include "engine/hosts/SdlWindow.h"

namespace engine {

class Application;
class WebAssetFetcher;
class WebAudioBackend;

// Runs an application in a browser page: the canvas as its window (WebGL through SDL's
// renderer), frames from the browser's animation callback, mouse, touch, wheel and keys as on
// the desktop, sound through Web Audio, the player's store in IndexedDB, and level assets
// fetched as the game first loads them.
//
// The page provides: the assets the first screens need under options.assetDir, the lists of the
// others at kFetchListPath (level files) and kLaterListPath (files of later screens, in the order
// they are first needed), the files each screen opens at kGroupListPath (the groups a prefetch
// may name), and the files themselves at kFetchBaseUrl. It hears of the game
// through Module.onGameEvent(name, detail) with "firstFrame", "scene" (whenever the scene state
// changes; the detail is that state with the game time of the frame), "ended", "stopped" and
// "failed" (the game could not start; "reason" is "renderer" when no renderer starts, as without
// WebGL, or "launch"), and may read the state dump through hs_web_dump() and a stored value
// through hs_web_stored(key), hold the game in the background through hs_web_hold(1) (and let it
// go on with hs_web_hold(0)), hold it while something of its own covers the game (an
// advertisement) through hs_web_cover(1) and hs_web_cover(0), apart from the other hold, press
// the back key through hs_web_back() (the system back), and stop it for good through
// hs_web_stop(). Input reaches the game inside the browser's handler of its event
// (WebGestureInput).
class WebHost {
  public:
    // What only the game knows: its record of scene types, as in the headless runner's dump.
    struct Hooks {
        std::function<nlohmann::json()> sceneState;
    };

    static constexpr double kMaxFrameStep = 0.1;
    static constexpr const char* kFetchListPath = "/web/level-files.txt";
    static constexpr const char* kLaterListPath = "/web/later-assets.txt";
    static constexpr const char* kGroupListPath = "/web/asset-groups.txt";
    static constexpr const char* kFetchBaseUrl = "assets/";

    // Sends the engine's log to the browser's console, each line at its level; called before
    // anything logs.
    static void logToConsole();

    WebHost(Application& app, HostOptions options, Hooks hooks);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Loads the store, opens sound and the canvas, launches the application and hands the frame
    // loop to the browser; returns at once after that. False, logged, when the game cannot run.
    bool start();

    // The headless runner's dump of the current state; "audio" holds the calls since the last
    // dump and "host" stays empty (the page offers no ads, share sheet or store). Added: "frame"
    // and "design" (the canvas in pixels, the design area in points), "viewport" (the part of the
    // canvas the design area covers: x and y from the top left, width and height, in pixels),
    // "fetched" (assets fetched so far: files, bytes) and "sound" (whether an audio device
    // opened).
    nlohmann::json dump();
    // Keeps the game in the background, clock stopped and input ignored, from the next frame
    // after the first until released (a page that asks the player to turn the device).
    void hold(bool held);
    // The same, while the page covers the game with something of its own; the two holds are
    // let go apart.
    void cover(bool covered);
    // The back key, pressed and released, for the next frame (the page's system back).
    void back();
    // Ends play in this page: the game goes to the background and no frame runs again, so
    // nothing more is written to the store (another page takes over).
    void stop();

  private:
    bool openWindow();
    void handleEvent(const SDL_Event& event);
    void frame();
    void stopLoop();
    void notifyPage(const char* name, const nlohmann::json& detail) const;

    Application& app_;
    HostOptions options_;
    Hooks hooks_;
    WebAssetFetcher* fetcher_ = nullptr;  // owned as the engine's prefetcher
    WebAudioBackend* audio_ = nullptr;    // owned by the audio engine
    SdlWindow window_;
    bool presented_ = false;
    bool held_ = false;
    bool covered_ = false;
    bool inFrame_ = false;
    bool looping_ = false;
    bool running_ = false;
    double last_ = 0;
    Size drawnFrame_;
    nlohmann::json sceneState_;
};

}  // namespace engine
