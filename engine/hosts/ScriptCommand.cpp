/*
 * Turns a script's text into ScriptCommand values, one for each line that holds a command.
 * parseScript() cuts off comments, splits the line into words and gives them to parseLine(), which
 * picks the form by the verb, checks the arguments and fills the fields that kind uses. The first
 * problem ends the parse, and the caller's list is replaced only if every line passed. `set` is
 * split between the two: parseLine() takes its key, and parseScript() goes back to the line for
 * the value.
 */
#include "engine/hosts/ScriptCommand.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// Extraction splits at any whitespace, a carriage return included, so words from a file with CRLF
// endings carry no stray character.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// The number must fill the whole word: "12" passes, while "12x" stops at the x and fails. A
// leading plus sign fails too, as from_chars does not take one.
bool toInt(const std::string& s, int& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars accepts "inf" and "nan" as numbers, so the finite check is needed to keep them out.
bool toDouble(const std::string& s, double& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Far beyond any screen, near enough that a drag between two such points stays finite in float.
constexpr double kMaxCoordinate = 1e6;

bool toPoint(const std::string& x, const std::string& y, Vec2& out) {
    double px = 0;
    double py = 0;
    // The limits are checked in double, before narrowing to float, and out is written only when
    // both numbers pass.
    if (!toDouble(x, px) || !toDouble(y, py) || std::fabs(px) > kMaxCoordinate ||
        std::fabs(py) > kMaxCoordinate) {
        return false;
    }
    out = {float(px), float(py)};
    return true;
}

// Parses one non-empty line; returns the problem, if any.
std::optional<std::string> parseLine(const std::vector<std::string>& w, ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    const std::string& verb = w[0];
    // The verb is not counted, so the arguments are w[1] to w[n].
    const size_t n = w.size() - 1;
    auto wrongCount = [&](const char* form) { return "'" + verb + "' takes " + form; };

    if (verb == "wait") {
        if (n != 1)
            return wrongCount("one number of seconds");
        c.kind = Kind::Wait;
        // The upper limit also bounds the work of one line: 86400 s at 60 frames a second is
        // 5184000 frames.
        if (!toDouble(w[1], c.seconds) || c.seconds < 0 || c.seconds > 86400) {
            return "bad number of seconds '" + w[1] + "'";
        }
    } else if (verb == "tap") {
        if (n != 2)
            return wrongCount("X Y");
        c.kind = Kind::Tap;
        Vec2 p;
        if (!toPoint(w[1], w[2], p))
            return "bad point '" + w[1] + " " + w[2] + "'";
        c.fingers.push_back({0, p});
    } else if (verb == "press") {
        if (n != 1)
            return wrongCount("a node's name");
        c.kind = Kind::Press;
        c.text = w[1];
    } else if (verb == "down" || verb == "up" || verb == "move") {
        c.kind = verb == "down" ? Kind::Down : (verb == "up" ? Kind::Up : Kind::Move);
        // Arguments come in threes, and only `move` takes more than one finger: six arguments are
        // fine for it but refused for `down` and `up`.
        if (n == 0 || n % 3 != 0 || (c.kind != Kind::Move && n != 3)) {
            return wrongCount(c.kind == Kind::Move ? "ID X Y [ID X Y ...]" : "ID X Y");
        }
        // With n = 6, i takes the values 1 and 4; the condition keeps w[i + 2] within the words.
        for (size_t i = 1; i + 2 <= n; i += 3) {
            ScriptCommand::Finger f{};
            if (!toInt(w[i], f.id) || f.id < 0)
                return "bad touch id '" + w[i] + "'";
            if (!toPoint(w[i + 1], w[i + 2], f.location)) {
                return "bad point '" + w[i + 1] + " " + w[i + 2] + "'";
            }
            // One move can give a finger only one new place, so a repeated id is refused.
            for (const auto& other : c.fingers) {
                if (other.id == f.id)
                    return "touch id " + w[i] + " given twice";
            }
            c.fingers.push_back(f);
        }
    } else if (verb == "key") {
        if (n != 1)
            return wrongCount("back, backspace or a key code");
        c.kind = Kind::Key;
        if (w[1] == "back") {
            // HeadlessRunner casts this number straight to KeyCode, so the numbers for the named
            // keys must follow any renumbering of that enum.
            c.keyCode = 6;
        } else if (w[1] == "backspace") {
            c.keyCode = 7;
        } else if (!toInt(w[1], c.keyCode) || c.keyCode < 0) {
            return "bad key '" + w[1] + "'";
        }
    } else if (verb == "background" || verb == "foreground" || verb == "dump") {
        if (n != 0)
            return wrongCount("nothing");
        c.kind = verb == "background" ? Kind::Background
                                      : (verb == "foreground" ? Kind::Foreground : Kind::Dump);
    } else if (verb == "set") {
        // The text may be left out: `set title` on its own stores an empty string.
        if (n < 1)
            return wrongCount("KEY TEXT");
        c.kind = Kind::Set;
        c.key = w[1];
    } else if (verb == "setbool") {
        if (n != 2)
            return wrongCount("KEY true|false");
        c.kind = Kind::SetBool;
        c.key = w[1];
        if (w[2] != "true" && w[2] != "false")
            return "bad boolean '" + w[2] + "'";
        c.flag = w[2] == "true";
    } else if (verb == "scene") {
        if (n != 2)
            return wrongCount("TYPE A");
        c.kind = Kind::Scene;
        if (!toInt(w[1], c.sceneType))
            return "bad scene type '" + w[1] + "'";
        if (!toInt(w[2], c.sceneArg))
            return "bad scene argument '" + w[2] + "'";
    } else if (verb == "screenshot") {
        if (n != 1)
            return wrongCount("one file name");
        c.kind = Kind::Screenshot;
        c.text = w[1];
    } else {
        return "unknown command '" + verb + "'";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ScriptCommand::parseScript(const std::string& text,
                                                      std::vector<ScriptCommand>& out) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so the number in a message matches the script
        // as an editor shows it.
        ++lineNo;
        // Without a '#', find gives npos and the whole line is kept. The cut comes before all
        // else, so a '#' in a `set` value ends it: `set title a#b` stores "a".
        const std::string line = raw.substr(0, raw.find('#'));
        const auto words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        if (auto problem = parseLine(words, c)) {
            return "line " + std::to_string(lineNo) + ": " + *problem;
        }
        if (c.kind == Kind::Set) {
            // The value is the rest of the line after the key, spaces kept.
            const size_t verbEnd = line.find("set") + 3;
            // The first word is known to be `set`, so the first match is the verb. In "set title
            // Big Red " the key starts at 4 and ends at 9, and the value starts at 11.
            const size_t keyStart = line.find_first_not_of(" \t", verbEnd);
            const size_t keyEnd = line.find_first_of(" \t", keyStart);
            const size_t valueStart = keyEnd == std::string::npos
                                          ? std::string::npos
                                          : line.find_first_not_of(" \t", keyEnd);
            c.text = valueStart == std::string::npos ? "" : line.substr(valueStart);
            // Drops the spaces after the value and the carriage return of a CRLF line: "Big Red "
            // becomes "Big Red".
            while (!c.text.empty() &&
                   (c.text.back() == ' ' || c.text.back() == '\t' || c.text.back() == '\r')) {
                c.text.pop_back();
            }
        }
        commands.push_back(std::move(c));
    }
    // Reached only when no line had a problem, so after a failure the caller's vector is as it
    // was.
    out = std::move(commands);
    return std::nullopt;
}

}  // namespace engine
