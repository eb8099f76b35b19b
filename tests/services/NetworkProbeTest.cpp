/*
 * Checks how an address is split into host and port without any network, then whether a connection
 * is reported only while a local listener is open.
 */
#include "engine/services/NetworkProbe.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LoopbackListener.h"

namespace {

using engine::NetworkProbe;
using namespace std::chrono_literals;

TEST(NetworkProbe, FindsTheHostAndPortOfAnHttpAddress) {
    struct Case {
        const char* url;
        const char* host;
        const char* port;
    };
    // With no port given, the scheme picks it: 443 for https, 80 for http. User info and IPv6
    // brackets are dropped, while a missing host, an empty port or another scheme leaves both
    // fields empty.
    for (const Case& c :
         {Case{"https://g.example/privacy.html", "g.example", "443"},
          Case{"http://g.example", "g.example", "80"},
          Case{"http://g.example:8080/a?b#c", "g.example", "8080"},
          Case{"https://user:pw@g.example/", "g.example", "443"},
          Case{"http://[::1]:9000/", "::1", "9000"}, Case{"https://[::1]/", "::1", "443"},
          Case{"http://", "", ""}, Case{"http://g.example:/", "", ""},
          Case{"file:///opt/privacy.html", "", ""}, Case{"privacy.html", "", ""}}) {
        const NetworkProbe::Endpoint e = NetworkProbe::endpointOf(c.url);
        EXPECT_EQ(e.host, c.host) << c.url;
        EXPECT_EQ(e.port, c.port) << c.url;
    }
}

TEST(NetworkProbe, ConnectsOnlyWhereSomethingListens) {
    testsupport::LoopbackListener listener;
    const std::string url = listener.url("/p.html");
    EXPECT_TRUE(NetworkProbe::canConnect(url, 2s));
    listener.close();
    EXPECT_FALSE(NetworkProbe::canConnect(url, 2s));
    // Names under .invalid are reserved and never resolve.
    EXPECT_FALSE(NetworkProbe::canConnect("http://host.invalid/", 2s));
    EXPECT_FALSE(NetworkProbe::canConnect("file:///etc/hostname", 2s));
}

}  // namespace
