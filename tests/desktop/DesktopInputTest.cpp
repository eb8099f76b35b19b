/*
 * Feeds hand-made SDL events to DesktopInput and compares, as text, the touches and keys that a
 * scene's listeners hear. Each helper builds one event and expects handle to claim it; the
 * listeners write into heard_, and take() empties that list, so a check sees what came since the
 * last one. Positions turn from window pixels with y down into design points with y up: 640,360 in
 * the 1280x720 frame is heard as 512,384. The wheel tests also move time by hand through advance.
 */
#include "engine/hosts/DesktopInput.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

namespace {

using engine::DesktopInput;
using engine::Director;
using engine::GLView;
using engine::KeyCode;
using engine::Touch;
using Strings = std::vector<std::string>;

constexpr int kW0 = DesktopInput::kWheelFingerIds[0];
constexpr int kW1 = DesktopInput::kWheelFingerIds[1];

// Gives one line per event, such as "moved 1@512,384 2@128,384", so the tests also see which
// fingers moved together.
std::string touches(const char* phase, const std::vector<Touch*>& ts) {
    std::string s = phase;
    for (const Touch* t : ts) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %d@%g,%g", t->getId(), double(t->getLocation().x),
                      double(t->getLocation().y));
        s += buf;
    }
    return s;
}

// Must print a finger just as touches() does. The six significant digits of %g turn 661.3333 into
// 661.333 and hide float noise.
std::string fingerName(int id, float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d@%g,%g", id, double(x), double(y));
    return buf;
}

// A 1280x720 frame showing the 1024x768 design area stretched to fit, with a listener that
// writes down every touch and key event it hears.
class DesktopInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_ = GLView::createWithFrameSize("test", {1280, 720});
        view_->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        auto scene = engine::Scene::create();
        // Taken before the scene is moved into the Director, since the listeners are attached to
        // it afterwards.
        engine::Scene* raw = scene.get();
        Director::getInstance()->runWithScene(std::move(scene));
        auto t = std::make_unique<engine::EventListenerTouchAllAtOnce>();
        t->onTouchesBegan = [this](const std::vector<Touch*>& ts, engine::Event*) {
            heard_.push_back(touches("began", ts));
        };
        t->onTouchesMoved = [this](const std::vector<Touch*>& ts, engine::Event*) {
            heard_.push_back(touches("moved", ts));
        };
        t->onTouchesEnded = [this](const std::vector<Touch*>& ts, engine::Event*) {
            heard_.push_back(touches("ended", ts));
        };
        t->onTouchesCancelled = [this](const std::vector<Touch*>& ts, engine::Event*) {
            heard_.push_back(touches("cancelled", ts));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(std::move(t), raw);
        auto k = std::make_unique<engine::EventListenerKeyboard>();
        k->onKeyPressed = [this](KeyCode c, engine::Event*) {
            heard_.push_back("pressed " + std::to_string(int(c)));
        };
        k->onKeyReleased = [this](KeyCode c, engine::Event*) {
            heard_.push_back("released " + std::to_string(int(c)));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(std::move(k), raw);
        input_ = std::make_unique<DesktopInput>(*dispatcher(), *view_);
    }
    void TearDown() override {
        // The input was built on the Director's dispatcher, so it goes before the Director is
        // reset.
        input_.reset();
        Director::resetInstance();
    }

    static engine::EventDispatcher* dispatcher() {
        return Director::getInstance()->getEventDispatcher();
    }

    Strings take() { return std::exchange(heard_, {}); }

    // Expects true from handle even for a button the game must not hear: a dropped event still
    // counts as handled.
    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        EXPECT_TRUE(input_->handle(e));
    }
    void mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        EXPECT_TRUE(input_->handle(e));
    }
    // x and y are fractions of the window with y down, as SDL gives them. The default device
    // differs from SDL_MOUSE_TOUCHID, the mark of touches made from the mouse.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(input_->handle(e));
    }
    void wheel(float amount, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // The cast cuts 0.2 to 0, so a fractional step shows in preciseY alone.
        e.wheel.y = int(amount);
        e.wheel.preciseY = amount;
        e.wheel.direction = direction;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        EXPECT_TRUE(input_->handle(e));
    }
    void key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        EXPECT_TRUE(input_->handle(e));
    }

    std::unique_ptr<GLView> view_;
    std::unique_ptr<DesktopInput> input_;
    Strings heard_;
};

TEST_F(DesktopInputTest, LeftButtonIsFingerZeroInDesignPoints) {
    mouseMotion(10, 10);
    mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360);
    mouseMotion(1280, 0);
    mouseButton(SDL_MOUSEBUTTONUP, 0, 720);
    mouseMotion(20, 20);
    EXPECT_EQ(take(), (Strings{"began 0@512,384", "moved 0@1024,768", "ended 0@0,0"}));

    // SDL can send a click made from a touch (SDL_TOUCH_MOUSEID) and a touch made from a click
    // (SDL_MOUSE_TOUCHID); passing these on would make one press count twice.
    mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_BUTTON_RIGHT);
    mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseMotion(100, 100, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    EXPECT_EQ(take(), Strings{}) << "other buttons and copies of touches or clicks are dropped";
}

