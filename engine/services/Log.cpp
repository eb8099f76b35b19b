/*
 * Turns printf-style calls into finished lines and sends each to the installed sink, or to
 * standard error while there is none. The variadic functions share one macro body that formats the
 * text and passes it to write, where the level filter and the choice of output sit. Filtering
 * comes after formatting, so a dropped line from these functions still costs its formatting.
 */
#include "engine/services/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

// Built on first use, so logging from another static object's constructor finds it ready.
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}

LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Prints twice: the first pass writes nothing and returns the length, the second fills a buffer
// with one more byte for the closing zero. "x=%d" with 42 gives n = 4 and 5 bytes. The first pass
// works on a copy because vsnprintf uses up its va_list. Empty text or a format error gives an
// empty string.
__attribute__((format(printf, 1, 0))) std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    if (level < minimumLevel()) {
        return;
    }
    if (sink()) {
        sink()(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()),
                 tag.data(), static_cast<int>(message.size()), message.data());
}

// A macro, since va_start has to stand in the variadic function itself.
#define HS_LOG_BODY(level, tag)                     \
    va_list args;                                   \
    va_start(args, format_);                        \
    const std::string text = format(format_, args); \
    va_end(args);                                   \
    write(level, tag, text)

void Log::debug(const char* format_, ...) {
    HS_LOG_BODY(LogLevel::Debug, "engine");
}
void Log::info(const char* format_, ...) {
    HS_LOG_BODY(LogLevel::Info, "engine");
}
void Log::warning(const char* format_, ...) {
    HS_LOG_BODY(LogLevel::Warning, "engine");
}
void Log::error(const char* format_, ...) {
    HS_LOG_BODY(LogLevel::Error, "engine");
}
void Log::tagged(LogLevel level, const char* tag, const char* format_, ...) {
    HS_LOG_BODY(level, tag);
}

#undef HS_LOG_BODY

Log::Sink Log::setSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void Log::setMinimumLevel(LogLevel level) {
    minimumLevel() = level;
}

}  // namespace engine
