/*
 * Serves the share, rate and privacy requests by joining the build's links with the clipboard, the
 * browser and on-screen notices. Sharing and rating finish within the call. The privacy page is
 * chosen on a background task, whose future stays in opening_ until a later request or the
 * destructor clears it.
 */
#include "platform/ExtrasImplDesktop.h"

#include <filesystem>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/services/DesktopShell.h"
#include "engine/services/Log.h"
#include "engine/services/NetworkProbe.h"
#include "widgets/Notice.h"

namespace game {

using engine::DesktopShell;

ExtrasImplDesktop::ExtrasImplDesktop(HostLinks links) : links_(std::move(links)) {}

// A future from std::async blocks in its destructor until its task ends, so destroying opening_
// does the waiting.
ExtrasImplDesktop::~ExtrasImplDesktop() = default;

void ExtrasImplDesktop::loadAds(int) {}

void ExtrasImplDesktop::showAds(int) {}

void ExtrasImplDesktop::showShareContent() {
    if (DesktopShell::setClipboardText(links_.shareMessage())) {
        Notice::show(kCopiedNotice);
    } else {
        Notice::show("Share this link: " + links_.gamePage);
    }
}

void ExtrasImplDesktop::openAppStore() {
    const std::string page = links_.ratePage();
    if (!DesktopShell::openUrl(page)) {
        Notice::show("No browser opened " + page);
    }
}

void ExtrasImplDesktop::openPrivacyPolicy() {
    const std::string online = links_.privacyAddress();
    const auto local = engine::FileUtils::getInstance().fullPathForFilename(kPrivacyFile);
    if (!local) {
        engine::Log::warning(
            "'%s' is not among the game's files: the privacy policy opens "
            "only online",
            kPrivacyFile);
        DesktopShell::openUrl(online);
        return;
    }
    // With an error code a failed lookup does not throw; the path is then used as found.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(*local, error);
    const std::string offline = DesktopShell::fileUrl(error ? *local : path.string());
    // The zero wait only polls. Erasing an unfinished future would block the game here.
    std::erase_if(opening_, [](const std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // Finding out whether the site answers may take a while; the game goes on meanwhile.
    opening_.push_back(std::async(std::launch::async, [online, offline] {
        // Both addresses are captured by copy, so the task reads no member from its own thread.
        DesktopShell::openUrl(engine::NetworkProbe::canConnect(online, kReachTimeout) ? online
                                                                                      : offline);
    }));
}

}  // namespace game
