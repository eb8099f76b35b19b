/*
 * Sends each audio call first to a record and then, if there is one, to the real sound backend, so
 * the record is the same with or without sound.
 */
#include "engine/hosts/web/WebAudioBackend.h"

namespace engine {

WebAudioBackend::WebAudioBackend(std::unique_ptr<AudioBackend> sound, std::function<double()> clock)
    : sound_(std::move(sound)), record_(std::move(clock)) {}

// Runs before each new call is recorded: with 512 calls kept, the next one drops them all and
// starts the record afresh.
void WebAudioBackend::trimRecord() {
    if (record_.calls().size() >= kMaxKeptCalls) {
        record_.take();
    }
}

void WebAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    trimRecord();
    record_.playBackgroundMusic(file, loop);
    if (sound_) {
        sound_->playBackgroundMusic(file, loop);
    }
}

void WebAudioBackend::stopBackgroundMusic(bool releaseData) {
    trimRecord();
    record_.stopBackgroundMusic(releaseData);
    if (sound_) {
        sound_->stopBackgroundMusic(releaseData);
    }
}

unsigned WebAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
    trimRecord();
    record_.playEffect(file, loop, pitch, pan, gain);
    // The id returned is the sound backend's, or 0 when there is none; the record's own result is
    // not used.
    return sound_ ? sound_->playEffect(file, loop, pitch, pan, gain) : 0;
}

void WebAudioBackend::stopAllEffects() {
    trimRecord();
    record_.stopAllEffects();
    if (sound_) {
        sound_->stopAllEffects();
    }
}

}  // namespace engine
