/*
 * Holds an SDL window with its renderer and ties them to the engine. open() must succeed before
 * launch(), which starts the application and makes the input and lifecycle objects that step() and
 * event handling rely on. For a frame, step() runs the director, whose draw callback builds the
 * draw list, then submits that list; present() puts it on screen. redraw() paints the running
 * scene without moving the game on.
 */
#include "engine/hosts/SdlWindow.h"

#include <SDL2/SDL_image.h>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/hosts/DesktopInput.h"
#include "engine/hosts/WindowLifecycle.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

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

// A window's size is in the system's device-independent pixels, its renderer's in frame pixels.
PointerTraits pointerTraits(SDL_Window* window, SDL_Renderer* renderer, bool touchScreen) {
    const Size points = windowSize(window);
    const Size frame = outputSize(renderer);
    // A frame 2400 wide in a window 1200 wide gives 2. If either width is zero the ratio falls
    // back to 1, which also avoids a division by zero.
    const float ratio = points.width > 0 && frame.width > 0 ? frame.width / points.width : 1;
    // The caller's setting can only add touch: any touch device SDL finds turns it on as well.
    return {touchScreen || SDL_GetNumTouchDevices() > 0, ratio};
}

}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    close();
}

// On failure, whatever was already made stays in the members, and close() or the destructor
// releases it.
bool SdlWindow::open(const Spec& spec) {
    // Touch screens send fingers; without these, each touch would also arrive as a mouse click
    // and each click as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error("cannot start the video system: %s", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow("", spec.x, spec.y, spec.width, spec.height, spec.windowFlags);
    if (!window_) {
        Log::error("cannot open a %dx%d window: %s", spec.width, spec.height, SDL_GetError());
        return false;
    }
    // Runs at the one moment when the window exists and its renderer does not yet.
    if (spec.beforeRenderer) {
        spec.beforeRenderer();
    }
    // The index -1 lets SDL take the first driver that supports the flags.
    renderer_ = SDL_CreateRenderer(window_, -1, spec.rendererFlags);
    if (!renderer_ && spec.softwareFallback) {
        Log::info("no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Log::error("cannot start a renderer: %s", SDL_GetError());
        return false;
    }
    backend_ = std::make_unique<SdlRenderBackend>(renderer_);
    touchScreen_ = spec.touchScreen;
    return true;
}

bool SdlWindow::launch(Application& app) {
    app.initGLContextAttrs();
    // The defaults must be set before the application launches, since it makes its view during
    // that call.
    GLView::setDefaultFrameSize(outputSize(renderer_));
    GLView::setDefaultPointerTraits(pointerTraits(window_, renderer_, touchScreen_));
    if (!app.applicationDidFinishLaunching()) {
        Log::error("the application failed to launch");
        return false;
    }
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        Log::error("the application made no view");
        return false;
    }
    SDL_SetWindowTitle(window_, view->getViewName().c_str());
    // The input object keeps references to the dispatcher and the view, so close() drops it before
    // resetting the director.
    input_ = std::make_unique<DesktopInput>(*director->getEventDispatcher(), *view);
    lifecycle_ = std::make_unique<WindowLifecycle>(app);
    // Needed even though nothing was resized: it gives the new input object the window's real
    // size, in place of its first assumption that window and frame are equal.
    updateFrameSize();
    // The callback only fills the list and notes that it did; step() submits it once the loop has
    // returned and the target is cleared.
    director->setDrawCallback([this, view](Scene* scene) {
        sceneRenderer_.build(*scene, *view, list_);
        drew_ = true;
    });
    return true;
}

void SdlWindow::updateFrameSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size frame = outputSize(renderer_);
    // An output with a zero side is not passed on, so the view keeps its last usable size.
    if (view && frame.width > 0 && frame.height > 0 && frame != view->getFrameSize()) {
        view->setFrameSize(frame);
    }
    if (view) {
        // Done even when the frame size is unchanged, because the ratio also depends on the
        // window's size.
        view->setPointerTraits(pointerTraits(window_, renderer_, touchScreen_));
    }
    if (input_) {
        input_->setWindowSize(windowSize(window_));
    }
}

void SdlWindow::handle(const SDL_Event& event) {
    // The size is updated before the background check, so a resize counts even while the game is
    // in the background.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        updateFrameSize();
    }
    // The lifecycle sees each event first. What it uses, and anything that comes in the
    // background, does not reach the game as input. Before launch() there is no lifecycle and the
    // event stops here.
    if (!lifecycle_ || lifecycle_->handle(event) || lifecycle_->inBackground()) {
        return;
    }
    input_->handle(event);
}

bool SdlWindow::inBackground() const {
    return lifecycle_ && lifecycle_->inBackground();
}

void SdlWindow::setHeld(bool held) {
    if (lifecycle_) {
        lifecycle_->setHeld(held);
    }
}

void SdlWindow::step(double seconds) {
    // Comes before the main loop, so a wheel gesture that times out is cancelled before this frame
    // runs.
    input_->advance(seconds);
    // If the loop draws no scene this stays false, and the frame is plain black instead of the
    // previous frame's list.
    drew_ = false;
    Director::getInstance()->mainLoop(float(seconds));
    backend_->clear({0, 0, 0, 255});
    if (drew_) {
        backend_->submit(list_);
    }
}

void SdlWindow::redraw() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const GLView* view = director->getOpenGLView();
    backend_->clear({0, 0, 0, 255});
    if (scene && view) {
        sceneRenderer_.build(*scene, *view, list_);
        backend_->submit(list_);
    }
}

void SdlWindow::present() {
    SDL_RenderPresent(renderer_);
}

// Reads what has been drawn but not yet shown, so call it before present(), after which SDL no
// longer guarantees the contents of the back buffer.
bool SdlWindow::capture(const std::string& path) const {
    const Size frame = outputSize(renderer_);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(frame.width), int(frame.height),
                                                          32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error("cannot make a surface for the capture: %s", SDL_GetError());
        return false;
    }
    // The surface and the read use the same format, so the pixels need no conversion; the
    // surface's own pitch is passed because its rows may be padded.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) {
        Log::error("cannot read the window's pixels: %s", SDL_GetError());
    } else if (IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::error("cannot write capture '%s': %s", path.c_str(), IMG_GetError());
        ok = false;
    }
    // Both failures above fall through to here, so the surface is freed on each path.
    SDL_FreeSurface(surface);
    return ok;
}

// Takes things down from user to used: input and lifecycle before the director, the backend before
// the renderer it draws with, the renderer before its window. The pointers are nulled, so the
// destructor can call this again after an explicit close.
void SdlWindow::close() {
    input_.reset();
    lifecycle_.reset();
    Director::resetInstance();
    GLView::setDefaultPointerTraits({});
    backend_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

}  // namespace engine
