#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"

namespace engine {

// One line of a headless run's script.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Press,
        Down,
        Move,
        Up,
        Key,
        Background,
        Foreground,
        Set,
        SetBool,
        Scene,
        Dump,
        Screenshot
    };
    struct Finger {
        int id;
        Vec2 location;
    };

    Kind kind = Kind::Dump;
    int line = 0;
    double seconds = 0;           // wait
    std::vector<Finger> fingers;  // tap (id unused), down, move, up
    int keyCode = 0;              // key
    std::string key;              // set, setbool
    std::string text;             // set: the value; screenshot: the file; press: the node
    bool flag = false;            // setbool
    int sceneType = 0;            // scene
    int sceneArg = 0;

    // Parses the whole script; on the first malformed line returns "line N: what".
    static std::optional<std::string> parseScript(const std::string& text,
                                                  std::vector<ScriptCommand>& out);
};

}  // namespace engine
