#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace assetgen {

// A random stream named after what it draws, so that one asset's look never depends on the
// order in which others were made.
class Rng {
  public:
    Rng(uint32_t seed, std::string_view stream) : engine_(mix(seed, stream)) {}

    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    std::mt19937& engine() { return engine_; }

  private:
    static uint32_t mix(uint32_t seed, std::string_view stream) {
        uint32_t h = 2166136261u ^ seed;
        for (const char c : stream) {
            h = (h ^ uint8_t(c)) * 16777619u;
        }
        return h;
    }

    std::mt19937 engine_;
};

}  // namespace assetgen
