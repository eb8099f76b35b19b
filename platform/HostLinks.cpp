/*
 * Derives the addresses the game hands out from the configured links, falling back to the game's
 * page where a text or store page is empty. The privacy address goes through resolve, which tests
 * the reference from its most complete form to its least and borrows from the base only what is
 * lacking.
 */
#include "platform/HostLinks.h"

#include <cctype>

namespace game {
namespace {

// The length of `text`'s scheme and its colon ("https:" is 6), or 0 when it has none.
size_t schemeLength(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return 0;
    }
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') {
            return i + 1;
        }
        // A slash before any colon ends the scan, so "a/b:c" counts as a path without a scheme.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return 0;
        }
    }
    return 0;
}

}  // namespace

std::string HostLinks::shareMessage() const {
    if (shareText.empty()) {
        return gamePage;
    }
    std::string message = shareText;
    message.append(" ").append(gamePage);
    return message;
}

std::string HostLinks::ratePage() const {
    return storePage.empty() ? gamePage : storePage;
}

std::string HostLinks::privacyAddress() const {
    return resolve(gamePage, privacyPage);
}

std::string HostLinks::resolve(const std::string& base, const std::string& reference) {
    if (reference.empty()) {
        return base;
    }
    if (schemeLength(reference) != 0) {
        return reference;
    }
    const size_t scheme = schemeLength(base);
    // This must come before the single-slash test below, which would match "//" too and wrongly
    // keep the base's host.
    if (reference.rfind("//", 0) == 0) {
        return base.substr(0, scheme).append(reference);
    }
    // The path starts after "scheme://host"; the query and fragment are not part of it.
    size_t pathStart = base.size();
    if (base.compare(scheme, 2, "//") == 0) {
        // For "https:" scheme is 6, so the search starts at 8, past both slashes.
        pathStart = base.find_first_of("/?#", scheme + 2);
        if (pathStart == std::string::npos) {
            pathStart = base.size();
        }
    }
    std::string address = base.substr(0, pathStart);
    if (reference[0] == '/') {
        return address.append(reference);
    }
    const std::string path =
        base.substr(pathStart, base.find_first_of("?#", pathStart) - pathStart);
    // With path "/a/b.html" the last slash is at 2, so "/a/" stays and "c.html" gives "/a/c.html".
    const size_t slash = path.rfind('/');
    address.append(slash == std::string::npos ? "/" : path.substr(0, slash + 1));
    return address.append(reference);
}

}  // namespace game
