/*
 * Checks the SDL sound backend by playing small generated WAV files on SDL's dummy driver and
 * asking SDL_mixer directly what is sounding. The fixture picks the driver, points file lookup at
 * a temp folder and opens the backend before a test body runs, so a test first writes its files
 * there and then plays them by bare name. Deleting a file between two plays tells data held in
 * memory from data read again. The peak meters are filled by a callback on SDL's audio thread and
 * read by the test thread. The last test hands the backend to the AudioEngine singleton and takes
 * it out again before it ends.
 */
#include "engine/services/SdlAudioBackend.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/assets/FileUtils.h"
#include "engine/services/AudioEngine.h"
#include "support/TestSupport.h"

namespace {

using engine::SdlAudioBackend;

// 16-bit stereo PCM at the mixer's rate, every sample at `level`.
void writeWav(const std::string& path, double seconds, int16_t level) {
    // A frame is one left and one right sample of two bytes each, hence four bytes a frame and,
    // below, twice as many samples as frames.
    const uint32_t frames = uint32_t(seconds * MIX_DEFAULT_FREQUENCY);
    const uint32_t bytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the value's bytes as they lie in memory, so the header comes out in WAV's
    // little-endian order only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, and the samples follow.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(MIX_DEFAULT_FREQUENCY);
    u32(MIX_DEFAULT_FREQUENCY * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::vector<int16_t> samples(size_t(frames) * 2, level);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

// Polls every 10 ms, so the default limit allows 200 sleeps. Only the sleeps are counted, not the
// time spent in the condition, and the condition gets one last look after the final sleep.
template <typename Done>
bool waitFor(Done done, int ms = 2000) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (done()) {
            return true;
        }
        SDL_Delay(10);
    }
    return done();
}

// The driver name is set before the first open, because SDL picks its driver when audio is
// initialised. Opening twice shows that the second failure adds no further log line.
TEST(SdlAudioBackendOpen, NoDeviceGivesNoBackendAndOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testsupport::LogCapture log;
    EXPECT_EQ(SdlAudioBackend::open(), nullptr);
    EXPECT_EQ(SdlAudioBackend::open(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no sound")) << log.lines()[0];
}

// A backend on SDL's dummy device, which consumes sound in real time without a sound card,
// reading files from a temp folder.
class SdlAudioBackendTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the backend
    // without checking it for null.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        backend_ = SdlAudioBackend::open();
        ASSERT_NE(backend_, nullptr);
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

    // Members are destroyed in reverse order, so a backend still held here goes away before the
    // folder it reads from.
    testsupport::TempDir dir_;
    std::unique_ptr<SdlAudioBackend> backend_;
};

TEST_F(SdlAudioBackendTest, StoppedMusicKeepsItsDataUnlessReleased) {
    writeWav(file("theme.wav"), 1.0, 1000);
    backend_->playBackgroundMusic("theme.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    backend_->stopBackgroundMusic(false);
    EXPECT_FALSE(Mix_PlayingMusic());

    // With the file gone, a replay can only come from memory. Once the music is released, the same
    // call finds nothing to play.
    std::filesystem::remove(file("theme.wav"));
    backend_->playBackgroundMusic("theme.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic()) << "replayed from the data kept in memory";
    backend_->stopBackgroundMusic(true);
    backend_->playBackgroundMusic("theme.wav", true);
    EXPECT_FALSE(Mix_PlayingMusic()) << "released data has to be read again";
}

TEST_F(SdlAudioBackendTest, MusicLoopsOnlyWhenAsked) {
    writeWav(file("short.wav"), 0.05, 1000);
    backend_->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(waitFor([] { return !Mix_PlayingMusic(); })) << "a single play ends";
    backend_->playBackgroundMusic("short.wav", true);
    // 300 ms is six times the 50 ms clip, so music still playing by then must have looped.
    SDL_Delay(300);
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(SdlAudioBackendTest, EffectsPlayFromCacheAndStopTogether) {
    writeWav(file("click.wav"), 1.0, 1000);
    const unsigned first = backend_->playEffect("click.wav", false, 1, 0, 0.5f);
    ASSERT_GT(first, 0u);
    // The returned number is the mixer channel plus one, which leaves 0 free to mean failure. A
    // volume of -1 asks for the channel's volume without changing it; gain 0.5 gives 64 of 128.
    EXPECT_EQ(Mix_Volume(int(first) - 1, -1), MIX_MAX_VOLUME / 2);
    std::filesystem::remove(file("click.wav"));
    const unsigned second = backend_->playEffect("click.wav", true, 1, 0, 1);
    ASSERT_GT(second, 0u) << "the effect stays loaded";
    EXPECT_NE(second, first);
    EXPECT_EQ(Mix_Volume(int(second) - 1, -1), MIX_MAX_VOLUME);
    // Channel -1 stands for all channels. The first effect lasts a second, so it is still sounding
    // beside the looping second one.
    EXPECT_EQ(Mix_Playing(-1), 2);
    backend_->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// Written on SDL's audio thread while the test thread polls them, hence atomic. Reading the old
// peak and storing the new one are separate steps, which is enough because the callback is the
// sole writer.
std::atomic<int> leftPeak{0};
std::atomic<int> rightPeak{0};

void measurePeaks(void*, Uint8* stream, int len) {
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    // The length is in bytes, so half of it is the number of 16-bit samples; left and right
    // alternate. Widening to int before taking the absolute value keeps -32768 from overflowing.
    for (int i = 0; i + 1 < len / 2; i += 2) {
        leftPeak = std::max(leftPeak.load(), std::abs(int(s[i])));
        rightPeak = std::max(rightPeak.load(), std::abs(int(s[i + 1])));
    }
}

TEST_F(SdlAudioBackendTest, PanAndGainShapeTheMix) {
    writeWav(file("tone.wav"), 1.0, 8000);
    Mix_SetPostMix(measurePeaks, nullptr);
    ASSERT_GT(backend_->playEffect("tone.wav", true, 1, 1.0f, 0.5f), 0u);
    EXPECT_TRUE(waitFor([] { return rightPeak > 0; }));
    // Another 100 ms lets more buffers pass the meter. The callback is then removed, so the peaks
    // no longer change while they are compared.
    SDL_Delay(100);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(leftPeak, 0) << "panned fully right";
    // A constant level of 8000 at gain 0.5 peaks at 4000; the margin of 200 leaves room for
    // rounding in the mixer.
    EXPECT_NEAR(rightPeak, 4000, 200) << "at half gain";
}

TEST_F(SdlAudioBackendTest, MissingAndUndecodableFilesAreReportedOnce) {
    testsupport::writeFile(file("broken.wav"), "not a sound at all");
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The engine now owns the backend and the fixture's pointer is null, so everything below goes
    // through the engine.
    audio.setBackend(std::move(backend_));
    testsupport::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        audio.playEffect("gone.wav");
        audio.playBackgroundMusic("gone.wav", true);
        audio.playEffect("broken.wav");
        audio.playBackgroundMusic("broken.wav", true);
    }
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0);
    // The engine is a singleton that outlives the test, so the backend is taken out before the
    // fixture's temp folder goes away.
    audio.setBackend(nullptr);
    int gone = 0;
    int broken = 0;
    for (const auto& line : log.lines()) {
        // Each file is asked for four times, as effect and as music in two rounds, yet only one
        // log line may name it.
        gone += line.find("gone.wav") != std::string::npos;
        broken += line.find("broken.wav") != std::string::npos;
    }
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(broken, 1);
}

}  // namespace
