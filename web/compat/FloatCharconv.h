#pragma once

// Emscripten's C++ library declares floating-point from_chars and to_chars but has neither.
// The web build includes this header first in every source; it supplies the two over strtod and
// snprintf (the page's C library knows only the "C" locale). A library that has them defines
// __cpp_lib_to_chars, and this header then adds nothing.

#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace hs_charconv {

inline bool numberCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-' || c == '(' || c == ')' || c == '_';
}

template <typename Real>
from_chars_result parse(const char* first, const char* last, Real& value, chars_format format) {
    // from_chars takes no white space, no '+' and no hex prefix, where strtod would.
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    if (p == last || *p == '+' || !numberCharacter(*p)) {
        return {first, errc::invalid_argument};
    }
    const char* stop = p;
    while (stop != last && numberCharacter(*stop)) {
        ++stop;
    }
    std::string text(first, stop);
    const size_t digits = size_t(p - first);
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X')) {
        text.resize(digits + 1);
    }
    if (format == chars_format::fixed) {
        text.resize(std::min(text.size(), text.find_first_of("eE")));
    }
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, errc::invalid_argument};
    }
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE || (std::isfinite(parsed) && !std::isfinite(Real(parsed)))) {
        return {ptr, errc::result_out_of_range};
    }
    value = Real(parsed);
    return {ptr, errc()};
}

inline int print(char* out, size_t size, chars_format format, int precision, double value) {
    switch (format) {
        case chars_format::fixed:
            return std::snprintf(out, size, "%.*f", precision, value);
        case chars_format::scientific:
            return std::snprintf(out, size, "%.*e", precision, value);
        default:
            return std::snprintf(out, size, "%.*g", precision, value);
    }
}

// The fewest digits (after the point for fixed, significant otherwise) that read back the same.
inline to_chars_result format(char* first, char* last, double value, chars_format format) {
    const int most = format == chars_format::fixed ? 1100 : 17;
    std::string text;
    for (int precision = format == chars_format::general ? 1 : 0; precision <= most; ++precision) {
        const int n = print(nullptr, 0, format, precision, value);
        text.resize(size_t(n) + 1);
        print(text.data(), text.size(), format, precision, value);
        text.resize(size_t(n));
        if (!std::isfinite(value) || std::strtod(text.c_str(), nullptr) == value) {
            break;
        }
    }
    if (text.size() > size_t(last - first)) {
        return {last, errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), errc()};
}

}  // namespace hs_charconv

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return hs_charconv::parse(first, last, value, format);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return hs_charconv::parse(first, last, value, format);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return hs_charconv::format(first, last, value, format);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return hs_charconv::format(first, last, value, chars_format::general);
}

}  // namespace std

#endif
