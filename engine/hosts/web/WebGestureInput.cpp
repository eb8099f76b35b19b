#include "engine/hosts/web/WebGestureInput.h"

#include <emscripten.h>

#include <utility>

// Window listeners in the bubbling phase run after SDL's, which sit on the canvas, the document
// or (registered earlier) the window itself.
EM_JS(void, hs_gesture_listen, (), {
    const takeQueued = function() {
        if (typeof Asyncify != "undefined" && Asyncify.currData) {
            return;
        }
        Module._hs_web_input();
    };
    [ "mousedown", "mouseup", "touchstart", "touchend", "touchcancel", "keydown", "keyup" ].forEach(
        function(type) { window.addEventListener(type, takeQueued, false); });
});

namespace engine {
namespace {

std::function<void()>& taker() {
    static std::function<void()> take;
    return take;
}

bool listening = false;

}  // namespace

void WebGestureInput::listen(std::function<void()> takeQueued) {
    taker() = std::move(takeQueued);
    if (!listening) {
        listening = true;
        hs_gesture_listen();
    }
}

void WebGestureInput::stop() {
    taker() = {};
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void hs_web_input() {
    if (const auto& take = engine::taker()) {
        take();
    }
}
