/*
 * Swaps the engine's log sink for one that does nothing, and puts the earlier one back on
 * destruction.
 */
#include "tools/levelkit/LogSilence.h"

#include <utility>

namespace levelkit {

LogSilence::LogSilence()
    : previous_(engine::Log::setSink([](engine::LogLevel, std::string_view, std::string_view) {})) {
}

LogSilence::~LogSilence() {
    engine::Log::setSink(std::move(previous_));
}

}  // namespace levelkit
