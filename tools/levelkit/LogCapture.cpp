/*
 * Steers the engine's log lines through a thread-local pointer to the innermost live capture's
 * list. The routing installs one sink, which looks at the pointer of the thread that is logging,
 * so captures on different threads do not mix.
 */
#include "tools/levelkit/LogCapture.h"

#include <cstdio>
#include <memory>

namespace levelkit {
namespace {

thread_local std::vector<std::string>* capturing = nullptr;

const char* levelName(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Debug:
            return "debug";
        case engine::LogLevel::Info:
            return "info";
        case engine::LogLevel::Warning:
            return "warning";
        case engine::LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

LogCapture::Routing::Routing() {
    // The old sink is known only once the new one is installed, so the lambda shares a holder that
    // is filled in afterwards.
    auto previous = std::make_shared<engine::Log::Sink>();
    previous_ = engine::Log::setSink(
        [previous](engine::LogLevel level, std::string_view tag, std::string_view message) {
            if (capturing) {
                // Lines below a warning are dropped during a capture, not passed on.
                if (level >= engine::LogLevel::Warning) {
                    capturing->emplace_back(message);
                }
            } else if (*previous) {
                (*previous)(level, tag, message);
            } else {
                std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), int(tag.size()),
                             tag.data(), int(message.size()), message.data());
            }
        });
    *previous = previous_;
}

LogCapture::Routing::~Routing() {
    engine::Log::setSink(previous_);
}

// Captures nest, so they must end in reverse order on the thread that made them.
LogCapture::LogCapture() : outer_(capturing) {
    capturing = &lines_;
}

LogCapture::~LogCapture() {
    capturing = outer_;
}

std::vector<std::string> LogCapture::take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

}  // namespace levelkit
