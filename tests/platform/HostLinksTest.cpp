/*
 * Checks how a reference is resolved against the game page's address, and how the rate, share and
 * privacy links are derived from one HostLinks value.
 */
#include "platform/HostLinks.h"

#include <gtest/gtest.h>

namespace {

using game::HostLinks;

TEST(HostLinks, ResolvesAReferenceAsABrowserWouldFromTheGamePage) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // The base first loses its query and fragment, then all after its last slash: "/games/spots"
    // becomes "/games/", while "/games/spots/index.html" keeps "/games/spots/". A leading "/"
    // keeps the scheme, host and port, "//" keeps only the scheme, and a reference with its own
    // scheme replaces the base. An empty reference gives the base back.
    for (const Case& c : {
             Case{"https://g.example/", "privacy.html", "https://g.example/privacy.html"},
             Case{"https://g.example", "privacy.html", "https://g.example/privacy.html"},
             Case{"https://g.example/games/spots/index.html?from=share#top", "privacy.html",
                  "https://g.example/games/spots/privacy.html"},
             Case{"https://g.example/games/spots", "legal/privacy.html",
                  "https://g.example/games/legal/privacy.html"},
             Case{"https://g.example:8443/games/", "/privacy.html",
                  "https://g.example:8443/privacy.html"},
             Case{"https://g.example/games/", "//cdn.example/p.html", "https://cdn.example/p.html"},
             Case{"https://g.example/", "http://other.example/p", "http://other.example/p"},
             Case{"https://g.example/", "file:///opt/p.html", "file:///opt/p.html"},
             Case{"https://g.example/games/", "", "https://g.example/games/"},
         }) {
        EXPECT_EQ(HostLinks::resolve(c.base, c.reference), c.expected)
            << c.base << " + " << c.reference;
    }
}

TEST(HostLinks, RateFallsBackToTheGamePageAndShareSendsTextThenPage) {
    HostLinks links{"Play it.", "https://g.example/", "", "privacy.html"};
    // The store page is empty here, so the game page stands in for it.
    EXPECT_EQ(links.ratePage(), "https://g.example/");
    EXPECT_EQ(links.shareMessage(), "Play it. https://g.example/");
    EXPECT_EQ(links.privacyAddress(), "https://g.example/privacy.html");

    links.storePage = "https://store.example/app?id=org.hiddenspots.game";
    // With no text the message is the page alone, without a leading space.
    links.shareText.clear();
    EXPECT_EQ(links.ratePage(), links.storePage);
    EXPECT_EQ(links.shareMessage(), "https://g.example/");
}

}  // namespace
