#include "engine/hosts/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL2/SDL_image.h>

#include "engine/assets/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/hosts/DesktopInput.h"
#include "engine/hosts/WindowLifecycle.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "engine/services/SdlAudioBackend.h"

namespace engine {
namespace {

// Game-clock targets are met within this, since frame steps are summed as floats.
constexpr double kTimeTolerance = 1e-6;
// How long to sleep per wait while the game is not animating.
constexpr Uint32 kIdleWaitMs = 100;

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

Size windowSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {float(w), float(h)};
}

Size outputSize(SDL_Renderer* renderer) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {float(w), float(h)};
}

}  // namespace

DesktopHost::DesktopHost(Application& app, HostOptions options)
    : app_(app), options_(std::move(options)) {
    FileUtils::getInstance().setSearchRoot(options_.assetDir);
    if (options_.seed) {
        ParticleSystem::setRandomSeed(*options_.seed);
    }
}

DesktopHost::~DesktopHost() {
    shutDown();
}

std::optional<std::string> DesktopHost::displayProblem() {
    if (!nonEmptyEnv("DISPLAY") && !nonEmptyEnv("WAYLAND_DISPLAY")) {
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return std::string("the video system did not start: ") + SDL_GetError();
    }
    return std::nullopt;
}

std::string DesktopHost::defaultStorePath(const std::string& folder) {
    std::filesystem::path base;
    if (const char* data = nonEmptyEnv("XDG_DATA_HOME")) {
        base = data;
    } else if (const char* home = nonEmptyEnv("HOME")) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / folder / "player.db").string();
}

void DesktopHost::openStore() {
    std::string path = options_.storePath;
    if (path.empty()) {
        path = defaultStorePath(options_.dataFolder);
        if (path.empty()) {
            Log::warning("neither XDG_DATA_HOME nor HOME is set: progress will not be saved");
            path = ":memory:";
        } else {
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
            if (error) {
                Log::warning("cannot create the folder of '%s': %s", path.c_str(),
                             error.message().c_str());
            }
        }
    }
    KeyValueStore::getInstance().open(path);
}

bool DesktopHost::openWindow() {
    // Touch screens send fingers; without these, each touch would also arrive as a mouse click
    // and each click as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error("cannot start the video system: %s", SDL_GetError());
        return false;
    }
    int width = int(options_.frameSize.width);
    int height = int(options_.frameSize.height);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            width = mode.w;
            height = mode.h;
        }
    }
    // Shown once the application has named its view, so the title never changes in sight.
    window_ =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        Log::error("cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        Log::info("no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::error("cannot start a renderer: %s", SDL_GetError());
        return false;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_);
    return true;
}

void DesktopHost::updateFrameSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size frame = outputSize(renderer_);
    if (view && frame.width > 0 && frame.height > 0 && frame != view->getFrameSize()) {
        view->setFrameSize(frame);
    }
    if (input_) {
        input_->setWindowSize(windowSize(window_));
    }
}

void DesktopHost::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        quitRequested_ = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        updateFrameSize();
    }
    if (lifecycle_->handle(event)) {
        return;
    }
    input_->handle(event);
}

bool DesktopHost::capture(const std::string& path) const {
    const Size frame = outputSize(renderer_);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(frame.width), int(frame.height),
                                                          32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error("cannot make a surface for the capture: %s", SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) {
        Log::error("cannot read the window's pixels: %s", SDL_GetError());
    } else if (IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::error("cannot write capture '%s': %s", path.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(surface);
    return ok;
}

void DesktopHost::step(double seconds) {
    Director* director = Director::getInstance();
    // A capture or quit time is met exactly, so a capture shows the same moment as a headless
    // screenshot after the same wait.
    std::optional<double> target = options_.captureAt;
    if (options_.quitAfter && (!target || *options_.quitAfter < *target)) {
        target = options_.quitAfter;
    }
    if (target) {
        seconds = std::clamp(*target - director->getTotalTime(), 0.0, seconds);
    }
    input_->advance(seconds);
    drew_ = false;
    director->mainLoop(float(seconds));
    backend_->clear({0, 0, 0, 255});
    if (drew_) {
        backend_->submit(list_);
    }
    const double now = director->getTotalTime();
    if (options_.captureAt && now >= *options_.captureAt - kTimeTolerance) {
        capture(options_.capturePath);
        options_.captureAt.reset();
        quitRequested_ = true;
    }
    if (options_.quitAfter && now >= *options_.quitAfter - kTimeTolerance) {
        quitRequested_ = true;
    }
    SDL_RenderPresent(renderer_);
}

int DesktopHost::run() {
    openStore();
    AudioEngine::getInstance().setBackend(SdlAudioBackend::open());
    if (!openWindow()) {
        return 1;
    }
    app_.initGLContextAttrs();
    GLView::setDefaultFrameSize(outputSize(renderer_));
    if (!app_.applicationDidFinishLaunching()) {
        Log::error("the application failed to launch");
        return 1;
    }
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        Log::error("the application made no view");
        return 1;
    }
    SDL_SetWindowTitle(window_, view->getViewName().c_str());
    input_ = std::make_unique<DesktopInput>(*director->getEventDispatcher(), *view);
    lifecycle_ = std::make_unique<WindowLifecycle>(app_);
    updateFrameSize();
    director->setDrawCallback([this, view](Scene* scene) {
        sceneRenderer_.build(*scene, SceneRenderer::designToFrame(*view), list_);
        drew_ = true;
    });
    SDL_ShowWindow(window_);

    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
        if (quitRequested_) {
            // One last frame takes the scene down; it must run even while animation is paused.
            director->end();
            director->startAnimation();
            director->mainLoop(0);
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (lifecycle_->inBackground() || !director->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, int(kIdleWaitMs));
            last = now;
            continue;
        }
        const double elapsed = double(now - last) / ticksPerSecond;
        const double interval = director->getAnimationInterval();
        if (elapsed < interval) {
            // Wakes early for input, which is then handled before the frame.
            const int ms = std::max(1, int((interval - elapsed) * 1000));
            SDL_WaitEventTimeout(nullptr, ms);
            continue;
        }
        last = now;
        step(std::min(elapsed, kMaxFrameStep));
    }
    return 0;
}

void DesktopHost::shutDown() {
    input_.reset();
    lifecycle_.reset();
    Director::resetInstance();
    backend_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    AudioEngine::getInstance().setBackend(nullptr);
    KeyValueStore::getInstance().close();
    SDL_Quit();
}

}  // namespace engine
