#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tools {

// The monkey's events as a script for the ordinary runner, written as they run: the line of an
// event goes to disk before the event runs, so a crash leaves the script that leads to it.
class ScriptWriter {
  public:
    ScriptWriter() = default;
    ~ScriptWriter();
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    bool open(const std::string& path);
    void comment(const std::string& text);
    void line(const std::string& text);
    // Puts a dump before and after the last line, with the problem as a comment between, so
    // that a replay prints the state on both sides of the event that broke the rule.
    void markLast(const std::vector<std::string>& problems);
    void close();

  private:
    std::FILE* file_ = nullptr;
    long lastLine_ = -1;
    std::string last_;
};

}  // namespace tools
