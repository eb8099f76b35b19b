#pragma once

#include <string>

namespace testsupport {

// A listening socket on a free loopback port, standing in for a server that answers; once
// closed, the port refuses connections.
class LoopbackListener {
  public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    void close();
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path) const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
