#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine's log. Lines go to standard error unless a sink is installed (tests capture them).
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void write(LogLevel level, std::string_view tag, std::string_view message);
    static void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tagged(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    // Replaces the sink; an empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
    // Lines below this level are dropped (debug lines are off unless asked for).
    static void setMinimumLevel(LogLevel level);
};

}  // namespace engine
