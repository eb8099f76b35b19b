#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Mono PCM to a constant-bit-rate MP3 through LAME. The first frame is LAME's "Info" tag, which
// records the encoder delay and the padding, so gapless decoders (mpg123, used by SDL_mixer)
// give back exactly the samples encoded: a loop stays seamless at its loop point.
class Mp3Encoder {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBitRate = 128;

    // Samples in -1..1. False, after a message naming the path, when encoding or writing fails.
    static bool write(const std::string& path, const std::vector<float>& samples);
};

}  // namespace assetgen
