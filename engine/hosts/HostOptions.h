#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Size.h"

namespace engine {

// Command-line options shared by the desktop and the headless host.
struct HostOptions {
    bool headless = false;
    bool fullscreen = false;
    std::string assetDir;
    std::string storePath;  // empty: the host's default
    // The application's own folder in the user's data folder, where the desktop host keeps its
    // store by default.
    std::string dataFolder;
    Size frameSize{1024, 768};
    std::optional<uint32_t> seed;
    std::string scriptPath;  // "-" for standard input
    // Desktop only: write the window's pixels to capturePath once the game clock reaches
    // captureAt seconds, then quit; or just quit at quitAfter seconds.
    std::optional<double> captureAt;
    std::string capturePath;
    std::optional<double> quitAfter;

    // Parses argv; on failure returns the message to show and leaves out untouched.
    static std::optional<std::string> parse(const std::vector<std::string>& args, HostOptions& out);
    static const char* usage();
};

}  // namespace engine
