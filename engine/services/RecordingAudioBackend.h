#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/AudioBackend.h"

namespace engine {

// Records what the game asks of the sound system, for headless runs and tests.
class RecordingAudioBackend : public AudioBackend {
  public:
    struct Call {
        std::string op;  // "bgm", "stopBgm", "sfx", "stopSfx"
        std::string file;
        bool loop = false;
        double t = 0;
    };

    explicit RecordingAudioBackend(std::function<double()> clock = {});

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopAllEffects() override;

    // The calls since the last take, in order.
    std::vector<Call> take();
    const std::vector<Call>& calls() const { return calls_; }

  private:
    double now() const { return clock_ ? clock_() : 0.0; }

    std::function<double()> clock_;
    std::vector<Call> calls_;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
