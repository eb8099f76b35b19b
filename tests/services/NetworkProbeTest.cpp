#include "engine/services/NetworkProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::NetworkProbe;
using namespace std::chrono_literals;

TEST(NetworkProbe, FindsTheHostAndPortOfAnHttpAddress) {
    struct Case {
        const char* url;
        const char* host;
        const char* port;
    };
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

// A listening socket on a free loopback port; closed, the port refuses connections.
class Listener {
  public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        if (bind(fd_, raw, length) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, raw, &length) != 0) {
            ADD_FAILURE() << "cannot listen on the loopback";
        }
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/p.html"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(NetworkProbe, ConnectsOnlyWhereSomethingListens) {
    Listener listener;
    const std::string url = listener.url();
    EXPECT_TRUE(NetworkProbe::canConnect(url, 2s));
    listener.close();
    EXPECT_FALSE(NetworkProbe::canConnect(url, 2s));
    EXPECT_FALSE(NetworkProbe::canConnect("http://host.invalid/", 2s));
    EXPECT_FALSE(NetworkProbe::canConnect("file:///etc/hostname", 2s));
}

}  // namespace
