/*
 * Synthesises the game's short sound effects and queues the jobs that write effects and music as
 * MP3 files. effect() finds a recipe by file name, seeds an Rng for it and runs it; the recipe
 * places notes at start times in seconds on a Synth of fixed length and returns the finished
 * samples. addSoundJobs() wraps that call, or the composer's for music, together with the encoder
 * in a job, so rendering happens when the job runs and not while the list is built.
 */
#include "tools/assetgen/SoundGenerator.h"

#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Mp3Encoder.h"
#include "tools/assetgen/MusicComposer.h"
#include "tools/assetgen/Rng.h"
#include "tools/assetgen/Synth.h"

namespace assetgen {
namespace {

double hz(double midi) {
    return Synth::midiHz(midi);
}

std::vector<float> click(Rng&) {
    Synth s(0.09, false);
    // Both partials fall in pitch, from 1400 to 650 Hz and from 2800 to 1500 Hz. The upper one
    // starts an octave higher and stops after 0.03 s, which gives the click its sharp start.
    s.note(0, 1400, 0.07, Synth::kSine, 1.0, 650);
    s.note(0, 2800, 0.03, Synth::kSine, 0.25, 1500);
    return s.finish(0.6);
}

// A found object: a bright rising pair of bells.
std::vector<float> objectFound(Rng&) {
    Synth s(0.6, false);
    s.note(0.00, hz(81), 0.35, Synth::kBell, 0.8);
    s.note(0.08, hz(88), 0.50, Synth::kBell, 1.0);
    return s.finish(0.75);
}

// A wrong tap: a soft, low, short buzz with a slight droop.
std::vector<float> wrongTap(Rng&) {
    Synth s(0.34, false);
    // This is a copy, so the softer attack and release leave the shared Synth::kBuzz unchanged.
    Synth::Timbre buzz = Synth::kBuzz;
    buzz.attack = 0.02;
    buzz.release = 0.12;
    s.note(0, 130, 0.32, buzz, 1.0, 110);
    // The sine stays an octave below the buzz through the whole slide: 65 to 55 Hz against 130 to
    // 110.
    s.note(0, 65, 0.32, Synth::kSine, 0.6, 55);
    return s.finish(0.5);
}

// Hint 1: a quick magic arpeggio up.
std::vector<float> hintSparkle(Rng&) {
    Synth s(0.75, false);
    const double notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        s.note(0.06 * i, hz(notes[i]), 0.4, Synth::kBell, 0.7);
    }
    return s.finish(0.7);
}

// Hint 2: a breathy whoosh as the cover sweeps in, under a soft chord.
std::vector<float> hintReveal(Rng& rng) {
    Synth s(0.9, false);
    // Noise makes this the one recipe that draws from its Rng; the others sound the same for any
    // seed.
    s.noise(0, 0.7, 400, 5000, 3.0, rng);
    Synth::Timbre pad = Synth::kPad;
    pad.attack = 0.15;
    pad.release = 0.4;
    for (const double n : {72.0, 76.0, 79.0}) {
        s.note(0.1, hz(n), 0.8, pad, 0.35);
    }
    return s.finish(0.65);
}

// Hint 3: a "bloop" up, as if locking on to a target.
std::vector<float> hintTarget(Rng&) {
    Synth s(0.45, false);
    s.note(0, 420, 0.18, Synth::kMarimba, 1.0, 900);
    s.note(0.16, hz(84), 0.28, Synth::kMarimba, 0.8);
    return s.finish(0.7);
}

// Low time: a dry woodblock tick.
std::vector<float> tick(Rng&) {
    Synth s(0.14, false);
    Synth::Timbre wood{{{1, 1}, {2.7, 0.4}}, 0.001, 0.025, 0.02, 1.5, 0};
    s.note(0, 1250, 0.12, wood, 1.0);
    return s.finish(0.7);
}

std::vector<float> gameOver(Rng&) {
    Synth s(1.8, false);
    const double notes[] = {67, 64, 60};
    for (int i = 0; i < 3; ++i) {
        s.note(0.28 * i, hz(notes[i]), 0.3, Synth::kBrass, 0.6);
    }
    // The last note starts at 3 x 0.28 = 0.84 s, keeping the beat of the three before it, and
    // slides down one semitone, from 59 to 58.
    s.note(0.84, hz(59), 0.9, Synth::kBrass, 0.6, hz(58));
    s.note(0.84, hz(47), 0.9, Synth::kBass, 0.5);
    return s.finish(0.7);
}

// Stage cleared: a short brass fanfare ending on a full chord.
std::vector<float> fanfare(Rng&) {
    Synth s(2.1, false);
    const double lead[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        s.note(0.13 * i, hz(lead[i]), 0.14, Synth::kBrass, 0.6);
    }
    for (const double n : {72.0, 76.0, 79.0, 84.0}) {
        s.note(0.42, hz(n), 1.5, Synth::kBrass, 0.35);
    }
    s.note(0.42, hz(48), 1.5, Synth::kBass, 0.6);
    for (int i = 0; i < 4; ++i) {
        // The bells alternate between notes 96 and 100, starting with the chord at 0.42 s and
        // following 0.09 s apart.
        s.note(0.42 + 0.09 * i, hz(96 + 4 * (i % 2)), 0.5, Synth::kBell, 0.25);
    }
    return s.finish(0.75);
}

std::vector<float> star(Rng&) {
    Synth s(0.6, false);
    s.note(0, hz(91), 0.55, Synth::kBell, 1.0);
    s.note(0.05, hz(98), 0.45, Synth::kBell, 0.35);
    return s.finish(0.65);
}

}  // namespace

