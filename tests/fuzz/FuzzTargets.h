#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Log.h"

// The fuzz targets. Each entry takes one input, runs the real reader on it and checks what must
// hold for any input; a broken property throws Finding. libFuzzer builds call an entry from
// LLVMFuzzerTestOneInput (and abort on a Finding); the regression test feeds it the kept inputs.
namespace fuzz {

struct Finding : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void check(bool ok, const std::string& what) {
    if (!ok) {
        throw Finding(what);
    }
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The log lines written while alive, kept off standard error.
class LogLines {
  public:
    LogLines()
        : previous_(engine::Log::setSink(
              [this](engine::LogLevel, std::string_view, std::string_view message) {
                  lines_.emplace_back(message);
              })) {}
    ~LogLines() { engine::Log::setSink(std::move(previous_)); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const {
        for (const std::string& line : lines_) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Every line names `name`.
    void checkAllName(std::string_view name) const {
        for (const std::string& line : lines_) {
            check(line.find(name) != std::string::npos, "log line without the file: " + line);
        }
    }

  private:
    std::vector<std::string> lines_;
    engine::Log::Sink previous_;
};

int plistReader(const uint8_t* data, size_t size);
int spriteFrameAtlas(const uint8_t* data, size_t size);
int particleEmitter(const uint8_t* data, size_t size);
int levelPoints(const uint8_t* data, size_t size);
int storeValue(const uint8_t* data, size_t size);
int scriptCommand(const uint8_t* data, size_t size);

}  // namespace fuzz
