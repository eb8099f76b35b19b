#pragma once

#include <string>

namespace engine {

// What a desktop offers an application beyond its window: the system's web browser and the
// clipboard. Available while the desktop host runs the application; the headless runner and
// the tests have neither.
class DesktopShell {
  public:
    static bool isAvailable();
    // Set by the desktop host around its run.
    static void setAvailable(bool available);

    // Hands the address to the system, which opens it in the player's browser; false, logged,
    // when the system has no way to. Safe on any thread.
    static bool openUrl(const std::string& url);
    // Puts the text on the system's clipboard; false, logged, when it cannot.
    static bool setClipboardText(const std::string& text);

    // The file:// address of an absolute local path, every byte that an address cannot hold as
    // it is percent-encoded.
    static std::string fileUrl(const std::string& path);
};

}  // namespace engine
