#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include <SDL2/SDL_mixer.h>

#include "engine/services/AudioBackend.h"

namespace engine {

// Sound through SDL_mixer. Music and effects stay loaded per file once played, so a replay
// reads nothing from disk. Pitch is not shifted: the game plays everything at pitch 1.
class SdlAudioBackend : public AudioBackend {
  public:
    // Null, logged once, when no audio device can be opened; the game then runs silently.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    // With releaseData, every loaded piece of music is freed.
    void stopBackgroundMusic(bool releaseData) override;
    // Returns the mixer channel plus one, or 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopAllEffects() override;

  private:
    SdlAudioBackend() = default;
    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    // Missing files are the audio engine's to report; this names files the mixer cannot decode.
    void reportUnreadable(const std::string& file, const char* what);

    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> unreadable_;
};

}  // namespace engine
