/*
 * Turns a tree of PlistNode values into XML property list text and writes it to a file. set and
 * push build the tree; write calls toXml, which puts the header and footer round one recursive
 * appendNode walk. The walk appends to a single shared string, so the order of the calls is the
 * order of the document.
 */
#include "tools/assetgen/PlistWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace assetgen {
namespace {

// Goes byte by byte, so multi-byte UTF-8 text passes through unchanged. Quotes need no escape
// because the text goes only between tags, not into an attribute.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

// Packs three bytes into 24 bits and emits four 6-bit digits; a short last group is padded with
// '='. The two bytes 0x4D 0x61 give 0x4D6100 and so "TWE=". Empty data adds nothing.
void appendBase64(std::string& out, const PlistNode::Data& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t bits = uint32_t{bytes[i]} << 16;
        if (n > 1)
            bits |= uint32_t{bytes[i + 1]} << 8;
        if (n > 2)
            bits |= uint32_t{bytes[i + 2]};
        out += kDigits[(bits >> 18) & 63];
        out += kDigits[(bits >> 12) & 63];
        out += n > 1 ? kDigits[(bits >> 6) & 63] : '=';
        out += n > 2 ? kDigits[bits & 63] : '=';
    }
}

// Shortest text that reads back to the same double.
std::string realText(double d) {
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere, and it writes no
    // terminator, hence the end taken from r.ptr. 90.0 becomes "90" and 0.35 stays "0.35".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, r.ptr);
}

// Joins several lambdas into one visitor. The exact parameter type wins, so a bool reaches its own
// handler instead of being converted to a number.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void appendNode(std::string& out, const PlistNode& node, int depth) {
    const std::string indent(size_t(depth), '\t');
    std::visit(
        Overloaded{
            [&](const PlistNode::Dict& d) {
                if (d.empty()) {
                    out += indent + "<dict/>\n";
                    return;
                }
                out += indent + "<dict>\n";
                // A value follows its key at the same indent, one level below the dict tag.
                for (const auto& [key, child] : d) {
                    out += indent + "\t<key>";
                    appendEscaped(out, key);
                    out += "</key>\n";
                    appendNode(out, child, depth + 1);
                }
                out += indent + "</dict>\n";
            },
            [&](const PlistNode::Array& a) {
                if (a.empty()) {
                    out += indent + "<array/>\n";
                    return;
                }
                out += indent + "<array>\n";
                for (const auto& child : a) {
                    appendNode(out, child, depth + 1);
                }
                out += indent + "</array>\n";
            },
            [&](const std::string& s) {
                out += indent + "<string>";
                appendEscaped(out, s);
                out += "</string>\n";
            },
            [&](int64_t i) { out += indent + "<integer>" + std::to_string(i) + "</integer>\n"; },
            [&](double d) { out += indent + "<real>" + realText(d) + "</real>\n"; },
            [&](bool b) { out += indent + (b ? "<true/>\n" : "<false/>\n"); },
            [&](const PlistNode::Data& bytes) {
                out += indent + "<data>";
                appendBase64(out, bytes);
                out += "</data>\n";
            },
        },
        node.value());
}

}  // namespace

// A node of another kind loses its old content here. An existing key is overwritten, which lets
// callers lay down defaults first and change them later.
PlistNode& PlistNode::set(const std::string& key, PlistNode value) {
    if (!std::holds_alternative<Dict>(value_)) {
        value_ = Dict{};
    }
    std::get<Dict>(value_).insert_or_assign(key, std::move(value));
    return *this;
}

PlistNode& PlistNode::push(PlistNode value) {
    if (!std::holds_alternative<Array>(value_)) {
        value_ = Array{};
    }
    std::get<Array>(value_).push_back(std::move(value));
    return *this;
}

std::string PlistWriter::toXml(const PlistNode& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    appendNode(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool PlistWriter::write(const std::string& path, const PlistNode& root) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string xml = toXml(root);
    file.write(xml.data(), std::streamsize(xml.size()));
    // A failed open leaves the stream failed and makes the write do nothing, so this test catches
    // it too.
    if (!file) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
