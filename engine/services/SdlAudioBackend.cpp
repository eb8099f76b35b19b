/*
 * Plays music and effects through SDL_mixer, which has one music stream and a fixed set of effect
 * channels. Opening starts SDL audio, then the mixer, and only then makes the object, whose
 * destructor undoes both. A play request finds its file in a cache or resolves and loads it, then
 * starts it. Failed loads are not cached, so the next request for that file tries again.
 */
#include "engine/services/SdlAudioBackend.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/assets/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

constexpr int kEffectChannels = 16;

// Lowers one side as the sound moves to the other, leaving the near side full. A pan of 0.5 gives
// 127 on the left (255 * 0.5, cut to a whole number) and, from panLevel(-0.5) clamped to 1, 255 on
// the right.
uint8_t panLevel(float towardOtherSide) {
    return uint8_t(255.0f * std::clamp(1.0f - towardOtherSide, 0.0f, 1.0f));
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    static bool reported = false;
    auto fail = [](const char* what) -> std::unique_ptr<SdlAudioBackend> {
        if (!reported) {
            reported = true;
            Log::info("no sound: %s (%s)", what, SDL_GetError());
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail("the audio system did not start");
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Takes back the start-up steps already done, so a failed open leaves no audio subsystem
        // held.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no audio device could be opened");
    }
    Mix_AllocateChannels(kEffectChannels);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

// Playback stops first, then the loaded sounds are freed while the mixer is still open, and the
// device and the subsystem close last.
SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, music] : music_) {
        Mix_FreeMusic(music);
    }
    for (auto& [file, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::reportUnreadable(const std::string& file, const char* what) {
    // insert reports true only for a new name, so a file that fails on each request is logged
    // once.
    if (unreadable_.insert(file).second) {
        Log::warning("cannot play %s '%s': %s", what, file.c_str(), Mix_GetError());
    }
}

Mix_Music* SdlAudioBackend::music(const std::string& file) {
    if (const auto it = music_.find(file); it != music_.end()) {
        return it->second;
    }
    const auto path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path) {
        return nullptr;
    }
    Mix_Music* loaded = Mix_LoadMUS(path->c_str());
    if (!loaded) {
        reportUnreadable(file, "music");
        return nullptr;
    }
    music_[file] = loaded;
    return loaded;
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file) {
    if (const auto it = chunks_.find(file); it != chunks_.end()) {
        return it->second;
    }
    const auto path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path) {
        return nullptr;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(path->c_str());
    if (!loaded) {
        reportUnreadable(file, "effect");
        return nullptr;
    }
    chunks_[file] = loaded;
    return loaded;
}

void SdlAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    // Without a playable file the current music stops too, so the last scene's piece does not run
    // on under the new one.
    Mix_Music* m = music(file);
    if (!m) {
        Mix_HaltMusic();
        return;
    }
    // SDL_mixer counts plays, not repeats: 1 plays once, -1 forever.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        Log::warning("cannot play music '%s': %s", file.c_str(), Mix_GetError());
    }
}

void SdlAudioBackend::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData) {
        for (auto& [file, music] : music_) {
            Mix_FreeMusic(music);
        }
        music_.clear();
    }
}

unsigned SdlAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
    Mix_Chunk* c = chunk(file);
    if (!c) {
        return 0;
    }
    if (pitch != 1.0f) {
        Log::debug("effect '%s': pitch %g is played at 1", file.c_str(), double(pitch));
    }
    // Volume and panning go on the free channel before it starts, so no sample plays with the
    // settings its last effect left behind.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        Log::debug("effect '%s' not played: every channel is busy", file.c_str());
        return 0;
    }
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, a gain of 0.3 gives 38.4 and
    // so 38.
    Mix_Volume(channel, int(gain * float(MIX_MAX_VOLUME) + 0.5f));
    Mix_SetPanning(channel, panLevel(pan), panLevel(-pan));
    // Here the mixer counts repeats, unlike for music: 0 plays once, -1 forever.
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        Log::debug("effect '%s' not played: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    // Channels count from 0, so the shift keeps channel 0 apart from the 0 that means nothing
    // plays.
    return unsigned(channel) + 1;
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

}  // namespace engine
