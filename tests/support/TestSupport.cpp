/*
 * Gives tests scratch folders, captured log lines, file and shell helpers, and a search of the
 * node tree. The two classes undo their effect when destroyed: one deletes its folder, the other
 * puts the earlier log sink back.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Node.h"

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    do {
        path_ = base / ("hs-test-" + std::to_string(rd()));
    } while (std::filesystem::exists(path_));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    previous_ = engine::Log::setSink(
        [this](engine::LogLevel, std::string_view tag, std::string_view message) {
            lines_.push_back(std::string(tag) + ": " + std::string(message));
        });
}

LogCapture::~LogCapture() {
    engine::Log::setSink(std::move(previous_));
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        // A quote ends the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

bool hasCommand(const std::string& command) {
    return std::system(("command -v " + shellQuoted(command) + " > /dev/null 2>&1").c_str()) == 0;
}

std::string windowSanitizerEnv() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The sanitizer lets a later option override an earlier one, so the caller's options stay but
    // leak checking is off.
    return "ASAN_OPTIONS=" + shellQuoted(std::string(asan ? asan : "") + ":detect_leaks=0");
}

engine::Node* findChild(const engine::Node* root, const std::string& name) {
    for (engine::Node* c : root->getChildren()) {
        if (c->getName() == name) {
            return c;
        }
        // Searches this child's whole subtree before its next sibling; root itself is not
        // compared.
        if (engine::Node* found = findChild(c, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace testsupport
