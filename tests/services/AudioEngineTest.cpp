// Sound never holds the game where files come over a network: music that has not come starts when
// it comes, unless something was asked since; an effect that has not come is skipped and brought.
#include "engine/services/AudioEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/services/RecordingAudioBackend.h"
#include "screens/HeldPrefetcher.h"
#include "support/TestSupport.h"

namespace {

using engine::AudioEngine;

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One file is in the search folder from the start; the other is missing there and its
        // request is held, so it comes only through arrive().
        testsupport::writeFile(dir_.file("here.mp3"), "sound");
        engine::FileUtils::getInstance().setSearchRoot(dir_.path().string());
        files_ = screentest::HeldPrefetcher::install();
        files_->held.insert("coming.mp3");
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        backend_ = backend.get();
        AudioEngine::getInstance().setBackend(std::move(backend));
    }

    void TearDown() override {
        // The engine and the prefetcher are global and outlive the test, so both are cleared
        // before the next one.
        AudioEngine::getInstance().setBackend(nullptr);
        engine::AssetPrefetcher::setInstance(nullptr);
    }

    // The file comes, as the host's download puts it in the folder and ends the request.
    void arrive() {
        // The file has to be in the folder before the request ends, because the end is what makes
        // waiting music start, and it is played from there.
        testsupport::writeFile(dir_.file("coming.mp3"), "sound");
        files_->end("coming.mp3", true);
    }

    std::vector<std::string> calls() {
        std::vector<std::string> out;
        // Taking empties the recorder, so each check sees just the calls since the one before. The
        // loop flag is left out of the text.
        for (const auto& call : backend_->take()) {
            out.push_back(call.op + (call.file.empty() ? "" : " " + call.file));
        }
        return out;
    }

    testsupport::TempDir dir_;
    screentest::HeldPrefetcher* files_ = nullptr;
    engine::RecordingAudioBackend* backend_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(AudioEngineTest, MusicThatHasNotComeStartsWhenItComes) {
    AudioEngine::getInstance().playBackgroundMusic("here.mp3", true);
    AudioEngine::getInstance().playBackgroundMusic("coming.mp3", true);
    // The stop is recorded when the new music is asked for, not when it arrives, so there is
    // silence in between.
    EXPECT_EQ(calls(), (Calls{"bgm here.mp3", "stopBgm"})) << "the old music does not play on";
    arrive();
    EXPECT_EQ(calls(), (Calls{"bgm coming.mp3"}));
}

TEST_F(AudioEngineTest, MusicThatComesLateGivesWayToWhatWasAskedSince) {
    const struct {
        const char* since;
        // The lambdas capture nothing, which lets them convert to a plain function pointer.
        void (*ask)();
        Calls after;
    } cases[] = {
        {"other music",
         [] { AudioEngine::getInstance().playBackgroundMusic("here.mp3", true); },
         {"bgm here.mp3"}},
        {"a stop", [] { AudioEngine::getInstance().stopBackgroundMusic(); }, {"stopBgm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since);
        AudioEngine::getInstance().playBackgroundMusic("coming.mp3", true);
        c.ask();
        // Drops what the requests themselves recorded, so the check after arrive() sees only what
        // the arrival sets off.
        calls();
        arrive();
        EXPECT_EQ(calls(), Calls{}) << "nothing starts when the late file comes";
        // Without this the next case would find the file in the folder and its music would not be
        // late.
        std::filesystem::remove(dir_.file("coming.mp3"));
    }
}

TEST_F(AudioEngineTest, AnEffectThatHasNotComeIsSkippedAndBroughtForTheNextTime) {
    // The answer is 0 when no sound was started.
    EXPECT_EQ(AudioEngine::getInstance().playEffect("coming.mp3"), 0u);
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(files_->open("coming.mp3"), 1) << "its file is on its way";
    arrive();
    EXPECT_EQ(calls(), Calls{}) << "an effect is never played late";
    // The same call now finds the file in the folder and plays it at once.
    AudioEngine::getInstance().playEffect("coming.mp3");
    EXPECT_EQ(calls(), (Calls{"sfx coming.mp3"}));
}

}  // namespace
