/*
 * Translates SDL events into the dispatcher's touches and keys. handle() sorts an event by type to
 * a private handler, which takes a position to frame pixels and then, through the view, to design
 * points. Only the start of a touch is tested against the viewport; later moves and ends pass only
 * if that start was accepted, so the dispatcher gets matching sequences. Mouse, screen-finger and
 * wheel state are kept apart. The owner must call advance() as time passes, or an idle wheel
 * gesture keeps its two fingers down.
 */
#include "engine/hosts/DesktopInput.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"

namespace engine {
namespace {

// Keys outside this table give nullopt, which handleKey() drops without telling the dispatcher.
std::optional<KeyCode> keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        default:
            return std::nullopt;
    }
}

}  // namespace

DesktopInput::DesktopInput(EventDispatcher& dispatcher, const GLView& view)
    : dispatcher_(dispatcher), view_(view), windowSize_(view.getFrameSize()) {}

// With a window 800 wide and a frame 1600 wide, x = 400 becomes 400 * 1600 / 800 = 800. Neither
// side of windowSize_ may be zero. The frame size is read on each call, so a resized view counts
// at once.
Vec2 DesktopInput::windowToFrame(float x, float y) const {
    const Size frame = view_.getFrameSize();
    return {x * frame.width / windowSize_.width, y * frame.height / windowSize_.height};
}

Vec2 DesktopInput::normalisedToFrame(float x, float y) const {
    const Size frame = view_.getFrameSize();
    return {x * frame.width, y * frame.height};
}

bool DesktopInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event.button);
            return true;
        case SDL_MOUSEMOTION:
            handleMouseMotion(event.motion);
            return true;
        case SDL_MOUSEWHEEL:
            handleWheel(event.wheel);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.type, event.tfinger);
            return true;
        case SDL_MULTIGESTURE:
            // The fingers behind the gesture arrive as finger events already.
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key);
            return true;
        default:
            return false;
    }
}

void DesktopInput::handleMouseButton(const SDL_MouseButtonEvent& button) {
    // Touch screens report their fingers as finger events; their mouse copies would double them.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
        return;
    }
    const Vec2 frame = windowToFrame(float(button.x), float(button.y));
    const EventDispatcher::TouchPoint point{kMouseId, view_.frameToDesign(frame)};
    // mouseDown_ records an accepted press. The release is not tested against the viewport, so a
    // drag that ends on a letterbox bar still lifts its finger.
    if (button.type == SDL_MOUSEBUTTONDOWN && !mouseDown_ && view_.isInViewport(frame)) {
        mouseDown_ = true;
        dispatcher_.handleTouchesBegin({point});
    } else if (button.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        dispatcher_.handleTouchesEnd({point});
    }
}

void DesktopInput::handleMouseMotion(const SDL_MouseMotionEvent& motion) {
    if (motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) {
        return;
    }
    dispatcher_.handleTouchesMove(
        {{kMouseId, view_.frameToDesign(windowToFrame(float(motion.x), float(motion.y)))}});
}

// Gives the lowest unused id: with 1 and 3 down it returns 2. The ids go into a set first because
// fingers_ is ordered by SDL's keys, not by these ids.
int DesktopInput::freeFingerId() const {
    std::set<int> used;
    for (const auto& [key, finger] : fingers_) {
        used.insert(finger.id);
    }
    int id = kFirstFingerId;
    while (used.count(id)) {
        ++id;
    }
    return id;
}

