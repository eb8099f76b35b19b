#pragma once

#include <string>

namespace engine {

// What plays sound: SDL_mixer on desktop, a recorder in headless runs, nothing at all otherwise.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    // Stops the music; with releaseData false its decoded data stays loaded for a quick restart.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopAllEffects() = 0;
};

class NullAudioBackend : public AudioBackend {
  public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic(bool) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopAllEffects() override {}
};

}  // namespace engine
