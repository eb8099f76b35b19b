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

// The first node of that name below root in a live tree, depth first, or null.
engine::Node* findChild(const engine::Node* root, const std::string& name);

}  // namespace testsupport