TEST_F(DesktopInputTest, HighDpiWindowCoordinatesScaleToTheFrame) {
    // The mouse now reports in a 640x360 window while the frame stays 1280x720, so 320,180 is the
    // middle and again 512,384.
    input_->setWindowSize({640, 360});
    mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180);
    mouseButton(SDL_MOUSEBUTTONUP, 640, 360);
    EXPECT_EQ(take(), (Strings{"began 0@512,384", "ended 0@1024,0"}));
}

TEST_F(DesktopInputTest, ScreenFingersGetTheirOwnIdsBesideTheMouse) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0);
    finger(SDL_FINGERDOWN, 900001, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f);
    finger(SDL_FINGERMOTION, 900001, 1.0f, 0.0f);
    finger(SDL_FINGERUP, 900001, 1.0f, 0.0f);
    // Finger 5 never went down, so its motion is dropped. Finger 7 then takes id 1, which 900001
    // has just given up, while 42 keeps id 2; with the mouse as 0 that leaves three touches.
    finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);
    finger(SDL_FINGERDOWN, 7, 0.0f, 1.0f);
    EXPECT_EQ(take(), (Strings{"began 0@0,768", "began 1@512,384", "began 2@256,192",
                               "moved 1@1024,768 2@256,192", "ended 1@1024,768", "began 1@0,0"}));
    EXPECT_EQ(dispatcher()->activeTouches().size(), 3u);
}

// SDL reports each finger's motion apart; the game hears every finger down in each move, so
// a spread of two fingers is a pinch.
TEST_F(DesktopInputTest, EachFingerMotionMovesEveryScreenFingerTogether) {
    // Ids follow the order of going down, not SDL's numbers: 8 becomes 1 and 3 becomes 2.
    finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 3, 0.125f, 0.5f);
    finger(SDL_FINGERMOTION, 8, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 8, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 3, 0.0f, 0.5f);
    EXPECT_EQ(take(), (Strings{"began 1@512,384", "began 2@256,384", "moved 1@512,384 2@128,384",
                               "moved 1@768,384 2@128,384", "ended 1@768,384", "moved 2@0,384"}));
}

TEST_F(DesktopInputTest, WheelPinchesTwoFingersAboutThePointerUntilIdle) {
    // The fingers spread evenly about the pointer: their midpoint, which a pinch holds still, is
    // the pointer.
    wheel(1, 640, 360);
    // The first step put the fingers down 100 points either side of the pointer, moved them in
    // place and then spread them to 110. This one finds them down, so it is a single move to 120.
    wheel(1, 640, 360);
    EXPECT_EQ(take(),
              (Strings{"began " + fingerName(kW0, 412, 384) + " " + fingerName(kW1, 612, 384),
                       "moved " + fingerName(kW0, 412, 384) + " " + fingerName(kW1, 612, 384),
                       "moved " + fingerName(kW0, 402, 384) + " " + fingerName(kW1, 622, 384),
                       "moved " + fingerName(kW0, 392, 384) + " " + fingerName(kW1, 632, 384)}));
    // Each wheel step restarts the idle time: 0.2, a step and 0.2 more lift nothing, and the next
    // 0.05 does.
    input_->advance(0.2);
    EXPECT_TRUE(take().empty());
    wheel(-1, 640, 360);
    input_->advance(0.2);
    EXPECT_EQ(take(),
              (Strings{"moved " + fingerName(kW0, 402, 384) + " " + fingerName(kW1, 622, 384)}));
    input_->advance(0.05);
    EXPECT_EQ(take(), (Strings{"cancelled " + fingerName(kW0, 402, 384) + " " +
                               fingerName(kW1, 622, 384)}));
    EXPECT_TRUE(dispatcher()->activeTouches().empty());

    // The old pair was cancelled, so this starts again at 100. A fifth of a step still moves a
    // full 10 points, here inwards to 90.
    wheel(0.2f, 640, 360, SDL_MOUSEWHEEL_FLIPPED);
    EXPECT_EQ(take().back(), "moved " + fingerName(kW0, 422, 384) + " " + fingerName(kW1, 602, 384))
        << "a flipped wheel pinches where a normal one spreads";
}

