/*
 * Runs the application on the real clock, from opening its services to releasing them. Store,
 * sound and shell are set up before the window opens and the application launches, so they are in
 * place when its launch code runs. The loop then drains input, checks for a quit, and either
 * idles, waits for the next frame or steps the game. Events and timed targets only raise
 * quitRequested_, which the loop acts on at its next pass. Cleanup belongs to the destructor, so
 * each way out of run() shares it.
 */
#include "engine/hosts/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/hosts/FramePacer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/DesktopShell.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "engine/services/SdlAudioBackend.h"

namespace engine {
namespace {

// Game-clock targets are met within this, since frame steps are summed as floats.
constexpr double kTimeTolerance = 1e-6;
// How long to sleep per wait while the game is not animating.
constexpr Uint32 kIdleWaitMs = 100;

// A variable that is set but empty counts as unset.
const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

// The options parameter has been moved from by the time the body runs, so the body reads options_.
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
        // An empty result tells openStore that there is no place on disk to use.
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
            // The error_code overload reports failure instead of throwing. A failure is only
            // logged, and opening the store is still tried. A path given in the options skips this
            // step, so its folder is not created here.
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
    SdlWindow::Spec spec;
    spec.width = int(options_.frameSize.width);
    spec.height = int(options_.frameSize.height);
    // Shown once the application has named its view, so the title never changes in sight.
    spec.windowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    spec.softwareFallback = true;
    if (options_.fullscreen) {
        spec.windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_DisplayMode mode;
        // The display mode can be asked for only once video has started; starting it again is
        // harmless because SDL counts the calls. If either call fails, the configured frame size
        // stays.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            spec.width = mode.w;
            spec.height = mode.h;
        }
    }
    return window_.open(spec);
}

void DesktopHost::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        quitRequested_ = true;
        return;
    }
    window_.handle(event);
}

// Advances the game by at most the given seconds, then captures or requests a quit if a target
// time was reached. When both times are set, the earlier one cuts the step and ends the run, so a
// quit before the capture time means no capture is taken.
void DesktopHost::step(double seconds) {
    Director* director = Director::getInstance();
    // A capture or quit time is met exactly, so a capture shows the same moment as a headless
    // screenshot after the same wait.
    std::optional<double> target = options_.captureAt;
    if (options_.quitAfter && (!target || *options_.quitAfter < *target)) {
        target = options_.quitAfter;
    }
    if (target) {
        // With a target of 2.0 and game time 1.95, a step of 0.1 becomes 0.05. A target already
        // passed gives a step of 0, not a negative one.
        seconds = std::clamp(*target - director->getTotalTime(), 0.0, seconds);
    }
    window_.step(seconds);
    const double now = director->getTotalTime();
    if (options_.captureAt && now >= *options_.captureAt - kTimeTolerance) {
        // Comes before present(), since a back buffer's contents are not defined once it has been
        // presented.
        window_.capture(options_.capturePath);
        options_.captureAt.reset();
        quitRequested_ = true;
    }
    if (options_.quitAfter && now >= *options_.quitAfter - kTimeTolerance) {
        quitRequested_ = true;
    }
    window_.present();
}

int DesktopHost::run() {
    openStore();
    AudioEngine::getInstance().setBackend(SdlAudioBackend::open());
    DesktopShell::setAvailable(true);
    if (!openWindow() || !window_.launch(app_)) {
        // What was opened so far is released by the destructor.
        return 1;
    }
    Director* director = Director::getInstance();
    window_.show();

    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    const auto seconds = [ticksPerSecond] {
        return double(SDL_GetPerformanceCounter()) / ticksPerSecond;
    };
    double interval = director->getAnimationInterval();
    FramePacer pacer(interval);
    pacer.restart(seconds());
    while (!director->isEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
        if (quitRequested_) {
            // One last frame takes the scene down; it must run even while animation is paused.
            director->end();
            director->startAnimation();
            // A zero step adds no game time. Calling mainLoop directly also bypasses step(), so no
            // capture or present follows.
            director->mainLoop(0);
            break;
        }
        if (window_.inBackground() || !director->isAnimating()) {
            // The null pointer leaves the event in the queue for SDL_PollEvent on the next pass.
            // Restarting the pacer afterwards gives it a fresh start time, so that idle time does
            // not count towards a frame.
            SDL_WaitEventTimeout(nullptr, int(kIdleWaitMs));
            pacer.restart(seconds());
            continue;
        }
        // The application may change its frame interval while running, so it is compared on each
        // active pass.
        if (interval != director->getAnimationInterval()) {
            interval = director->getAnimationInterval();
            pacer.setInterval(interval);
        }
        const double now = seconds();
        if (const double wait = pacer.waitBefore(now); wait > 0) {
            // Wakes early for input, which is then handled before the frame; a wake a little
            // late only shortens the wait for the next frame.
            SDL_WaitEventTimeout(nullptr, std::max(1, int(wait * 1000)));
            continue;
        }
        // After a stall of 0.5 s the game moves on by only 0.1 s.
        step(std::min(pacer.frameStarted(now), kMaxFrameStep));
    }
    return 0;
}

// SDL_Quit comes last because the window and the sound backend rest on SDL. It shuts down every
// subsystem whatever its start count, including video started by displayProblem() or openWindow().
void DesktopHost::shutDown() {
    DesktopShell::setAvailable(false);
    window_.close();
    AudioEngine::getInstance().setBackend(nullptr);
    KeyValueStore::getInstance().close();
    SDL_Quit();
}

}  // namespace engine
