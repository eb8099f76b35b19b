#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostRequest {
    std::string name;
    std::optional<int> arg;
    double t = 0.0;
};

// Requests the game made to its host (ads, share sheet, store page...), kept while recording so
// that a headless run can report them instead of reaching a real host.
class HostRequestLog {
  public:
    static HostRequestLog& getInstance();

    void setRecording(bool recording);
    bool isRecording() const;
    // The game clock stamped on each request; requests are stamped 0 while none is set.
    void setClock(std::function<double()> clock);
    // Dropped unless recording.
    void record(std::string name, std::optional<int> arg);
    // The requests recorded so far, oldest first; the log is empty afterwards.
    std::vector<HostRequest> take();

  private:
    HostRequestLog() = default;

    mutable std::mutex mutex_;
    bool recording_ = false;
    std::function<double()> clock_;
    std::vector<HostRequest> requests_;
};

}  // namespace engine
