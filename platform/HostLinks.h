#pragma once

#include <string>

namespace game {

// Where the game points its players outside itself: what the share button sends, the store page
// the rate buttons open and the privacy policy. The build sets them (cmake/HostLinks.cmake), the
// same for every host.
struct HostLinks {
    std::string shareText;
    // The game's own page: an http or https address.
    std::string gamePage;
    // Empty when the game has no store page.
    std::string storePage;
    // An address, or a path beside the game's page. The web page resolves a path against
    // itself, so the copy its site ships opens, offline too.
    std::string privacyPage;

    // The links this build was made with.
    static const HostLinks& build();

    // What a share sends: the text, then the game's page.
    std::string shareMessage() const;
    // The store page, or the game's own page where there is none.
    std::string ratePage() const;
    // The privacy policy's address on the game's site.
    std::string privacyAddress() const;

    // `reference` as an address seen from the page `base`: an address with a scheme stays as it
    // is, "/path" keeps base's scheme and host, and any other path replaces base's last segment.
    static std::string resolve(const std::string& base, const std::string& reference);
};

}  // namespace game
