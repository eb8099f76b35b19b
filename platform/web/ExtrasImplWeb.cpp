#include "platform/web/ExtrasImplWeb.h"

#include <emscripten.h>

#include <utility>

#include <nlohmann/json.hpp>

// A service that throws is the page's fault, not the game's: it is reported and play goes on.
EM_JS(void, hs_host_request, (const char* name, const char* detail), {
    const request = UTF8ToString(name);
    const services = window.hsHostServices;
    if (!services || typeof services[request] != "function") {
        return;
    }
    try {
        services[request](JSON.parse(UTF8ToString(detail)));
    } catch (error) {
        console.warn("host services: " + request + " failed: " + error);
    }
});

namespace game {
namespace {

void request(const char* name, const nlohmann::json& detail) {
    hs_host_request(name, detail.dump().c_str());
}

}  // namespace

ExtrasImplWeb::ExtrasImplWeb(HostLinks links) : links_(std::move(links)) {}

void ExtrasImplWeb::loadAds(int kind) {
    request("loadAd", {{"kind", kind}});
}

void ExtrasImplWeb::showAds(int kind) {
    request("showAd", {{"kind", kind}});
}

void ExtrasImplWeb::showShareContent() {
    request("share", {{"text", links_.shareText}, {"url", links_.gamePage}});
}

void ExtrasImplWeb::openAppStore() {
    request("openStore", {{"url", links_.ratePage()}});
}

void ExtrasImplWeb::openPrivacyPolicy() {
    // A path resolves against the page, so the copy its own site ships opens, offline too.
    request("openPrivacyPolicy", {{"url", links_.privacyPage}});
}

}  // namespace game
