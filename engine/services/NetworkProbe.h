#pragma once

#include <chrono>
#include <string>

namespace engine {

// Whether a web address can be reached from here, to choose between a page online and a copy
// kept on the machine. Blocking: run it off the main thread.
class NetworkProbe {
  public:
    // True when a TCP connection to the host of an http or https address (its port, else 80 or
    // 443) opens within the timeout. Any other address, or one that does not parse, is false.
    static bool canConnect(const std::string& url, std::chrono::milliseconds timeout);

    struct Endpoint {
        std::string host;
        std::string port;
    };
    // The host and port an http or https address names; empty host when it names none.
    static Endpoint endpointOf(const std::string& url);
};

}  // namespace engine
