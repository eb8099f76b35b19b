/*
 * Fuzzes the script parser and checks both of its outcomes. On an error, the message must start
 * with a line number the script has, and no commands may be left behind. On success, each command
 * is checked for line order, for touch fingers on exactly the touch commands, and for the limits
 * of its own kind.
 */
#include <algorithm>
#include <cmath>

#include "engine/hosts/ScriptCommand.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {

// Any script is refused at one of its lines with "line N: what", or read into commands whose
// numbers are all finite and within what the runner takes.
int scriptCommand(const uint8_t* data, size_t size) {
    using Kind = engine::ScriptCommand::Kind;
    const std::string script = text(data, size);
    std::vector<engine::ScriptCommand> commands;
    const auto error = engine::ScriptCommand::parseScript(script, commands);
    // The text after the last newline counts as a line, even when empty, so a script with three
    // newlines has four lines.
    const int lines = int(std::count(script.begin(), script.end(), '\n')) + 1;
    if (error) {
        // Searching backwards from position 0 can match only at the very start. The 5 below skips
        // "line ", and a missing number reads as 0 and fails the range check.
        check(error->rfind("line ", 0) == 0, "an error without its line: " + *error);
        const int line = std::atoi(error->c_str() + 5);
        check(line >= 1 && line <= lines, "an error on a line the script lacks: " + *error);
        check(commands.empty(), "a refused script gave commands");
        return 0;
    }
    int previous = 0;
    for (const engine::ScriptCommand& c : commands) {
        // Strictly rising numbers mean at most one command per line; gaps are fine. Starting from
        // 0 makes the first command's line at least 1.
        check(c.line > previous && c.line <= lines, "commands out of line order");
        previous = c.line;
        for (const engine::ScriptCommand::Finger& f : c.fingers) {
            check(std::isfinite(f.location.x) && std::isfinite(f.location.y) &&
                      std::fabs(f.location.x) <= 1e6f && std::fabs(f.location.y) <= 1e6f,
                  "a touch point off every screen");
            check(f.id >= 0, "a negative touch id");
        }
        const bool touches = c.kind == Kind::Tap || c.kind == Kind::Down || c.kind == Kind::Up ||
                             c.kind == Kind::Move;
        // Catches both mistakes at once: a touch command without fingers, and fingers on a command
        // of another kind.
        check(touches != c.fingers.empty(), "touch fingers on the wrong command");
        if (c.kind == Kind::Wait) {
            // 86400 seconds are 24 hours, and a wait of exactly that or of 0 is allowed.
            check(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= 86400,
                  "a wait beyond a day");
        }
        if (c.kind == Kind::Key) {
            check(c.keyCode >= 0, "a negative key code");
        }
        if (c.kind == Kind::Set || c.kind == Kind::SetBool) {
            check(!c.key.empty() && c.key.find_first_of(" \t") == std::string::npos,
                  "a store key with blanks");
        }
        if (c.kind == Kind::Set) {
            check(c.text.find('\n') == std::string::npos, "a stored text across lines");
        }
    }
    return 0;
}

}  // namespace fuzz
