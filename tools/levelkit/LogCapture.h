#pragma once

#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace levelkit {

// Collects the warnings and errors the engine logs on this thread while it lives: the game's
// own readers say what is wrong with a file, and a check reports what they say. Captures work
// only inside a LogCapture::Routing, which the thread that starts the workers holds; lines
// logged where no capture lives go on as they went before.
class LogCapture {
  public:
    class Routing {
      public:
        Routing();
        ~Routing();
        Routing(const Routing&) = delete;
        Routing& operator=(const Routing&) = delete;

      private:
        engine::Log::Sink previous_;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, cleared.
    std::vector<std::string> take();

  private:
    std::vector<std::string>* outer_;
    std::vector<std::string> lines_;
};

}  // namespace levelkit
