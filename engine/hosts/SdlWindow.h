#pragma once

#include <functional>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/Size.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class Application;
class DesktopInput;
class SdlRenderBackend;
class WindowLifecycle;

// The SDL window a host shows the game in, with its renderer: it launches the application onto
// the window's frame, keeps the view's frame and pointer traits following the window, turns SDL's
// events into the game's input and life-cycle notifications, and draws each frame.
class SdlWindow {
  public:
    struct Spec {
        int x = SDL_WINDOWPOS_CENTERED;
        int y = SDL_WINDOWPOS_CENTERED;
        int width = 0;
        int height = 0;
        Uint32 windowFlags = 0;
        Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
        // Draw in software when no accelerated renderer starts.
        bool softwareFallback = false;
        // Fingers point on this device, whether or not SDL has seen a touch device yet.
        bool touchScreen = false;
        // Runs once the window exists, before its renderer is made.
        std::function<void()> beforeRenderer;
    };

    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts the video system, opens the window and its renderer; false, logged, on failure.
    bool open(const Spec& spec);
    // Launches the application on the window's frame and names the window after its view;
    // false, logged, when the application fails or makes no view.
    bool launch(Application& app);
    void show() { SDL_ShowWindow(window_); }
    // A window event updates the frame size or the life cycle; input goes to the game unless it
    // is in the background.
    void handle(const SDL_Event& event);
    bool inBackground() const;
    // Holds the game in the background while the window is in sight; input then reaches
    // nothing.
    void setHeld(bool held);
    // One frame of the given length: input timers, the game's frame, and its drawing (not yet
    // presented).
    void step(double seconds);
    // Draws the running scene as it stands, without a frame of the game (not yet presented).
    void redraw();
    void present();
    // Writes the drawn frame's pixels as a PNG; false, logged, on failure.
    bool capture(const std::string& path) const;
    // Closes everything in the order it depends on; the director goes first.
    void close();

  private:
    void updateFrameSize();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> backend_;
    std::unique_ptr<DesktopInput> input_;
    std::unique_ptr<WindowLifecycle> lifecycle_;
    SceneRenderer sceneRenderer_;
    DrawList list_;
    bool drew_ = false;
    bool touchScreen_ = false;
};

}  // namespace engine
