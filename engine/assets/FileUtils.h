#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Value.h"

namespace engine {

// Finds assets by name under one root folder. Names are relative paths inside the root
// ("levels/a.plist"); any name that could reach outside it is refused, so a level file cannot make
// the game read arbitrary files.
class FileUtils {
  public:
    static FileUtils& getInstance();

    void setSearchRoot(const std::string& dir);
    std::string getSearchRoot() const;

    // Asked for a name that passes the checks but is not under the root; returns whether the
    // file is there now. A host whose assets arrive on demand (the web page) installs one.
    using MissingFileHandler = std::function<bool(const std::string& name)>;
    void setMissingFileHandler(MissingFileHandler handler) { missingFile_ = std::move(handler); }

    // Why a name may not be used, or nullptr when it is a plain path inside the root. Lets a
    // caller that reads the name from a file report the refusal with that file.
    static const char* refusalReason(const std::string& name);
    // nullopt for a refused name (logged here) or a missing file (not logged: callers say what
    // was missing).
    std::optional<std::string> fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whether the file is in the folder now; unlike isFileExist it never waits for a host to
    // bring it (the missing-file handler), and logs nothing.
    bool isFileAtHand(const std::string& name) const;

    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // An empty map, after a warning, when the file is missing, malformed or not a dictionary.
    ValueMap getValueMapFromFile(const std::string& name) const;
    // nullopt, after a warning, when the file is missing or malformed.
    std::optional<Value> readPlist(const std::string& name) const;

  private:
    FileUtils() = default;

    std::filesystem::path root_ = ".";
    MissingFileHandler missingFile_;
};

}  // namespace engine
