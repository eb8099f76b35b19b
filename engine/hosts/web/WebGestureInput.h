#pragma once

#include <functional>

namespace engine {

// Brings the page's input to the game inside the browser's handler of each press, release and
// key, rather than at the next frame: browsers open a new tab or the share sheet, and write the
// clipboard, only while the event of the player's gesture is being handled, and a button acts
// on the event that lifts the finger. SDL queues every event as the browser delivers it; after
// SDL's own handler, the page's listener has the game take the queue at once, through an
// exported function, so that the game may still wait inside it (for the store to be written
// back, or a file) as it does in a frame. While a frame or such a wait is under way, events
// stay queued for the next frame.
class WebGestureInput {
  public:
    // `takeQueued` handles what SDL has queued; it runs from the browser's event handlers from
    // now on, and only between frames.
    static void listen(std::function<void()> takeQueued);
    // Stops listening; the queue waits for the frames again.
    static void stop();
};

}  // namespace engine