const std::vector<std::string>& SoundGenerator::effectNames() {
    // These names must match the keys in effect() letter for letter, odd spellings included; a
    // name without a recipe yields empty samples.
    static const std::vector<std::string> kNames = {
        "click.mp3", "object_clik.mp3", "rong.mp3",      "hint1.mp3",          "hint2.mp3",
        "hint3.mp3", "timelow.mp3",     "game_over.mp3", "levelcompleted.mp3", "star.mp3"};
    return kNames;
}

std::vector<float> SoundGenerator::effect(const std::string& name, uint32_t seed) {
    using Recipe = std::vector<float> (*)(Rng&);
    static const std::pair<const char*, Recipe> kRecipes[] = {
        {"click.mp3", click},
        {"object_clik.mp3", objectFound},
        {"rong.mp3", wrongTap},
        {"hint1.mp3", hintSparkle},
        {"hint2.mp3", hintReveal},
        {"hint3.mp3", hintTarget},
        {"timelow.mp3", tick},
        {"game_over.mp3", gameOver},
        {"levelcompleted.mp3", fanfare},
        {"star.mp3", star},
    };
    for (const auto& [recipeName, recipe] : kRecipes) {
        if (name == recipeName) {
            // Seeding with the name as well as the seed gives each effect its own random sequence,
            // independent of which effects were rendered before it.
            Rng rng(seed, name);
            return recipe(rng);
        }
    }
    return {};
}

void addSoundJobs(JobList& jobs, const GeneratorOptions& options) {
    // The music takes longest; started first, it overlaps everything else.
    for (const std::string& name : MusicComposer::loopNames()) {
        // Inserting at the front puts music ahead of jobs already queued and reverses the order of
        // loopNames(). The job copies name and options because it runs after this loop, when
        // references to them could be dangling.
        jobs.insert(jobs.begin(), {name, [name, options] {
                                       return Mp3Encoder::write(
                                           options.outDir + "/" + name,
                                           MusicComposer::loop(name, options.seed));
                                   }});
    }
    for (const std::string& name : SoundGenerator::effectNames()) {
        jobs.push_back({name, [name, options] {
                            return Mp3Encoder::write(options.outDir + "/" + name,
                                                     SoundGenerator::effect(name, options.seed));
                        }});
    }
}

}  // namespace assetgen
