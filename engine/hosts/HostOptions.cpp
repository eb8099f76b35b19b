/*
 * Turns the command-line words into a HostOptions, or into a message that says which option was
 * wrong. The parser walks the words once, and an option that needs values pulls them from the
 * words after it. Numbers must fill their whole word, so trailing characters are refused rather
 * than ignored. When an option is repeated, the later one wins.
 */
#include "engine/hosts/HostOptions.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Reads WxH by parsing up to the x and then from just after it to the end. For "1024x768" the x is
// at index 4, giving 1024 and 768; "800x600x2" is refused because the second number stops before
// the end.
bool parseFrame(const std::string& text, Size& out) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    int w = 0;
    int h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto rw = std::from_chars(begin, begin + x, w);
    const auto rh = std::from_chars(begin + x + 1, end, h);
    if (rw.ec != std::errc() || rw.ptr != begin + x || rh.ec != std::errc() || rh.ptr != end) {
        return false;
    }
    // Both sides must lie in 1 to 16384, a range in which float holds each whole number exactly.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        return false;
    }
    out = {float(w), float(h)};
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, seconds);
    // The finite check is needed because from_chars also accepts "inf" and "nan". Zero is allowed,
    // and so is an exponent form such as "1e3".
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(seconds) || seconds < 0) {
        return false;
    }
    out = seconds;
    return true;
}

}  // namespace

const char* HostOptions::usage() {
    return "usage: game [--headless] [--script FILE|-] [--assets DIR] [--store PATH]\n"
           "            [--frame WxH] [--seed N] [--fullscreen]\n"
           "            [--capture SECONDS FILE] [--quit-after SECONDS]\n"
           "  --capture     the window as a PNG after SECONDS of game time, then quit\n"
           "  --quit-after  quit after SECONDS of game time (both desktop only)\n";
}

std::optional<std::string> HostOptions::parse(const std::vector<std::string>& args,
                                              HostOptions& out) {
    // Starting from the caller's values keeps its defaults for options not given.
    HostOptions o = out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word and moves i past it, so the loop does not read a value as an option.
        // The word is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--capture" || a == "--quit-after") {
            const auto v = value();
            double seconds = 0;
            if (!v || !parseSeconds(*v, seconds)) {
                const std::string got = v ? ", got '" + *v + "'" : "";
                return a + " wants a number of seconds, 0 or more" + got;
            }
            if (a == "--quit-after") {
                o.quitAfter = seconds;
            } else {
                // This second call must follow the one for the seconds, since each call consumes
                // one word in order.
                const auto file = value();
                if (!file) {
                    return "--capture needs SECONDS and FILE";
                }
                o.captureAt = seconds;
                o.capturePath = *file;
            }
        } else if (a == "--assets" || a == "--store" || a == "--frame" || a == "--seed" ||
                   a == "--script") {
            const auto v = value();
            if (!v) {
                return a + " needs a value";
            }
            if (a == "--assets") {
                o.assetDir = *v;
            } else if (a == "--store") {
                o.storePath = *v;
            } else if (a == "--script") {
                o.scriptPath = *v;
            } else if (a == "--frame") {
                if (!parseFrame(*v, o.frameSize)) {
                    return "--frame wants WxH with positive whole numbers, got '" + *v + "'";
                }
            } else {
                uint32_t seed = 0;
                // Parsing into an unsigned 32-bit type refuses a minus sign and reports 4294967296
                // as out of range; the pointer check refuses "3.5", where parsing stops at the
                // dot.
                const auto r = std::from_chars(v->data(), v->data() + v->size(), seed);
                if (r.ec != std::errc() || r.ptr != v->data() + v->size()) {
                    return "--seed wants a whole number from 0 to 4294967295, got '" + *v + "'";
                }
                o.seed = seed;
            }
        } else {
            return "unknown option '" + a + "'";
        }
    }
    out = o;
    return std::nullopt;
}

}  // namespace engine
