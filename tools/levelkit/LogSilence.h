#pragma once

#include "engine/services/Log.h"

namespace levelkit {

// While it lives, the engine logs nothing: what the game says of a level it builds only to be
// measured is no finding of the check. The log's sink is the process's, so a silence is for a
// single-threaded stretch.
class LogSilence {
  public:
    LogSilence();
    ~LogSilence();
    LogSilence(const LogSilence&) = delete;
    LogSilence& operator=(const LogSilence&) = delete;

  private:
    engine::Log::Sink previous_;
};

}  // namespace levelkit
