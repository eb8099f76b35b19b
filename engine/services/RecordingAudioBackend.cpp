/*
 * Keeps a timestamped list of the sound requests it receives and plays nothing. Tests read the
 * list in place or empty it with take; without a clock the times are 0.
 */
#include "engine/services/RecordingAudioBackend.h"

namespace engine {

RecordingAudioBackend::RecordingAudioBackend(std::function<double()> clock)
    : clock_(std::move(clock)) {}

void RecordingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    calls_.push_back({"bgm", file, loop, now()});
}

void RecordingAudioBackend::stopBackgroundMusic(bool) {
    calls_.push_back({"stopBgm", "", false, now()});
}

// Ids count up from 1; pitch, pan and gain are not recorded.
unsigned RecordingAudioBackend::playEffect(const std::string& file, bool loop, float, float,
                                           float) {
    calls_.push_back({"sfx", file, loop, now()});
    return nextEffectId_++;
}

void RecordingAudioBackend::stopAllEffects() {
    calls_.push_back({"stopSfx", "", false, now()});
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::take() {
    std::vector<Call> out = std::move(calls_);
    // A moved-from vector has no promised content, so it is cleared explicitly.
    calls_.clear();
    return out;
}

}  // namespace engine
