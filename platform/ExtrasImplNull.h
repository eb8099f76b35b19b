#pragma once

#include "platform/ExtrasImpl.h"

namespace game {

// For a desktop build with no host to ask: every request is ignored.
class ExtrasImplNull final : public ExtrasImpl {
  public:
    void loadAds(int kind) override;
    void showAds(int kind) override;
    void showShareContent() override;
    void openAppStore() override;
    void openPrivacyPolicy() override;
};

}  // namespace game
