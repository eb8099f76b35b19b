#pragma once

#include <string>

#include "platform/ExtrasImpl.h"
#include "platform/HostLinks.h"

namespace game {

// For the browser page, which is its own host: each request goes to the page's
// hsHostServices (web/host-services.js, or what a portal puts in its place) with the host links
// it needs, at once, so that a request made by a tap runs inside the browser's event of that
// tap. A page without the service ignores the request.
class ExtrasImplWeb final : public ExtrasImpl {
  public:
    explicit ExtrasImplWeb(HostLinks links = HostLinks::build());

    void loadAds(int kind) override;
    void showAds(int kind) override;
    void showShareContent() override;
    void openAppStore() override;
    void openPrivacyPolicy() override;

  private:
    HostLinks links_;
};

}  // namespace game
