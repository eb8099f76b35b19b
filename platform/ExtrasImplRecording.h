#pragma once

#include "platform/ExtrasImpl.h"

namespace game {

// For headless runs: each request goes to engine::HostRequestLog under the name of the host
// activity's Java method, so a run reports exactly what a device would have been asked.
class ExtrasImplRecording final : public ExtrasImpl {
  public:
    void loadAds(int kind) override;
    void showAds(int kind) override;
    void showShareContent() override;
    void openAppStore() override;
    void openPrivacyPolicy() override;
};

}  // namespace game
