#include "tools/assetgen/MusicComposer.h"

#include <array>

#include "tools/assetgen/Rng.h"
#include "tools/assetgen/Synth.h"

namespace assetgen {
namespace {

struct Chord {
    int root;  // MIDI note of the root in the fourth octave
    bool minor;
    std::array<int, 3> tones() const { return {root, root + (minor ? 3 : 4), root + 7}; }
};

struct Song {
    double beat;              // seconds
    std::vector<Chord> bars;  // one chord per bar of four beats
    std::vector<int> scale;   // melody notes, MIDI
    double melodyDensity;     // chance of a note on each eighth
};

std::vector<float> render(const Song& song, Rng& rng) {
    const double bar = 4 * song.beat;
    Synth s(bar * double(song.bars.size()), true);
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const double t0 = bar * double(b);
        const Chord& chord = song.bars[b];
        const auto tones = chord.tones();
        // Pads overlap the next bar a little; the last one wraps onto the first.
        for (const int n : tones) {
            s.note(t0, Synth::midiHz(n), bar + 0.3, Synth::kPad, 0.16);
        }
        s.note(t0, Synth::midiHz(chord.root - 24), 2 * song.beat, Synth::kBass, 0.5);
        s.note(t0 + 2 * song.beat, Synth::midiHz(chord.root - 17), 2 * song.beat, Synth::kBass,
               0.4);
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e) {
            const int n = tones[size_t(pattern[e])] + (e >= 4 ? 12 : 0);
            s.note(t0 + e * song.beat / 2, Synth::midiHz(n), 0.45, Synth::kMarimba, 0.16);
        }
        // A light shaker on the off-beats.
        for (int e = 1; e < 8; e += 2) {
            s.noise(t0 + e * song.beat / 2, 0.06, 5000, 9000, 0.25, rng);
        }
        for (int e = 0; e < 8; ++e) {
            if (!rng.chance(song.melodyDensity)) {
                continue;
            }
            // Strong eighths take a chord tone; weak ones may step through the scale.
            int n = tones[size_t(rng.integer(0, 2))] + 12;
            if (e % 2 == 1) {
                n = song.scale[size_t(rng.integer(0, int(song.scale.size()) - 1))];
            }
            const double length = rng.chance(0.3) ? song.beat * 1.5 : song.beat * 0.9;
            s.note(t0 + e * song.beat / 2, Synth::midiHz(n), length, Synth::kBell, 0.22);
        }
    }
    return s.finish(0.7);
}

}  // namespace

const std::vector<std::string>& MusicComposer::loopNames() {
    static const std::vector<std::string> kNames = {"screens.mp3", "hiddenPlaybg.mp3"};
    return kNames;
}

std::vector<float> MusicComposer::loop(const std::string& name, uint32_t seed) {
    Rng rng(seed, name);
    const Chord C{60, false}, G{55, false}, Am{57, true}, F{53, false}, Em{52, true}, Dm{50, true},
        E{52, false};
    if (name == "screens.mp3") {
        // 120 beats a minute, 16 bars: 32 s, ending on the chord it starts with.
        const Song song{0.5,
                        {C, G, Am, F, C, G, Am, F, F, G, Em, Am, F, G, C, C},
                        {72, 74, 76, 79, 81, 84},
                        0.55};
        return render(song, rng);
    }
    if (name == "hiddenPlaybg.mp3") {
        // 100 beats a minute, 12 bars: 28.8 s; the closing E leads back into the opening Am.
        const Song song{
            0.6, {Am, F, C, G, Am, F, C, E, Dm, Am, F, E}, {69, 71, 72, 76, 77, 81}, 0.35};
        return render(song, rng);
    }
    return {};
}

}  // namespace assetgen
