/*
 * Feeds hand-made SDL window events to WindowLifecycle and compares the background and foreground
 * calls that reach the application. A recording application keeps those calls in order, so a
 * repeated or missing call shows up as a different list. The first test covers window events
 * alone; the second mixes them with a hold set from outside, where either reason is enough to keep
 * the game in the background.
 */
#include "engine/hosts/WindowLifecycle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"

namespace {

class RecordingApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// The event is zeroed first, so the fields a test does not set have a known value.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(WindowLifecycle, EachTripOutOfSightIsOneBackgroundAndOneForeground) {
    RecordingApp app;
    engine::WindowLifecycle lifecycle(app);
    for (const Uint8 what :
         {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED,  // start-up
          SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN,
          SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_EXPOSED}) {
        // Every window event counts as handled, even one that changes nothing, such as the two at
        // start-up.
        EXPECT_TRUE(lifecycle.handle(windowEvent(what)));
    }
    // Minimized and hidden together make one background call; restored, exposed and shown together
    // make one foreground call. The later hidden and exposed events give the second pair.
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    EXPECT_FALSE(lifecycle.inBackground());

    lifecycle.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(lifecycle.inBackground());
    SDL_Event key{};
    key.type = SDL_KEYUP;
    // An event of another type is turned down, even while the game is in the background.
    EXPECT_FALSE(lifecycle.handle(key));
}

// A page holds the game while the device is upright; hiding and holding overlap, and the game
// comes back only when neither lasts.
TEST(WindowLifecycle, AHeldGameStaysInTheBackgroundUntilShownAndReleased) {
    RecordingApp app;
    engine::WindowLifecycle lifecycle(app);
    lifecycle.setHeld(true);
    // Holding twice must not call the application twice, and a single release further down undoes
    // both.
    lifecycle.setHeld(true);
    lifecycle.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    lifecycle.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_TRUE(lifecycle.inBackground());
    EXPECT_EQ(app.calls, std::vector<std::string>{"background"});
    // The reasons now end in the other order: the hold is released while the window is still
    // hidden, so only the shown event brings the game back.
    lifecycle.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    lifecycle.setHeld(false);
    EXPECT_TRUE(lifecycle.inBackground());
    lifecycle.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_FALSE(lifecycle.inBackground());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
}

}  // namespace
