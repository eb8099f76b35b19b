// A script presses a button by the name the dump gives it, wherever the screen has put it; a name
// nothing on screen answers to stops the run.
#include <gtest/gtest.h>

#include "support/GameRun.h"

namespace {

using testsupport::GameRun;

TEST(PressScenario, PressesTheNodeOfThatName) {
    const GameRun r = GameRun::run("wait 2.5\npress playButton\nwait 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["scene"]["current"], 2);
}

TEST(PressScenario, ANameNotOnScreenStopsTheRun) {
    struct Case {
        const char* name;
        const char* why;
    };
    // The exit prompt's buttons are there from the start, on a prompt resting at scale 0.
    for (const Case c : {Case{"exitYesButton", "on an overlay at scale 0"},
                         Case{"noSuchButton", "no node of that name"}}) {
        const GameRun r = GameRun::run("wait 2.5\npress " + std::string(c.name) + "\ndump\n");
        EXPECT_EQ(r.status, 1) << c.why;
        EXPECT_NE(r.err.find("line 2: no node '" + std::string(c.name) + "' on screen to press"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.dumps.empty()) << c.why;
    }
}

}  // namespace
