/*
 * Writes lines through one C file handle and flushes after them; `lastLine_` remembers the offset
 * of the newest line so that markLast can go back and rewrite it. While no file is open, the
 * writing calls do nothing.
 */
#include "tools/monkey/ScriptWriter.h"

namespace tools {

ScriptWriter::~ScriptWriter() {
    close();
}

bool ScriptWriter::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void ScriptWriter::comment(const std::string& text) {
    if (file_) {
        std::fprintf(file_, "# %s\n", text.c_str());
        std::fflush(file_);
    }
}

void ScriptWriter::line(const std::string& text) {
    if (!file_) {
        return;
    }
    lastLine_ = std::ftell(file_);
    last_ = text;
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
}

void ScriptWriter::markLast(const std::vector<std::string>& problems) {
    if (!file_ || lastLine_ < 0) {
        return;
    }
    // The new text repeats the line with more around it, so it covers the old bytes fully.
    std::fseek(file_, lastLine_, SEEK_SET);
    std::fprintf(file_, "dump\n");
    for (const std::string& p : problems) {
        std::fprintf(file_, "# %s\n", p.c_str());
    }
    std::fprintf(file_, "%s\ndump\n", last_.c_str());
    std::fflush(file_);
    // A second call does nothing until line() runs again.
    lastLine_ = -1;
}

void ScriptWriter::close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace tools
