#pragma once

#include <string>

#include "platform/ExtrasImpl.h"

namespace game {

// The Android activity whose static methods serve the game's requests.
inline constexpr const char* kHostActivityClass = "org/hiddenspots/game/AppActivity";

// Forwards each request to a static void method of the host activity over JNI. A host without
// the method (an older app build) or without a VM simply does not get the request.
class ExtrasImplAndroid final : public ExtrasImpl {
  public:
    explicit ExtrasImplAndroid(Extras* owner, std::string activityClass = kHostActivityClass);

    void loadAds(int kind) override;
    void showAds(int kind) override;
    void showShareContent() override;
    void openAppStore() override;
    void openPrivacyPolicy() override;

    Extras* owner() const { return owner_; }
    const std::string& activityClass() const { return activityClass_; }

  private:
    Extras* owner_;
    std::string activityClass_;
};

}  // namespace game
