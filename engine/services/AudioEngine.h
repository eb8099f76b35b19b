#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/services/AudioBackend.h"

namespace engine {

// The game's one door to sound. Files are asset names; a missing one is logged once and the
// request still goes to the backend, which plays nothing for it.
//
// Sound never holds the game back where files come over a network (AssetPrefetcher): music whose
// file is not there yet starts once it comes, unless other music or a stop was asked for since;
// an effect whose file is not there yet is not played (late, it would answer nothing), and its
// file is brought for the next time.
class AudioEngine {
  public:
    static AudioEngine& getInstance();

    // Installs the backend; null installs the silent one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();

  private:
    AudioEngine();
    void checkFile(const std::string& file);
    void startMusic(const std::string& file, bool loop);

    std::unique_ptr<AudioBackend> backend_;
    std::set<std::string> reportedMissing_;
    // Counts the music requests and stops; music that comes late starts only if none came since.
    unsigned musicAsked_ = 0;
};

}  // namespace engine
