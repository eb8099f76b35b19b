#include "engine/hosts/FramePacer.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

namespace engine {

FramePacer::FramePacer(double interval) : interval_(1.0 / 60) {
    setInterval(interval);
}

void FramePacer::setInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::warning("FramePacer: refused a frame interval of %g s; keeping %g s", seconds,
                     interval_);
        return;
    }
    // The next frame keeps its deadline; the ones after it follow the new interval.
    interval_ = seconds;
}

void FramePacer::restart(double now) {
    lastFrame_ = now;
    due_ = now + interval_;
}

double FramePacer::waitBefore(double now) const {
    return std::max(0.0, due_ - now);
}

double FramePacer::frameStarted(double now) {
    const double step = std::max(0.0, now - lastFrame_);
    lastFrame_ = now;
    // The first deadline of the grid after now.
    const double missed = std::max(0.0, std::floor((now - due_) / interval_));
    due_ += (missed + 1) * interval_;
    return step;
}

}  // namespace engine
