#pragma once

#include <memory>

namespace game {

class Extras;

// What the host platform does for Extras: advertisements, the share sheet, the store page and
// the privacy policy.
class ExtrasImpl {
  public:
    virtual void loadAds(int kind) = 0;
    virtual void showAds(int kind) = 0;
    virtual void showShareContent() = 0;
    virtual void openAppStore() = 0;
    virtual void openPrivacyPolicy() = 0;
    virtual ~ExtrasImpl() = default;
};

// The implementation that fits the running program (see ExtrasFactory.cpp).
std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner);

}  // namespace game
