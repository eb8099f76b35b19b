#include "engine/hosts/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/hosts/DesktopInput.h"
#include "engine/hosts/StateDump.h"
#include "engine/hosts/WindowLifecycle.h"
#include "engine/hosts/web/WebAssetFetcher.h"
#include "engine/hosts/web/WebAudioBackend.h"
#include "engine/hosts/web/WebStorage.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "engine/services/SdlAudioBackend.h"

EM_JS(void, hs_notify_page, (const char* name, const char* detail), {
    if (Module.onGameEvent) {
        Module.onGameEvent(UTF8ToString(name), JSON.parse(UTF8ToString(detail)));
    }
});

namespace engine {
namespace {

// A display refreshing faster than the game's frame interval gets a frame every few callbacks;
// callbacks this close to the interval still count as one, since their timing jitters.
constexpr double kEarlyFraction = 0.75;

// The host the page's dump hook reads.
WebHost* pageHost = nullptr;

double gameTime() {
    return StateDump::tidy(Director::getInstance()->getTotalTime());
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

WebHost::WebHost(Application& app, HostOptions options, Hooks hooks)
    : app_(app), options_(std::move(options)), hooks_(std::move(hooks)) {
    FileUtils::getInstance().setSearchRoot(options_.assetDir);
    if (options_.seed) {
        ParticleSystem::setRandomSeed(*options_.seed);
    }
}

WebHost::~WebHost() {
    stopLoop();
    if (pageHost == this) {
        pageHost = nullptr;
    }
    FileUtils::getInstance().setMissingFileHandler(nullptr);
    AssetPrefetcher::setInstance(nullptr);
    input_.reset();
    lifecycle_.reset();
    Director::resetInstance();
    backend_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    AudioEngine::getInstance().setBackend(nullptr);
    KeyValueStore::getInstance().close();
}

bool WebHost::openWindow() {
    // Touch screens send fingers; without these, each touch would also arrive as a mouse click
    // and each click as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Frames come from the browser's animation callback: SDL need not yield to it on its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error("cannot start the video system: %s", SDL_GetError());
        return false;
    }
    // The page sizes the canvas to the whole window; SDL follows that size and its changes.
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const int width = std::max(1, int(cssWidth));
    const int height = std::max(1, int(cssHeight));
    window_ =
        SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::error("cannot use the %dx%d canvas: %s", width, height, SDL_GetError());
        return false;
    }
    // SDL sets the frame loop's timing as it makes the renderer, so the loop must exist by then
    // (it runs nothing until start() is done). Vsync keeps it on the animation callback.
    emscripten_set_main_loop_arg([](void* host) { static_cast<WebHost*>(host)->frame(); }, this, 0,
                                 false);
    looping_ = true;
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        Log::error("no WebGL renderer: %s", SDL_GetError());
        return false;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_);
    return true;
}

void WebHost::updateFrameSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size frame = outputSize(renderer_);
    if (view && frame.width > 0 && frame.height > 0 && frame != view->getFrameSize()) {
        view->setFrameSize(frame);
    }
    if (input_) {
        input_->setWindowSize(windowSize(window_));
    }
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
    fetcher_->start(kFetchListPath, kLaterListPath);
    FileUtils::getInstance().setMissingFileHandler(
        [fetcher = fetcher_](const std::string& name) { return fetcher->fetch(name); });

    auto audio = std::make_unique<WebAudioBackend>(SdlAudioBackend::open(), gameTime);
    audio_ = audio.get();
    AudioEngine::getInstance().setBackend(std::move(audio));
    if (!openWindow()) {
        stopLoop();
        return false;
    }
    app_.initGLContextAttrs();
    GLView::setDefaultFrameSize(outputSize(renderer_));
    if (!app_.applicationDidFinishLaunching()) {
        Log::error("the application failed to launch");
        stopLoop();
        return false;
    }
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        Log::error("the application made no view");
        stopLoop();
        return false;
    }
    emscripten_set_window_title(view->getViewName().c_str());
    input_ = std::make_unique<DesktopInput>(*director->getEventDispatcher(), *view);
    lifecycle_ = std::make_unique<WindowLifecycle>(app_);
    updateFrameSize();
    director->setDrawCallback([this, view](Scene* scene) {
        sceneRenderer_.build(*scene, SceneRenderer::designToFrame(*view), list_);
        drew_ = true;
    });
    pageHost = this;
    last_ = emscripten_get_now() / 1000.0;
    running_ = true;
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
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        updateFrameSize();
    }
    // The page cannot close itself: a closing tab ends with the store already written back.
    if (event.type == SDL_QUIT || lifecycle_->handle(event)) {
        return;
    }
    input_->handle(event);
}

void WebHost::frame() {
    if (!running_) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    Director* director = Director::getInstance();
    const double now = emscripten_get_now() / 1000.0;
    if (lifecycle_->inBackground() || !director->isAnimating()) {
        last_ = now;
        return;
    }
    const double elapsed = now - last_;
    if (elapsed < director->getAnimationInterval() * kEarlyFraction) {
        return;
    }
    last_ = now;
    const double step = std::min(elapsed, kMaxFrameStep);
    input_->advance(step);
    fetcher_->poll();
    drew_ = false;
    director->mainLoop(float(step));
    backend_->clear({0, 0, 0, 255});
    if (drew_) {
        backend_->submit(list_);
    }
    SDL_RenderPresent(renderer_);

    if (!presented_) {
        presented_ = true;
        fetcher_->fetchLater();
        notifyPage("firstFrame", {{"time", gameTime()}});
    }
    if (hooks_.sceneState) {
        nlohmann::json state = hooks_.sceneState();
        if (state != sceneState_) {
            sceneState_ = state;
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
    nlohmann::json j;
    j["time"] = gameTime();
    j["scene"] = hooks_.sceneState ? hooks_.sceneState() : nlohmann::json(nullptr);
    j["ended"] = director->isEnded();
    j["root"] = StateDump::describeTree(director->getRunningScene());
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : KeyValueStore::getInstance().allValues()) {
        store[key] = value;
    }
    j["store"] = std::move(store);
    nlohmann::json audio = nlohmann::json::array();
    for (const auto& call : audio_->take()) {
        nlohmann::json c{{"op", call.op}};
        if (call.op == "bgm" || call.op == "sfx") {
            c["file"] = call.file;
        }
        if (call.op == "bgm") {
            c["loop"] = call.loop;
        }
        c["t"] = call.t;
        audio.push_back(std::move(c));
    }
    j["audio"] = std::move(audio);
    j["host"] = nlohmann::json::array();
    const Size frame = director->getFrameSize();
    j["frame"] = {frame.width, frame.height};
    const Size design = director->getWinSize();
    j["design"] = {design.width, design.height};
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
