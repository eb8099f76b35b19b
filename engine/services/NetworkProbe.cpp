/*
 * Tells whether a TCP connection to the host of a web address opens in time. The address text is
 * cut down to a host and port, the name is resolved, and the resulting addresses are tried one
 * after another until one connects or the shared deadline passes. Nothing is sent over the
 * connection, which is closed at once.
 */
#include "engine/services/NetworkProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace engine {
namespace {

bool connectsWithin(const addrinfo& address, std::chrono::steady_clock::time_point deadline) {
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol);
    if (fd < 0) {
        return false;
    }
    bool connected = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLOUT, 0};
        // A negative timeout would make poll wait without limit, hence the check on the time left.
        if (left.count() > 0 && poll(&waiting, 1, int(left.count())) == 1) {
            // A refused connection also wakes poll, so only a zero SO_ERROR means it opened.
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return connected;
}

}  // namespace

NetworkProbe::Endpoint NetworkProbe::endpointOf(const std::string& url) {
    std::string port;
    size_t start = 0;
    if (url.rfind("http://", 0) == 0) {
        start = 7;
        port = "80";
    } else if (url.rfind("https://", 0) == 0) {
        start = 8;
        port = "443";
    } else {
        return {};
    }
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    if (authority.empty()) {
        return {};
    }
    std::string host = authority;
    // "[::1]:8080" names an IPv6 host in brackets.
    const size_t closing = authority[0] == '[' ? authority.find(']') : 0;
    if (closing == std::string::npos) {
        return {};
    }
    // The search starts at the closing bracket, so the colons inside an IPv6 host are not taken
    // for the port's.
    if (const size_t colon = authority.find(':', closing); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.size() >= 2 && host.front() == '[') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty() || port.empty()) {
        return {};
    }
    return {host, port};
}

bool NetworkProbe::canConnect(const std::string& url, std::chrono::milliseconds timeout) {
    const Endpoint endpoint = endpointOf(url);
    if (endpoint.host.empty()) {
        return false;
    }
    // Set before the lookup, so time spent resolving leaves less for connecting.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &addresses) != 0) {
        return false;
    }
    bool connected = false;
    for (const addrinfo* a = addresses;
         a && !connected && std::chrono::steady_clock::now() < deadline; a = a->ai_next) {
        connected = connectsWithin(*a, deadline);
    }
    freeaddrinfo(addresses);
    return connected;
}

}  // namespace engine
