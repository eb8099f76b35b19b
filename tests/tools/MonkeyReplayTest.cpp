// The monkey's script replays with the ordinary runner into exactly the state the monkey left the
// game in, and a script with a broken rule is reported at its line by the monkey's replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

namespace {

using json = nlohmann::json;

// Runs the monkey binary through the shell with both of its output streams sent to out, and
// returns its exit status, or -1 when it did not exit by itself, as after a signal. The arguments
// go to the shell unquoted, so a path in them must hold no blanks.
int runMonkey(const std::string& args, const std::string& out) {
    const std::string cmd =
        std::string(testsupport::monkeyBinary()) + " " + args + " > " + out + " 2>&1";
    const int raw = std::system(cmd.c_str());
    // std::system gives a wait status, not the exit code; on Linux an exit with 1 arrives as 256
    // and only WEXITSTATUS turns it back into 1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(MonkeyReplayTest, TheRunnerReplaysTheScriptIntoTheSameState) {
    testsupport::TempDir dir;
    const std::string script = dir.file("run.script");
    const std::string state = dir.file("final.json");
    ASSERT_EQ(runMonkey("--seed 11 --events 3000 --frame 1280x720 --script " + script +
                            " --final-dump " + state,
                        dir.file("out")),
              0)
        << testsupport::readFile(dir.file("out"));

    // The seed and the frame size repeat those of the monkey's run above; change them in both
    // places, or the two runs no longer start alike.
    const testsupport::GameRun replay = testsupport::GameRun::run(
        testsupport::readFile(script), {"--seed", "11", "--frame", "1280x720"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    ASSERT_FALSE(replay.dumps.empty());
    // The last dump is the one to compare, as the monkey writes its own at the end of its run.
    const json& replayed = replay.dumps.back();
    const json monkey = json::parse(testsupport::readFile(state));
    // Indexing a const json adds no missing key, so both documents must hold each of these parts.
    // Comparing them one by one names the part that differs.
    for (const char* part : {"time", "scene", "ended", "store", "root"}) {
        EXPECT_EQ(replayed[part], monkey[part]) << part;
    }
}

// Events count from 1 and the leading # line is not one: wait, press, wait, then "set level 7" is
// event 4, which the report must name along with the rule.
TEST(MonkeyReplayTest, AReplayStopsAtTheLineThatBreaksARule) {
    testsupport::TempDir dir;
    const std::string script = dir.file("broken.script");
    testsupport::writeFile(script,
                           "# monkey seed=4 frame=1024x768\n"
                           "wait 2.5\n"
                           "press playButton\n"
                           "wait 1\n"
                           "set level 7\n"
                           "wait 1\n");
    EXPECT_EQ(runMonkey("--replay " + script, dir.file("out")), 1);
    const std::string out = testsupport::readFile(dir.file("out"));
    EXPECT_NE(out.find("event 4: level-step"), std::string::npos) << out;
}

// Of the seven events the game lives through five, up to "wait 0.5" after the press, which leaves
// the two of the expected message. An early end counts as a failure, so the exit status is 1.
TEST(MonkeyReplayTest, AGameThatEndsBeforeTheEventsFailsTheRun) {
    testsupport::TempDir dir;
    const std::string script = dir.file("exit.script");
    // The exit prompt's yes ends the app while two events are still to run.
    testsupport::writeFile(script,
                           "# monkey seed=4 frame=1024x768\n"
                           "wait 2.5\n"
                           "key back\n"
                           "wait 2\n"
                           "press exitYesButton\n"
                           "wait 0.5\n"
                           "wait 1\n"
                           "wait 1\n");
    EXPECT_EQ(runMonkey("--replay " + script, dir.file("out")), 1);
    const std::string out = testsupport::readFile(dir.file("out"));
    EXPECT_NE(out.find("runs-to-the-end: the game ended with 2 of 7 events still to run"),
              std::string::npos)
        << out;
}

}  // namespace
