#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"
#include "engine/services/RecordingAudioBackend.h"

namespace engine {

// Plays through the backend it wraps (SDL_mixer over Web Audio) and keeps a record of the calls
// for the page's state dump, as the headless runner reports them.
class WebAudioBackend : public AudioBackend {
  public:
    // Beyond this many calls not taken, the record starts again: nobody is reading it.
    static constexpr size_t kMaxKeptCalls = 512;

    // A null sound backend plays nothing but still records.
    WebAudioBackend(std::unique_ptr<AudioBackend> sound, std::function<double()> clock);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopAllEffects() override;

    // The calls since the last take, in order.
    std::vector<RecordingAudioBackend::Call> take() { return record_.take(); }
    bool playsSound() const { return sound_ != nullptr; }

  private:
    void trimRecord();

    std::unique_ptr<AudioBackend> sound_;
    RecordingAudioBackend record_;
};

}  // namespace engine
