#pragma once

#include <chrono>
#include <future>
#include <vector>

#include "platform/ExtrasImpl.h"
#include "platform/HostLinks.h"

namespace game {

// For the desktop window, which is its own host: the rate buttons and the privacy policy open
// the player's browser, and share puts the text and the game's page on the clipboard and says
// so. The desktop shows no advertisements.
class ExtrasImplDesktop final : public ExtrasImpl {
  public:
    // The privacy page's copy among the game's files, opened when its site cannot be reached.
    static constexpr const char* kPrivacyFile = "privacy.html";
    static constexpr std::chrono::milliseconds kReachTimeout{1500};
    static constexpr const char* kCopiedNotice = "Link copied to the clipboard";

    explicit ExtrasImplDesktop(HostLinks links = HostLinks::build());
    // Waits for the privacy page's opening, which checks the network first.
    ~ExtrasImplDesktop() override;
    ExtrasImplDesktop(const ExtrasImplDesktop&) = delete;
    ExtrasImplDesktop& operator=(const ExtrasImplDesktop&) = delete;

    void loadAds(int kind) override;
    void showAds(int kind) override;
    void showShareContent() override;
    void openAppStore() override;
    void openPrivacyPolicy() override;

  private:
    HostLinks links_;
    std::vector<std::future<void>> opening_;
};

}  // namespace game
