/*
 * Passes sound requests from one shared engine to a replaceable backend, after checking them.
 * Playing music or an effect first logs a missing file, yet the request still goes to the backend;
 * effect settings are also brought into range before they are passed on.
 */
#include "engine/services/AudioEngine.h"

#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null selects the silent backend, so backend_ is never null and the other methods can call it
    // unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioEngine::checkFile(const std::string& file) {
    // Looking in the set first means a missing file is logged once and not searched for again.
    if (reportedMissing_.count(file) || FileUtils::getInstance().isFileExist(file)) {
        return;
    }
    reportedMissing_.insert(file);
    Log::warning("missing sound '%s'", file.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    checkFile(file);
    backend_->playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend_->stopBackgroundMusic(releaseData);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    checkFile(file);
    // NaN compares false with everything, so pitch <= 0 alone would let it through.
    if (!std::isfinite(pitch) || pitch <= 0) {
        Log::warning("effect '%s': pitch %g replaced by 1", file.c_str(), double(pitch));
        pitch = 1;
    }
    // Pan runs from -1 (left) to 1 (right), gain from 0 to 1.
    pan = std::isfinite(pan) ? std::fmax(-1.0f, std::fmin(1.0f, pan)) : 0.0f;
    // 1.7 becomes 1, -0.2 becomes 0, and NaN or an infinity becomes full gain.
    gain = std::isfinite(gain) ? std::fmax(0.0f, std::fmin(1.0f, gain)) : 1.0f;
    return backend_->playEffect(file, loop, pitch, pan, gain);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

}  // namespace engine
