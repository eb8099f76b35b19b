/*
 * Turns asset names into paths under one search root and reads the files whole, as bytes, text or
 * property lists. A name is judged by its text first, then looked up on disk, and only then
 * opened. Failure at any of these stages comes back as an empty optional, or as an empty map from
 * getValueMapFromFile.
 */
#include "engine/assets/FileUtils.h"

#include <fstream>
#include <system_error>

#include "engine/assets/PlistReader.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

template <typename Container>
std::optional<Container> readWhole(const std::string& path, const std::string& name) {
    // Opening at the end lets tellg give the size. An empty file has size 0 and still succeeds
    // with empty content; only -1 or a short read fails.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    Container content(size > 0 ? static_cast<size_t>(size) : 0, 0);
    in.seekg(0);
    if (size < 0 || !in.read(reinterpret_cast<char*>(content.data()), size)) {
        Log::warning("cannot read asset '%s'", name.c_str());
        return std::nullopt;
    }
    return content;
}

}  // namespace

const char* FileUtils::refusalReason(const std::string& name) {
    if (name.empty()) {
        return "empty name";
    }
    if (name.find('\0') != std::string::npos) {
        return "NUL character";
    }
    // Windows separators would let "..\\x" through the component check below.
    if (name.find('\\') != std::string::npos) {
        return "backslash";
    }
    if (name.front() == '/') {
        return "absolute path";
    }
    size_t start = 0;
    // Compares whole components, so "a/.." is refused while "a..b" passes. The last component sets
    // start to size + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return "'..' component";
        }
        start = end + 1;
    }
    return nullptr;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchRoot(const std::string& dir) {
    root_ = dir.empty() ? "." : dir;
}

std::string FileUtils::getSearchRoot() const {
    return root_.string();
}

std::optional<std::string> FileUtils::fullPathForFilename(const std::string& name) const {
    // Must come before the join below: joining an absolute name with operator/ would discard
    // root_.
    if (const char* reason = refusalReason(name)) {
        Log::warning("refused asset name '%s': %s", name.c_str(), reason);
        return std::nullopt;
    }
    const std::filesystem::path full = root_ / name;
    std::error_code ec;
    // The missingFile_ hook is asked only when the file is not there; even if it returns true, the
    // second look at the disk decides.
    if (!std::filesystem::is_regular_file(full, ec) &&
        !(missingFile_ && missingFile_(name) && std::filesystem::is_regular_file(full, ec))) {
        return std::nullopt;
    }
    return full.string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return fullPathForFilename(name).has_value();
}

// Unlike isFileExist, this neither calls missingFile_ nor logs a refused name.
bool FileUtils::isFileAtHand(const std::string& name) const {
    std::error_code ec;
    return !refusalReason(name) && std::filesystem::is_regular_file(root_ / name, ec);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    const auto path = fullPathForFilename(name);
    return path ? readWhole<std::vector<uint8_t>>(*path, name) : std::nullopt;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    const auto path = fullPathForFilename(name);
    return path ? readWhole<std::string>(*path, name) : std::nullopt;
}

std::optional<Value> FileUtils::readPlist(const std::string& name) const {
    const auto text = getStringFromFile(name);
    if (!text) {
        Log::warning("missing property list '%s'", name.c_str());
        return std::nullopt;
    }
    PlistResult result = PlistReader::parse(*text, name);
    if (!result.ok) {
        Log::warning("%s", result.error.c_str());
        return std::nullopt;
    }
    // The move is needed because root is a member of result, which a plain return would copy.
    return std::move(result.root);
}

// An empty result may also be a valid empty dictionary; only the log tells it from a failure.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::optional<Value> root = readPlist(name);
    if (!root) {
        return {};
    }
    if (root->type() != Value::Type::Map) {
        Log::warning("property list '%s' is not a dictionary", name.c_str());
        return {};
    }
    return root->asMap();
}

}  // namespace engine