// A new pair of fingers pinches about its own midpoint: a step with the pointer elsewhere lifts
// the fingers and puts them down anew about the pointer.
TEST_F(DesktopInputTest, WheelStepWithThePointerElsewherePinchesAnewThere) {
    // The pointer at 100,100 is 80 across in design points and about 661.33 up. 100 either side of
    // 80 gives -20 and 180, so a wheel finger may lie outside the design area.
    const float y = 768 - 100 * 768 / 720.0f;
    wheel(1, 640, 360);
    take();
    wheel(1, 100, 100);
    EXPECT_EQ(take(),
              (Strings{"cancelled " + fingerName(kW0, 402, 384) + " " + fingerName(kW1, 622, 384),
                       "began " + fingerName(kW0, -20, y) + " " + fingerName(kW1, 180, y),
                       "moved " + fingerName(kW0, -20, y) + " " + fingerName(kW1, 180, y),
                       "moved " + fingerName(kW0, -30, y) + " " + fingerName(kW1, 190, y)}));
    wheel(1, 100, 100);
    EXPECT_EQ(take(), (Strings{"moved " + fingerName(kW0, -40, y) + " " + fingerName(kW1, 200, y)}))
        << "the pointer still: the same fingers spread on";
    EXPECT_EQ(dispatcher()->activeTouches().size(), 2u);
}

TEST_F(DesktopInputTest, WheelFingersStartOverAtTheEndOfTheirRange) {
    // With the half spans in the expected texts, 100 down to 20 by 10, this is eight steps. The
    // ninth would pass the minimum, so the pair is cancelled, begins again at 100 and takes its
    // step from there, to 90.
    const int steps = int((DesktopInput::kWheelStartHalfSpan - DesktopInput::kWheelMinHalfSpan) /
                          DesktopInput::kWheelStep);
    for (int i = 0; i < steps; ++i) {
        wheel(-1, 640, 360);
    }
    take();
    wheel(-1, 640, 360);
    EXPECT_EQ(take(),
              (Strings{"cancelled " + fingerName(kW0, 492, 384) + " " + fingerName(kW1, 532, 384),
                       "began " + fingerName(kW0, 412, 384) + " " + fingerName(kW1, 612, 384),
                       "moved " + fingerName(kW0, 412, 384) + " " + fingerName(kW1, 612, 384),
                       "moved " + fingerName(kW0, 422, 384) + " " + fingerName(kW1, 602, 384)}));
}

TEST_F(DesktopInputTest, WheelWaitsWhileTheButtonDrags) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 640, 360);
    // The wheel event is claimed, but no fingers go down beside the dragging one, so a drag can't
    // turn into a pinch.
    wheel(1, 640, 360);
    EXPECT_EQ(take(), Strings{"began 0@512,384"});
    EXPECT_FALSE(input_->wheelGestureActive());
}

TEST_F(DesktopInputTest, KeysMapToTheGamesCodesOnPressAndRelease) {
    struct Case {
        SDL_Keycode sym;
        int code;
    };
    for (const Case c : {Case{SDLK_ESCAPE, 6}, Case{SDLK_AC_BACK, 6}, Case{SDLK_BACKSPACE, 7},
                         Case{SDLK_RETURN, 35}, Case{SDLK_SPACE, 59}}) {
        key(SDL_KEYDOWN, c.sym);
        // A held key's repeat must add no second press.
        key(SDL_KEYDOWN, c.sym, 1);
        key(SDL_KEYUP, c.sym);
        const std::string code = std::to_string(c.code);
        EXPECT_EQ(take(), (Strings{"pressed " + code, "released " + code}))
            << SDL_GetKeyName(c.sym);
    }
    // A key without a game code is claimed though nothing is heard, while a window event is
    // refused and left to the caller.
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYUP, SDLK_a);
    EXPECT_TRUE(take().empty());

    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(input_->handle(window));
}

}  // namespace

// A frame taller than the design shows it letterboxed: 400x900 puts 300-pixel bars above and
// below it. What begins on a bar reaches nothing; a finger that began on the game may move on.
TEST_F(DesktopInputTest, TouchesThatBeginOnALetterboxBarReachNothing) {
    view_->setFrameSize({400, 900});
    input_->setWindowSize({400, 900});
    // Row 100 lies in the upper bar; 0.9 * 900 = 810 and 850 lie in the lower one. Moving on to
    // the middle doesn't revive a touch whose start was refused.
    mouseButton(SDL_MOUSEBUTTONDOWN, 200, 100);
    mouseMotion(200, 450);
    mouseButton(SDL_MOUSEBUTTONUP, 200, 450);
    finger(SDL_FINGERDOWN, 4, 0.5f, 0.9f);
    finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 4, 0.5f, 0.5f);
    wheel(1, 200, 850);
    input_->advance(1);
    EXPECT_EQ(take(), Strings{});

    mouseButton(SDL_MOUSEBUTTONDOWN, 200, 450);
    // The scale is 400 / 1024, so a 300-pixel bar is 768 points high and the window's top left
    // corner is heard at 768 + 768 = 1536, not clamped to the design area.
    mouseMotion(0, 0);
    mouseButton(SDL_MOUSEBUTTONUP, 0, 0);
    EXPECT_EQ(take(), (Strings{"began 0@512,384", "moved 0@0,1536", "ended 0@0,1536"}));
}
