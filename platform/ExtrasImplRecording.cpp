/*
 * Writes each request to the shared HostRequestLog instead of carrying it out, under the same
 * method names the Android implementation calls.
 */
#include "platform/ExtrasImplRecording.h"

#include "engine/services/HostRequestLog.h"

namespace game {

using engine::HostRequestLog;

void ExtrasImplRecording::loadAds(int kind) {
    HostRequestLog::getInstance().record("loadAd", kind);
}

void ExtrasImplRecording::showAds(int kind) {
    HostRequestLog::getInstance().record("showAd", kind);
}

void ExtrasImplRecording::showShareContent() {
    // No value marks a request without an argument, distinct from a kind of 0.
    HostRequestLog::getInstance().record("showShareContent", std::nullopt);
}

void ExtrasImplRecording::openAppStore() {
    HostRequestLog::getInstance().record("openAppStore", std::nullopt);
}

void ExtrasImplRecording::openPrivacyPolicy() {
    HostRequestLog::getInstance().record("openPrivacyPolicy", std::nullopt);
}

}  // namespace game
