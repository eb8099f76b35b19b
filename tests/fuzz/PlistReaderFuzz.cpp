/*
 * Fuzzes the property list parser with a round trip. A refused input must leave a null value and
 * an error that names the file and a line the input really has. An accepted input is written out
 * again as XML by the small writer here, parsed a second time and compared with the first result.
 * The writer therefore has to produce text that reads back exactly, or a fault of its own would
 * look like one of the parser.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/assets/PlistReader.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

using engine::Value;

const std::string kSource = "fuzz.plist";

// Text with every character XML could alter escaped, so that it must read back as it is.
void appendEscaped(std::string& out, const std::string& text) {
    // Bytes from 0x80 up are copied as they are, so UTF-8 sequences stay whole, and '<' becomes
    // "&#60;". The longest reference, "&#127;", takes 7 bytes with its terminator and fits the 8.
    // The unsigned cast matters because isalnum is undefined for negative values.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u) || c == ' ' || c == '.' || c == '-' || c == '_') {
            out += c;
        } else {
            char ref[8];
            std::snprintf(ref, sizeof ref, "&#%u;", unsigned(u));
            out += ref;
        }
    }
}

// Finite numbers get the shortest text that reads back to the same double, so 0.1 is written as
// "0.1", whatever the locale. NaN and the infinities are spelled out by hand.
std::string realText(double d) {
    if (std::isnan(d)) {
        return "nan";
    }
    if (std::isinf(d)) {
        return d > 0 ? "+infinity" : "-infinity";
    }
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, r.ptr);
}

// Each group of up to three bytes becomes four digits, with '=' for those that carry no data. The
// single byte 77 gives the indices 19 and 16, hence "TQ==".
void appendBase64(std::string& out, const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t bits = uint32_t{bytes[i]} << 16;
        bits |= n > 1 ? uint32_t{bytes[i + 1]} << 8 : 0;
        bits |= n > 2 ? uint32_t{bytes[i + 2]} : 0;
        out += kDigits[(bits >> 18) & 63];
        out += kDigits[(bits >> 12) & 63];
        out += n > 1 ? kDigits[(bits >> 6) & 63] : '=';
        out += n > 2 ? kDigits[bits & 63] : '=';
    }
}

void write(std::string& out, const Value& v) {
    switch (v.type()) {
        // Null has no element and writes nothing. Inside an array, the reread value would then be
        // one item short and the comparison would report it.
        case Value::Type::Null:
            break;
        case Value::Type::Bool:
            out += v.asBool() ? "<true/>" : "<false/>";
            break;
        case Value::Type::Integer:
            out += "<integer>" + std::to_string(v.asInt64()) + "</integer>";
            break;
        case Value::Type::Real:
            out += "<real>" + realText(v.asDouble()) + "</real>";
            break;
        case Value::Type::String:
            out += "<string>";
            appendEscaped(out, v.asString());
            out += "</string>";
            break;
        case Value::Type::Data:
            out += "<data>";
            appendBase64(out, v.asData());
            out += "</data>";
            break;
        case Value::Type::Vector:
            out += "<array>";
            for (const Value& item : v.asVector()) {
                // Recurses once per level of nesting, so the stack used here grows with the depth
                // the parser accepted.
                write(out, item);
            }
            out += "</array>";
            break;
        case Value::Type::Map:
            out += "<dict>";
            for (const auto& [key, item] : v.asMap()) {
                out += "<key>";
                appendEscaped(out, key);
                out += "</key>";
                write(out, item);
            }
            out += "</dict>";
            break;
    }
}

// Value's == with NaN equal to NaN, as a reader that keeps NaN must read it back.
bool same(const Value& a, const Value& b) {
    // The kind must survive too: an integer 1 that came back as a real 1.0 counts as different.
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
        case Value::Type::Real:
            return a.asDouble() == b.asDouble() ||
                   (std::isnan(a.asDouble()) && std::isnan(b.asDouble()));
        // With both ends given, arrays of different length compare unequal instead of being read
        // past the end.
        case Value::Type::Vector:
            return std::equal(a.asVector().begin(), a.asVector().end(), b.asVector().begin(),
                              b.asVector().end(), same);
        // Entries are compared pair by pair in iteration order, so two maps with the same contents
        // must iterate alike.
        case Value::Type::Map:
            return std::equal(a.asMap().begin(), a.asMap().end(), b.asMap().begin(),
                              b.asMap().end(), [](const auto& x, const auto& y) {
                                  return x.first == y.first && same(x.second, y.second);
                              });
        default:
            return a == b;
    }
}

}  // namespace

// A document is refused with "<file>:<line>: what" and no value, or read into a value that reads
// back the same once written out again.
int plistReader(const uint8_t* data, size_t size) {
    const std::string input = text(data, size);
    const engine::PlistResult result = engine::PlistReader::parse(input, kSource);
    if (!result.ok) {
        check(result.root.isNull(), "a refused document left a value");
        const std::string prefix = kSource + ":";
        check(result.error.compare(0, prefix.size(), prefix) == 0,
              "error without the file: " + result.error);
        // The number is read up to the next colon: "fuzz.plist:12: what" gives 12. Text without a
        // number gives 0, which the range check below refuses.
        const long line = std::strtol(result.error.c_str() + prefix.size(), nullptr, 10);
        // XML's line ends: "\r\n", "\n" and a lone "\r".
        long lines = 1;
        // A "\r\n" is counted once, at its "\n". The text "a\r\nb\rc" therefore has three lines,
        // and an input ending in a line end has an empty last line where an error may still point.
        for (size_t i = 0; i < input.size(); ++i) {
            lines += input[i] == '\n' ||
                     (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n'));
        }
        check(line >= 1 && line <= lines, "error on a line the document lacks: " + result.error);
        return 0;
    }
    std::string again = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    write(again, result.root);
    again += "</plist>";
    // The second parse is given the same source name, so only the text differs between the two
    // runs.
    const engine::PlistResult reread = engine::PlistReader::parse(again, kSource);
    check(reread.ok, "the value written out does not read back: " + reread.error);
    check(same(reread.root, result.root), "the value written out reads back different");
    return 0;
}

}  // namespace fuzz
