/*
 * Accepts the requests and does nothing, so callers need no special case.
 */
#include "platform/ExtrasImplNull.h"

namespace game {

void ExtrasImplNull::loadAds(int) {}

void ExtrasImplNull::showAds(int) {}

void ExtrasImplNull::showShareContent() {}

void ExtrasImplNull::openAppStore() {}

void ExtrasImplNull::openPrivacyPolicy() {}

}  // namespace game
