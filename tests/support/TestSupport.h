#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace engine {
class Node;
}

namespace testsupport {

// A fresh folder under the system temp dir, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Collects log lines while alive.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;

  private:
    std::vector<std::string> lines_;
    engine::Log::Sink previous_;
};

void writeFile(const std::string& path, const std::string& content);
// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
// `s` as one word of a POSIX shell command line, whatever it holds.
std::string shellQuoted(const std::string& s);
// Whether the shell finds that command.
bool hasCommand(const std::string& command);
// "ASAN_OPTIONS=…" for a command line that runs the game in a window: the X, D-Bus and GL
// libraries a window brings in keep a few allocations to the end, so leaks are not checked
// there (leaks in the engine's own code show in the headless runs and unit tests).
std::string windowSanitizerEnv();

// The first node of that name below root in a live tree, depth first, or null.
engine::Node* findChild(const engine::Node* root, const std::string& name);

}  // namespace testsupport
