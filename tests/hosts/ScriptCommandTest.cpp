/*
 * Feeds scripts to the parser, which turns lines of text into a list of commands and hands back an
 * error text when it meets a line it can't read. One test parses a good script and reads the
 * commands back by index; the other compares the whole message, line number included, for one
 * broken script after another.
 */
#include "engine/hosts/ScriptCommand.h"

#include <gtest/gtest.h>

namespace {

using engine::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(ScriptCommand, ParsesEveryCommand) {
    const std::string script =
        "wait 2.5   # seconds\n"
        "tap 10 20.5\n"
        "down 3 1 2\n"
        "move 3 4 5 7 8 9\n"
        "up 3 4 5\n"
        "key back\nkey backspace\nkey 42\n"
        "background\nforeground\n"
        "set title   two words here  \n"
        "setbool RateDone true\n"
        "scene 5 12\n"
        "dump\n"
        "screenshot out.png\n"
        "press levelBox[3]\n";
    std::vector<ScriptCommand> c;
    ASSERT_FALSE(ScriptCommand::parseScript(script, c).has_value());
    // Stops here on a wrong count, since the checks below index up to c[15]. The three key
    // commands share one source row but are three script lines.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
    EXPECT_EQ(c[1].fingers.at(0).location, engine::Vec2(10, 20.5f));
    EXPECT_EQ(c[3].kind, Kind::Move);
    // Numbers are read in threes, so "3 4 5 7 8 9" is finger 3 at (4, 5) and finger 7 at (8, 9).
    ASSERT_EQ(c[3].fingers.size(), 2u);
    EXPECT_EQ(c[3].fingers[1].id, 7);
    EXPECT_EQ(c[3].fingers[1].location, engine::Vec2(8, 9));
    EXPECT_EQ(c[5].keyCode, 6);
    EXPECT_EQ(c[6].keyCode, 7);
    EXPECT_EQ(c[7].keyCode, 42);
    EXPECT_EQ(c[10].key, "title");
    // Spaces around the value are dropped, those between its words stay.
    EXPECT_EQ(c[10].text, "two words here");
    EXPECT_TRUE(c[11].flag);
    EXPECT_EQ(c[12].sceneType, 5);
    EXPECT_EQ(c[12].sceneArg, 12);
    EXPECT_EQ(c[14].text, "out.png");
    EXPECT_EQ(c[14].line, 15);
    EXPECT_EQ(c[15].kind, Kind::Press);
    EXPECT_EQ(c[15].text, "levelBox[3]");
}

TEST(ScriptCommand, ReportsTheFirstBadLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The first row has a good line before the bad one, which shows that the number is the line's
    // own and not a count of errors.
    for (const Case k : {Case{"dump\nwait\n", "line 2: 'wait' takes one number of seconds"},
                         Case{"wait 1e9\n", "line 1: bad number of seconds '1e9'"},
                         Case{"tap a b\n", "line 1: bad point 'a b'"},
                         Case{"down -1 0 0\n", "line 1: bad touch id '-1'"},
                         Case{"move 1 2\n", "line 1: 'move' takes ID X Y [ID X Y ...]"},
                         Case{"key escape\n", "line 1: bad key 'escape'"},
                         Case{"dump now\n", "line 1: 'dump' takes nothing"},
                         Case{"scene x 1\n", "line 1: bad scene type 'x'"},
                         Case{"press\n", "line 1: 'press' takes a node's name"},
                         Case{"tap nan 1\n", "line 1: bad point 'nan 1'"},
                         // Finite as doubles, but infinite or absurd as float design points.
                         Case{"tap 1e39 1\n", "line 1: bad point '1e39 1'"},
                         Case{"down 0 5 -1e39\n", "line 1: bad point '5 -1e39'"},
                         Case{"wait 1\nmove 0 1 1 1 2e6 0\n", "line 2: bad point '2e6 0'"},
                         Case{"up 0 3e38 0\n", "line 1: bad point '3e38 0'"}}) {
        std::vector<ScriptCommand> c;
        const auto error = ScriptCommand::parseScript(k.script, c);
        ASSERT_TRUE(error.has_value()) << k.script;
        EXPECT_EQ(*error, k.error);
    }
}

}  // namespace
