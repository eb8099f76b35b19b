/*
 * Appends requests under one mutex while recording is on and hands them over in a single step, so
 * a request made during take() lands in that batch or the next.
 */
#include "engine/services/HostRequestLog.h"

#include <utility>

namespace engine {

HostRequestLog& HostRequestLog::getInstance() {
    static HostRequestLog instance;
    return instance;
}

void HostRequestLog::setRecording(bool recording) {
    std::lock_guard lock(mutex_);
    recording_ = recording;
}

bool HostRequestLog::isRecording() const {
    std::lock_guard lock(mutex_);
    return recording_;
}

void HostRequestLog::setClock(std::function<double()> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void HostRequestLog::record(std::string name, std::optional<int> arg) {
    std::lock_guard lock(mutex_);
    if (!recording_) {
        return;
    }
    // The clock runs with the mutex held, so it must not call back into this log.
    const double t = clock_ ? clock_() : 0.0;
    requests_.push_back(HostRequest{std::move(name), arg, t});
}

std::vector<HostRequest> HostRequestLog::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
}

}  // namespace engine
