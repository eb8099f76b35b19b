/*
 * Routes sound requests to a replaceable backend once their file is at hand. Music and effects
 * both pass through checkFile but part ways while a file is still being fetched: music leaves a
 * callback that compares its request number with musicAsked_, an effect gives up with 0. backend_
 * holds the silent backend whenever no other is installed, so calls go through it without a null
 * check.
 */
#include "engine/services/AudioEngine.h"

#include <cmath>

#include "engine/assets/AssetPrefetcher.h"
#include "engine/assets/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

// Only warns; the caller goes on either way.
void AudioEngine::checkFile(const std::string& file) {
    if (reportedMissing_.count(file) || FileUtils::getInstance().isFileExist(file)) {
        return;
    }
    reportedMissing_.insert(file);
    Log::warning("missing sound '%s'", file.c_str());
}

void AudioEngine::startMusic(const std::string& file, bool loop) {
    checkFile(file);
    backend_->playBackgroundMusic(file, loop);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // If one track is asked for as request 1 and another as request 2, the first one's late
    // callback finds musicAsked_ at 2 and starts nothing.
    const unsigned asked = ++musicAsked_;
    if (FileUtils::getInstance().isFileAtHand(file)) {
        startMusic(file, loop);
        return;
    }
    const auto request = AssetPrefetcher::getInstance().prefetch(
        {"", {file}}, AssetPrefetcher::Wait::AsLongAsItTakes, [this, asked, file, loop](bool) {
            if (asked == musicAsked_) {
                startMusic(file, loop);
            }
        });
    // The stop goes straight to the backend, because this class's own stopBackgroundMusic would
    // raise musicAsked_ and cancel the request just made.
    if (request != 0) {
        // Until the new music comes, the old does not play on under the new screen.
        backend_->stopBackgroundMusic(false);
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    ++musicAsked_;
    backend_->stopBackgroundMusic(releaseData);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    if (!FileUtils::getInstance().isFileAtHand(file) &&
        AssetPrefetcher::getInstance().prefetch(
            {"", {file}}, AssetPrefetcher::Wait::AsLongAsItTakes, nullptr) != 0) {
        Log::debug("effect '%s' not played: its file has not come yet", file.c_str());
        return 0;
    }
    checkFile(file);
    if (!std::isfinite(pitch) || pitch <= 0) {
        Log::warning("effect '%s': pitch %g replaced by 1", file.c_str(), double(pitch));
        pitch = 1;
    }
    // Pan runs from -1 (left) to 1 (right), gain from 0 to 1.
    pan = std::isfinite(pan) ? std::fmax(-1.0f, std::fmin(1.0f, pan)) : 0.0f;
    // A gain of 1.7 becomes 1; NaN or infinity also gives 1.
    gain = std::isfinite(gain) ? std::fmax(0.0f, std::fmin(1.0f, gain)) : 1.0f;
    return backend_->playEffect(file, loop, pitch, pan, gain);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

}  // namespace engine
