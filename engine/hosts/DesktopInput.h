#pragma once

#include <map>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

class GLView;

// Turns SDL's mouse, touch-screen, wheel and key events into the dispatcher's touches and keys,
// in design points. The left button is finger 0; screen fingers get ids from kFirstFingerId up.
// SDL reports each screen finger's motion on its own; a move reaches the game, as on a phone,
// with every screen finger that is down, in the order of their ids, so two moving fingers pinch.
// The wheel zooms like a pinch about the pointer: two reserved fingers appear either side of it,
// each wheel step moves them apart or together, and they are cancelled, not ended, after a short
// idle, so nothing under them counts as tapped. A new pair of fingers pinches about its own
// midpoint, so a step with the pointer elsewhere lifts the fingers and puts them down anew about
// the pointer. Touches, clicks and wheel turns that begin on a letterbox bar reach nothing.
class DesktopInput {
  public:
    static constexpr int kMouseId = 0;
    static constexpr int kFirstFingerId = 1;
    static constexpr int kWheelFingerIds[2] = {1 << 30, (1 << 30) + 1};
    static constexpr float kWheelStartHalfSpan = 100;  // design points from the pointer
    static constexpr float kWheelStep = 10;            // of half the spread, per wheel step
    static constexpr float kWheelMinHalfSpan = 20;
    static constexpr float kWheelMaxHalfSpan = 300;
    static constexpr double kWheelIdleSeconds = 0.25;

    // The view gives the frame in pixels and its mapping to design points.
    DesktopInput(EventDispatcher& dispatcher, const GLView& view);

    // The window's size in SDL window coordinates, which mouse events use; on high-DPI screens
    // the frame has more pixels than that. Until set, the two are taken as equal.
    void setWindowSize(Size windowSize) { windowSize_ = windowSize; }
    // Dispatches the event if it is input; returns whether it was input (used or ignored).
    bool handle(const SDL_Event& event);
    // Lets time pass for the wheel's idle timeout.
    void advance(double seconds);
    bool wheelGestureActive() const { return wheelActive_; }

  private:
    Vec2 windowToFrame(float x, float y) const;
    Vec2 normalisedToFrame(float x, float y) const;
    void handleMouseButton(const SDL_MouseButtonEvent& button);
    void handleMouseMotion(const SDL_MouseMotionEvent& motion);
    void handleFinger(Uint32 type, const SDL_TouchFingerEvent& finger);
    void handleWheel(const SDL_MouseWheelEvent& wheel);
    void handleKey(const SDL_KeyboardEvent& key);
    void beginWheelGesture(Vec2 centre);
    std::vector<EventDispatcher::TouchPoint> wheelFingers() const;
    void endWheelGesture();
    int freeFingerId() const;

    EventDispatcher& dispatcher_;
    const GLView& view_;
    Size windowSize_;
    bool mouseDown_ = false;
    struct Finger {
        int id;
        Vec2 location;
    };
    std::vector<EventDispatcher::TouchPoint> screenFingers() const;

    std::map<std::pair<SDL_TouchID, SDL_FingerID>, Finger> fingers_;
    bool wheelActive_ = false;
    Vec2 wheelCentre_;
    float wheelHalfSpan_ = kWheelStartHalfSpan;
    double wheelIdle_ = 0;
};

}  // namespace engine