void DesktopInput::handleFinger(Uint32 type, const SDL_TouchFingerEvent& finger) {
    // SDL marks touches it made from mouse events with this id; the mouse handlers already deal
    // with those.
    if (finger.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    const auto key = std::make_pair(finger.touchId, finger.fingerId);
    const Vec2 frame = normalisedToFrame(finger.x, finger.y);
    const Vec2 location = view_.frameToDesign(frame);
    const auto it = fingers_.find(key);
    if (type == SDL_FINGERDOWN) {
        // A finger refused here gets no entry in fingers_, so its later motion and lift are
        // dropped by the lookup below.
        if (it != fingers_.end() || !view_.isInViewport(frame)) {
            return;
        }
        const int id = freeFingerId();
        fingers_[key] = {id, location};
        dispatcher_.handleTouchesBegin({{id, location}});
        return;
    }
    if (it == fingers_.end()) {
        return;
    }
    // Copied now because the erase below invalidates the iterator.
    const EventDispatcher::TouchPoint point{it->second.id, location};
    if (type == SDL_FINGERMOTION) {
        // Stored before dispatching, since screenFingers() builds the whole move from the stored
        // locations.
        it->second.location = location;
        dispatcher_.handleTouchesMove(screenFingers());
    } else {
        fingers_.erase(it);
        dispatcher_.handleTouchesEnd({point});
    }
}

std::vector<EventDispatcher::TouchPoint> DesktopInput::screenFingers() const {
    std::vector<EventDispatcher::TouchPoint> points;
    for (const auto& [key, finger] : fingers_) {
        points.push_back({finger.id, finger.location});
    }
    // The map runs in the order of SDL's device and finger ids, which can differ from ours once a
    // freed id is reused.
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    return points;
}

std::vector<EventDispatcher::TouchPoint> DesktopInput::wheelFingers() const {
    // Spread evenly about the pointer, so that their midpoint, which a pinch holds still, is
    // the pointer.
    return {{kWheelFingerIds[0], wheelCentre_ - Vec2(wheelHalfSpan_, 0), true},
            {kWheelFingerIds[1], wheelCentre_ + Vec2(wheelHalfSpan_, 0), true}};
}

void DesktopInput::beginWheelGesture(Vec2 centre) {
    wheelActive_ = true;
    // Centre and span must be set before wheelFingers() is called, as it computes both points from
    // them.
    wheelCentre_ = centre;
    wheelHalfSpan_ = kWheelStartHalfSpan;
    dispatcher_.handleTouchesBegin(wheelFingers());
    // A first move with nothing moved places the pinch pivot midway between the fingers: right
    // under the pointer.
    dispatcher_.handleTouchesMove(wheelFingers());
}

void DesktopInput::endWheelGesture() {
    if (!wheelActive_) {
        return;
    }
    wheelActive_ = false;
    // The cancel carries the fingers' last positions, so the centre and span must not change
    // before this call.
    dispatcher_.handleTouchesCancel(wheelFingers());
}

void DesktopInput::handleWheel(const SDL_MouseWheelEvent& wheel) {
    // A drag in progress owns the pointer; a third finger would turn it into something else.
    if (wheel.which == SDL_TOUCH_MOUSEID || mouseDown_) {
        return;
    }
    float amount = wheel.preciseY != 0 ? wheel.preciseY : float(wheel.y);
    // A flipped wheel reports its amounts with the sign turned round; this turns it back.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        amount = -amount;
    }
    if (amount == 0) {
        return;
    }
    // Only the sign of the amount counts: 0.2 and 3 both move each finger by one kWheelStep.
    const float step = amount > 0 ? kWheelStep : -kWheelStep;
    const float next = wheelHalfSpan_ + step;
    // At a half span of 300 a further step out would give 310, so the gesture ends; the new one
    // starts at 100 and this step takes it to 110.
    if (wheelActive_ && (next < kWheelMinHalfSpan || next > kWheelMaxHalfSpan)) {
        // Fingers cannot go further: lift them and start again at the middle of the range.
        endWheelGesture();
    }
    const Vec2 framePoint = windowToFrame(float(wheel.mouseX), float(wheel.mouseY));
    // Over a letterbox bar the step is dropped, and a gesture still active is left to its idle
    // timeout.
    if (!view_.isInViewport(framePoint)) {
        return;
    }
    const Vec2 pointer = view_.frameToDesign(framePoint);
    if (wheelActive_ && wheelCentre_ != pointer) {
        endWheelGesture();
    }
    if (!wheelActive_) {
        beginWheelGesture(pointer);
    }
    wheelIdle_ = 0;
    // Added to the current span rather than set to next, which may have been worked out from a
    // gesture that has since ended.
    wheelHalfSpan_ += step;
    dispatcher_.handleTouchesMove(wheelFingers());
}

void DesktopInput::advance(double seconds) {
    if (!wheelActive_) {
        return;
    }
    // handleWheel() sets this back to 0 on each step it uses, so it measures the time since the
    // last one.
    wheelIdle_ += seconds;
    if (wheelIdle_ >= kWheelIdleSeconds) {
        endWheelGesture();
    }
}

void DesktopInput::handleKey(const SDL_KeyboardEvent& key) {
    // Auto-repeat would press Back again and again while the key is held.
    if (key.repeat != 0) {
        return;
    }
    const auto code = keyCodeFor(key.keysym.sym);
    if (!code) {
        return;
    }
    if (key.type == SDL_KEYDOWN) {
        dispatcher_.dispatchKeyPressed(*code);
    } else {
        dispatcher_.dispatchKeyReleased(*code);
    }
}

}  // namespace engine
