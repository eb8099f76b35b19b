#include "engine/hosts/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/hosts/StateDump.h"
#include "engine/hosts/web/WebAssetFetcher.h"
#include "engine/hosts/web/WebAudioBackend.h"
#include "engine/hosts/web/WebGestureInput.h"
#include "engine/hosts/web/WebStorage.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "engine/services/SdlAudioBackend.h"

EM_JS(void, hs_notify_page, (const char* name, const char* detail), {
    if (Module.onGameEvent) {
        Module.onGameEvent(UTF8ToString(name), JSON.parse(UTF8ToString(detail)));
    }
});

// A finger is one of the page's pointers, though it may not have touched yet.
EM_JS(int, hs_touch_screen, (), { return matchMedia('(any-pointer: coarse)').matches ? 1 : 0; });

EM_JS(void, hs_console, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level >= 3) {
        console.error(text);
    } else if (level == 2) {
        console.warn(text);
    } else if (level == 1) {
        console.info(text);
    } else {
        console.debug(text);
    }
});

namespace engine {
namespace {

// A display refreshing faster than the game's frame interval gets a frame every few callbacks;
// callbacks this close to the interval still count as one, since their timing jitters.
constexpr double kEarlyFraction = 0.75;

// The host the page's dump hook reads.
WebHost* pageHost = nullptr;

}  // namespace

void WebHost::logToConsole() {
    // Standard error reaches the console as warnings whatever the line says.
    Log::setSink([](LogLevel level, std::string_view tag, std::string_view text) {
        const std::string line = std::string(tag) + ": " + std::string(text);
        hs_console(int(level), line.c_str());
    });
}

WebHost::WebHost(Application& app, HostOptions options, Hooks hooks)
    : app_(app), options_(std::move(options)), hooks_(std::move(hooks)) {
    FileUtils::getInstance().setSearchRoot(options_.assetDir);
    if (options_.seed) {
        ParticleSystem::setRandomSeed(*options_.seed);
    }
}

WebHost::~WebHost() {
    WebGestureInput::stop();
    stopLoop();
    if (pageHost == this) {
        pageHost = nullptr;
    }
    FileUtils::getInstance().setMissingFileHandler(nullptr);
    AssetPrefetcher::setInstance(nullptr);
    window_.close();
    AudioEngine::getInstance().setBackend(nullptr);
    KeyValueStore::getInstance().close();
}

bool WebHost::openWindow() {
    // Frames come from the browser's animation callback: SDL need not yield to it on its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // The page sizes the canvas to the whole window; SDL follows that size and its changes.
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    SdlWindow::Spec spec;
    spec.x = 0;
    spec.y = 0;
    spec.width = std::max(1, int(cssWidth));
    spec.height = std::max(1, int(cssHeight));
    spec.windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    spec.touchScreen = hs_touch_screen() != 0;
    // Vsync keeps the frame loop on the animation callback.
    spec.rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    // SDL sets the frame loop's timing as it makes the renderer, so the loop must exist by then
    // (it runs nothing until start() is done).
    spec.beforeRenderer = [this] {
        emscripten_set_main_loop_arg([](void* host) { static_cast<WebHost*>(host)->frame(); }, this,
                                     0, false);
        looping_ = true;
    };
    return window_.open(spec);
}

void WebHost::notifyPage(const char* name, const nlohmann::json& detail) const {
    hs_notify_page(name, detail.dump().c_str());
}

bool WebHost::start() {
    const std::filesystem::path store(options_.storePath);
    if (store.has_parent_path()) {
        WebStorage::mount(store.parent_path().string());
    }
    KeyValueStore::getInstance().open(options_.storePath);

    auto fetcher = std::make_unique<WebAssetFetcher>(options_.assetDir, kFetchBaseUrl);
    fetcher_ = fetcher.get();
    AssetPrefetcher::setInstance(std::move(fetcher));
    fetcher_->start(kFetchListPath, kLaterListPath, kGroupListPath);
    FileUtils::getInstance().setMissingFileHandler(
        [fetcher = fetcher_](const std::string& name) { return fetcher->fetch(name); });

    auto audio = std::make_unique<WebAudioBackend>(SdlAudioBackend::open(), StateDump::gameTime);
    audio_ = audio.get();
    AudioEngine::getInstance().setBackend(std::move(audio));
    if (!openWindow()) {
        stopLoop();
        notifyPage("failed", {{"reason", "renderer"}});
        return false;
    }
    if (!window_.launch(app_)) {
        stopLoop();
        notifyPage("failed", {{"reason", "launch"}});
        return false;
    }
    pageHost = this;
    last_ = emscripten_get_now() / 1000.0;
    running_ = true;
    WebGestureInput::listen([this] {
        if (!running_ || inFrame_) {
            return;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
    });
    return true;
}

void WebHost::stopLoop() {
    if (looping_) {
        emscripten_cancel_main_loop();
        looping_ = false;
    }
    running_ = false;
}

void WebHost::handleEvent(const SDL_Event& event) {
    // The page cannot close itself: a closing tab ends with the store already written back.
    if (event.type != SDL_QUIT) {
        window_.handle(event);
    }
}

void WebHost::hold(bool held) {
    held_ = held;
}

void WebHost::back() {
    // The key goes down and up, as Escape would; the next frame hands it to the game.
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_AC_BACK;
        event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&event);
    }
}

