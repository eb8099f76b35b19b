#pragma once

namespace engine {

// When a frame loop on the real clock runs its frames. Frames are due on a fixed grid of the
// interval, so a loop that wakes a little late for one frame is not late for all that follow:
// the average period stays the interval. A frame later than a whole interval skips the deadlines
// it missed instead of running frames back to back to catch up. Times are seconds on any clock.
class FramePacer {
  public:
    explicit FramePacer(double interval);

    // Intervals that are not positive and finite are refused, logged, and the old one kept.
    void setInterval(double seconds);
    double interval() const { return interval_; }
    // Starts the grid afresh at now, as after a pause: the next frame is due an interval on.
    void restart(double now);
    // Seconds until the next frame is due; 0 once it is.
    double waitBefore(double now) const;
    // A frame runs at now: returns the seconds since the previous one (the game's step) and moves
    // the deadline on.
    double frameStarted(double now);

  private:
    double interval_;
    double due_ = 0;
    double lastFrame_ = 0;
};

}  // namespace engine
