#pragma once

#include <utility>
#include <vector>

#include "tools/assetgen/Rng.h"

namespace assetgen {

// Additive synthesis into a mono buffer at the MP3 sample rate. A looping buffer wraps every
// note that runs past its end around to the start, so the finished waveform is periodic and
// joins itself without a seam.
class Synth {
  public:
    // One instrument: partials (frequency ratio, amplitude), an envelope, and how much faster
    // the upper partials fade.
    struct Timbre {
        std::vector<std::pair<double, double>> partials;
        double attack = 0.005;  // seconds of rise
        double decay = 0;       // time constant of the fall; 0: held
        double release = 0.03;  // seconds of fade at the note's end
        double damping = 0;     // partial k decays (1 + damping * (ratio - 1)) times faster
        double detune = 0;      // a second oscillator this fraction sharper, for chorus
    };

    static const Timbre kBell;
    static const Timbre kMarimba;
    static const Timbre kPad;
    static const Timbre kBass;
    static const Timbre kBrass;
    static const Timbre kBuzz;
    static const Timbre kSine;

    Synth(double seconds, bool loop);

    static double midiHz(double note);

    // A note from `start` for `length` seconds; the pitch glides from hz to endHz (when given).
    void note(double start, double hz, double length, const Timbre& timbre, double gain,
              double endHz = 0);
    // Band-passed noise whose centre glides from lowHz to highHz, faded in and out.
    void noise(double start, double length, double lowHz, double highHz, double gain, Rng& rng);

    // The samples scaled so the loudest is `peak`; one-shots also get a short fade at both ends.
    std::vector<float> finish(double peak) const;

  private:
    void add(long index, double value);

    std::vector<double> buffer_;
    bool loop_;
};

}  // namespace assetgen