void WebHost::cover(bool covered) {
    covered_ = covered;
}

void WebHost::stop() {
    if (!running_) {
        return;
    }
    window_.setHeld(true);
    stopLoop();
    notifyPage("stopped", nlohmann::json::object());
}

void WebHost::frame() {
    if (!running_) {
        return;
    }
    // Stays set while the frame waits (for a file, the store): the page's events wait for it.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    // The first frame draws before a hold takes effect, so the page has the game to show behind
    // what it asks of the player.
    window_.setHeld((held_ || covered_) && presented_);
    Director* director = Director::getInstance();
    const double now = emscripten_get_now() / 1000.0;
    if (window_.inBackground() || !director->isAnimating()) {
        last_ = now;
        // A canvas that changed size lost its picture: the game held behind the page's notice
        // is drawn again as it stands.
        if (presented_ && director->getFrameSize() != drawnFrame_) {
            drawnFrame_ = director->getFrameSize();
            window_.redraw();
            window_.present();
        }
        return;
    }
    const double elapsed = now - last_;
    if (elapsed < director->getAnimationInterval() * kEarlyFraction) {
        return;
    }
    last_ = now;
    fetcher_->poll();
    window_.step(std::min(elapsed, kMaxFrameStep));
    window_.present();
    drawnFrame_ = director->getFrameSize();

    if (!presented_) {
        presented_ = true;
        fetcher_->fetchLater();
        notifyPage("firstFrame", {{"time", StateDump::gameTime()}});
    }
    if (hooks_.sceneState) {
        nlohmann::json state = hooks_.sceneState();
        if (state != sceneState_) {
            sceneState_ = state;
            state["time"] = StateDump::gameTime();
            notifyPage("scene", state);
        }
    }
    if (director->isEnded()) {
        // The frame after the game asked to end took its scene down: nothing more will run.
        stopLoop();
        notifyPage("ended", nlohmann::json::object());
    }
}

nlohmann::json WebHost::dump() {
    Director* director = Director::getInstance();
    nlohmann::json j = StateDump::describeState(hooks_.sceneState ? hooks_.sceneState() : nullptr,
                                                audio_->take(), {});
    const Size frame = director->getFrameSize();
    j["frame"] = {frame.width, frame.height};
    const Size design = director->getWinSize();
    j["design"] = {design.width, design.height};
    if (const GLView* view = director->getOpenGLView()) {
        const Rect viewport = view->getViewportRect();
        j["viewport"] = {viewport.getMinX(), viewport.getMinY(), viewport.size.width,
                         viewport.size.height};
    }
    j["fetched"] = {{"files", fetcher_ ? fetcher_->fetchedFiles() : 0},
                    {"bytes", fetcher_ ? fetcher_->fetchedBytes() : 0}};
    j["sound"] = audio_->playsSound();
    return j;
}

}  // namespace engine

// The page's window on the game, for its tests and tools: the state dump as JSON text, valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hs_web_dump() {
    static std::string text;
    text = engine::pageHost ? engine::pageHost->dump().dump() : "null";
    return text.c_str();
}

// A value of the player's store as text ("" when it has none), valid until the next call; for the
// page, which must not take the dump's record of sound calls from its readers.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hs_web_stored(const char* key) {
    static std::string text;
    text = engine::pageHost ? engine::KeyValueStore::getInstance().getStringForKey(key) : "";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void hs_web_hold(int held) {
    if (engine::pageHost) {
        engine::pageHost->hold(held != 0);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void hs_web_back() {
    if (engine::pageHost) {
        engine::pageHost->back();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void hs_web_cover(int covered) {
    if (engine::pageHost) {
        engine::pageHost->cover(covered != 0);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void hs_web_stop() {
    if (engine::pageHost) {
        engine::pageHost->stop();
    }
}
