/*
 * Builds sounds as sums of sine partials and filtered noise in one buffer of doubles, then scales
 * them to float samples. note() and noise() turn seconds into sample indices and pass every value
 * to add(), which mixes it with what is already there, so sounds may overlap. finish() comes last
 * and leaves the buffer as it was.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Mp3Encoder.h"

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = Mp3Encoder::kSampleRate;

}  // namespace

// The values after the partials are attack, decay, release, damping and detune.
const Synth::Timbre Synth::kBell{
    {{1, 1}, {2.0, 0.45}, {3.01, 0.22}, {4.2, 0.12}}, 0.003, 0.35, 0.04, 0.6, 0};
const Synth::Timbre Synth::kMarimba{{{1, 1}, {4.0, 0.28}, {10.0, 0.05}}, 0.002, 0.28, 0.03, 0.5, 0};
const Synth::Timbre Synth::kPad{{{1, 1}, {3, 0.11}, {5, 0.04}, {7, 0.02}}, 0.35, 0, 0.6, 0, 0.004};
const Synth::Timbre Synth::kBass{{{1, 1}, {2, 0.3}, {3, 0.08}}, 0.006, 0.6, 0.05, 0.8, 0};
const Synth::Timbre Synth::kBrass{
    {{1, 1}, {2, 0.55}, {3, 0.38}, {4, 0.25}, {5, 0.16}, {6, 0.1}}, 0.025, 0, 0.09, 0, 0.003};
const Synth::Timbre Synth::kBuzz{{{1, 1}, {3, 0.3}, {5, 0.14}, {7, 0.07}}, 0.015, 0, 0.08, 0, 0.01};
const Synth::Timbre Synth::kSine{{{1, 1}}, 0.003, 0, 0.02, 0, 0};

Synth::Synth(double seconds, bool loop)
    : buffer_(size_t(std::lround(seconds * kRate)), 0.0), loop_(loop) {}

double Synth::midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void Synth::add(long index, double value) {
    const long n = long(buffer_.size());
    if (loop_) {
        // In C++ the remainder keeps the sign of the index, so n is added and the remainder taken
        // again: with n = 100, index -30 becomes 70.
        buffer_[size_t(((index % n) + n) % n)] += value;
    } else if (index >= 0 && index < n) {
        buffer_[size_t(index)] += value;
    }
}

void Synth::note(double start, double hz, double length, const Timbre& timbre, double gain,
                 double endHz) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(length * kRate);
    // The pitch moves by equal ratios in equal times: 440 to 880 Hz over 2 s passes 622 Hz after 1
    // s.
    const double glide = endHz > 0 ? std::log(endHz / hz) / length : 0;
    const int voices = timbre.detune > 0 ? 2 : 1;
    for (int voice = 0; voice < voices; ++voice) {
        const double tune = voice == 0 ? 1.0 : 1.0 + timbre.detune;
        const double voiceGain = gain / voices;
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double f = hz * tune * std::exp(glide * t);
            // Summing the phase step by step keeps the wave continuous while the frequency
            // changes.
            phase += 2 * kPi * f / kRate;
            double env = std::min(1.0, t / timbre.attack);
            const double left = length - t;
            if (left < timbre.release) {
                env *= 0.5 - 0.5 * std::cos(kPi * left / timbre.release);
            }
            double v = 0;
            for (const auto& [ratio, amp] : timbre.partials) {
                double e = amp;
                if (timbre.decay > 0) {
                    // With a damping of 0.6 and a decay of 0.35, the partial at ratio 2 falls with
                    // a time constant of 0.35 / 1.6, about 0.22 s.
                    e *= std::exp(-t * (1 + timbre.damping * (ratio - 1)) / timbre.decay);
                }
                v += e * std::sin(ratio * phase);
            }
            add(first + i, voiceGain * env * v);
        }
    }
}

void Synth::noise(double start, double length, double lowHz, double highHz, double gain, Rng& rng) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(length * kRate);
    // A state-variable band-pass filter over white noise.
    double low = 0;
    double band = 0;
    for (long i = 0; i < count; ++i) {
        const double u = double(i) / double(count);
        const double centre = lowHz * std::pow(highHz / lowHz, u);
        const double f = 2 * std::sin(kPi * centre / kRate);
        const double input = rng.uniform(-1, 1);
        low += f * band;
        const double high = input - low - 0.5 * band;
        band += f * high;
        const double env = std::sin(kPi * u);
        add(first + i, gain * env * band);
    }
}

std::vector<float> Synth::finish(double peak) const {
    // Starting above zero keeps a silent buffer from dividing by zero.
    double loudest = 1e-9;
    for (const double v : buffer_) {
        loudest = std::max(loudest, std::abs(v));
    }
    std::vector<float> out(buffer_.size());
    const size_t fade = loop_ ? 0 : size_t(0.004 * kRate);
    for (size_t i = 0; i < buffer_.size(); ++i) {
        double v = buffer_[i] * peak / loudest;
        // The distance to the nearer end, so a one-shot starts and stops at exactly zero. A loop
        // has a fade of 0 and is left alone, as its ends must meet.
        const size_t edge = std::min(i, buffer_.size() - 1 - i);
        if (edge < fade) {
            v *= double(edge) / double(fade);
        }
        out[i] = float(v);
    }
    return out;
}

}  // namespace assetgen
