#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace engine {

// A file path as the path of a URI (file: addresses, SQLite's URI file names): letters, digits
// and "/.-_~" as they are, every other byte percent-encoded.
inline std::string uriPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri;
}

}  // namespace engine
