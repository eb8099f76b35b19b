/*
 * Turns the text of an XML property list into a tree of Value. parse() lets pugixml build the
 * document, then a Converter checks the root and walks down through convert() and convertDict(),
 * which call each other for nested containers. The number and base64 helpers know nothing of
 * lines: they report failure, and the Converter adds the source name and line. The first failure
 * stores its message and travels up as false to parse(), which returns it with an empty root.
 * Lines are counted in the original text from pugixml's byte offsets, so that text must stay
 * unchanged and alive during the conversion.
 */
#include "engine/assets/PlistReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>

#include <pugixml.hpp>

namespace engine {
namespace {

// Deep enough for any real asset, shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// std::isspace is undefined for negative values, which a plain char above 0x7f can have, hence the
// cast.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Gives s.size() when there is nothing but blanks, so the result may be one past the last
// character.
size_t firstNonBlank(const std::string& s) {
    const auto it = std::find_if(s.begin(), s.end(), [](char c) { return !isBlank(c); });
    return static_cast<size_t>(it - s.begin());
}

// Takes an optional sign, then decimal or 0x digits, with blanks around them: " -0x10 " gives -16.
// Anything left over or out of the int64_t range gives nullopt.
std::optional<int64_t> parseInteger(std::string_view s) {
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" stays decimal and is refused below, because the 'x' is left over after the 0.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Refuses a lone sign, and a second one as in "+-5" or "0x-5".
    if (s.empty() || s.front() == '+' || s.front() == '-') {
        return std::nullopt;
    }
    // Parsed unsigned so that the most negative value still fits.
    uint64_t magnitude = 0;
    // from_chars stops quietly at the first character it cannot use, so the end pointer has to be
    // checked as well: "12abc" would otherwise pass as 12.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    // 2^63, or 9223372036854775808, is one more than int64_t can hold as a positive number and
    // exactly the magnitude of its minimum, so it passes only with a minus sign.
    constexpr uint64_t kMaxPositive = uint64_t{1} << 63;
    if (magnitude > kMaxPositive || (!negative && magnitude == kMaxPositive)) {
        return std::nullopt;
    }
    if (negative) {
        // The minimum is returned as a constant, since its magnitude does not fit in int64_t to be
        // negated.
        return magnitude == kMaxPositive ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    return static_cast<int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view s) {
    s = trimmed(s);
    // Apple writes infinities as "+infinity"; from_chars takes no leading '+'.
    if (!s.empty() && s.front() == '+') {
        // With the '+' gone, "+-1" would read as a valid -1, so a minus sign here is refused.
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') {
            return std::nullopt;
        }
    }
    if (s.empty()) {
        return std::nullopt;
    }
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // An out-of-range number is still well formed and read to its end, so it is let through to the
    // fallback below.
    if (r.ptr != s.data() + s.size() ||
        (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    // from_chars leaves `d` untouched when out of range. strtod gives the nearest it can: infinity
    // for "1e999", zero or a tiny value for "1e-999". It needs a terminated string, which the view
    // does not promise, hence the copy.
    if (r.ec == std::errc::result_out_of_range) {
        d = std::strtod(std::string(s).c_str(), nullptr);
    }
    return d;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

struct Base64Error {
    size_t position = 0;
    std::string what;
};

// Blanks anywhere are skipped; the closing '=' padding may be left out.
std::optional<Base64Error> decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    // Each symbol shifts in 6 bits, and a byte leaves as soon as 8 are waiting. For "TWFu", T (19)
    // and W (22) make 1238 with 12 bits pending; shifted right by 4 that is 77, and 4 bits wait
    // for the next symbol. Bits already used are pushed off the top or cut by the cast to uint8_t.
    uint32_t bits = 0;
    int pending = 0;
    size_t symbols = 0;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        const int digit = base64Digit(c);
        // Once a '=' has been seen, only blanks and more '=' may follow.
        if (digit < 0 || padding > 0) {
            char what[64];
            if (digit >= 0) {
                std::snprintf(what, sizeof what, "bad base64: '%c' after '=' padding", c);
            } else if (std::isprint(static_cast<unsigned char>(c))) {
                std::snprintf(what, sizeof what, "bad base64 character '%c'", c);
            } else {
                std::snprintf(what, sizeof what, "bad base64 byte 0x%02x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
            }
            return Base64Error{i, what};
        }
        ++symbols;
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<uint8_t>(bits >> pending));
        }
    }
    // One symbol beyond a full group of four carries 6 bits, too few for a byte. Padding may be
    // absent, but if present it must complete the group: "TQ" and "TQ==" both give the byte 77,
    // while "TQ=" is refused. `out` may already hold bytes when an error is returned.
    const size_t dataSymbols = symbols - padding;
    if (dataSymbols % 4 == 1 || padding > 2 || (padding > 0 && symbols % 4 != 0)) {
        return Base64Error{text.size(), "bad base64: truncated or over-padded"};
    }
    return std::nullopt;
}

// Lines end as XML ends them: "\r\n", "\n" or a lone "\r". Parsed text holds them all as "\n",
// and source offsets and positions inside parsed text must count the same lines.
int lineEndsBefore(std::string_view s, size_t end) {
    int lines = 0;
    // A "\r\n" pair is counted at its '\n'. The look-ahead goes by the whole of `s`, not `end`, so
    // a position between the two characters is still on the earlier line. `end` must not exceed
    // s.size().
    for (size_t i = 0; i < end; ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

// Serves one document: it holds the text for line lookups and the message of the failure that
// stopped the conversion.
class Converter {
  public:
    Converter(std::string_view text, const std::string& sourceName)
        : text_(text), sourceName_(sourceName) {}

    // Expects a document that pugixml has parsed. `out` is set only on success.
    bool convertDocument(const pugi::xml_document& doc, Value& out) {
        pugi::xml_node root;
        for (const pugi::xml_node node : doc.children()) {
            if (node.type() == pugi::node_doctype) {
                const std::string declarations = node.value();
                const size_t entity = declarations.find("<!ENTITY");
                if (entity != std::string::npos) {
                    return fail(lineAt(node.offset_debug()) + newlinesBefore(declarations, entity),
                                "DOCTYPE declares entities; refused");
                }
            } else if (node.type() == pugi::node_element) {
                if (root) {
                    return fail(node, "more than one root element");
                }
                root = node;
            }
        }
        // A null node has an empty name, so a document without a root element fails here too.
        if (std::string_view(root.name()) != "plist") {
            return fail(root, "root element is <" + std::string(root.name()) + ">, not <plist>");
        }
        pugi::xml_node value;
        for (const pugi::xml_node child : root.children()) {
            if (!checkNotText(child, root)) {
                return false;
            }
            if (child.type() == pugi::node_element) {
                if (value) {
                    return fail(child, "more than one value in <plist>");
                }
                value = child;
            }
        }
        // An empty <plist> is valid and gives a default Value.
        if (!value) {
            out = Value();
            return true;
        }
        return convert(value, out, 1);
    }

    int lineAt(ptrdiff_t offset) const {
        const size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text_.size());
        return 1 + lineEndsBefore(text_, end);
    }

    // Returns false so that callers can record the error and leave in one statement.
    bool fail(int line, const std::string& what) {
        error_ = sourceName_ + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    static int newlinesBefore(const std::string& s, size_t position) {
        return lineEndsBefore(s, std::min(position, s.size()));
    }

    bool fail(const pugi::xml_node& node, const std::string& what) {
        return fail(lineAt(node.offset_debug()), what);
    }

    static bool isText(const pugi::xml_node& node) {
        return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
    }

    // Containers may hold layout blanks between their elements, but no words.
    bool checkNotText(const pugi::xml_node& child, const pugi::xml_node& parent) {
        // parse() has pugixml keep blank-only text, so that <string> </string> holds its space.
        // The indentation between elements therefore arrives here as text nodes and has to pass.
        if (isText(child) && !trimmed(child.value()).empty()) {
            return fail(textLine(child, firstNonBlank(child.value())),
                        "unexpected text in <" + std::string(parent.name()) + ">");
        }
        return true;
    }

    // The last line a text or CDATA segment covers in the source.
    int lastLineOf(const pugi::xml_node& segment) const {
        // The offset is that of the segment's content. Plain text runs to the next '<', but CDATA
        // may contain '<' itself, so its end is the "]]>" mark.
        const size_t start = static_cast<size_t>(std::max<ptrdiff_t>(segment.offset_debug(), 0));
        const size_t end =
            segment.type() == pugi::node_cdata ? text_.find("]]>", start) : text_.find('<', start);
        return lineAt(static_cast<ptrdiff_t>(end == std::string_view::npos ? text_.size() : end));
    }

    // Newlines in parsed text are the source's line ends, except those written as character
    // references ("&#10;"), which the parsed text cannot tell apart; the bound keeps such a line
    // within the text's own lines.
    int lineInText(const pugi::xml_node& first, const pugi::xml_node& last,
                   const std::string& content, size_t position) const {
        return std::min(lineAt(first.offset_debug()) + newlinesBefore(content, position),
                        lastLineOf(last));
    }

    int textLine(const pugi::xml_node& segment, size_t position) const {
        return lineInText(segment, segment, segment.value(), position);
    }

    // Both segments stay null when the element holds no text. They tie a position in the joined
    // content back to source lines.
    struct Text {
        std::string content;
        pugi::xml_node firstSegment;
        pugi::xml_node lastSegment;
    };

    // The character content of a leaf element: text and CDATA joined (comments are not nodes).
    bool leafText(const pugi::xml_node& node, Text& out) {
        for (const pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element) {
                return fail(child, "unexpected element <" + std::string(child.name()) + "> in <" +
                                       node.name() + ">");
            }
            // Segments are joined with nothing between them, so 12<![CDATA[3]]> reads as 123.
            if (isText(child)) {
                if (!out.firstSegment) {
                    out.firstSegment = child;
                }
                out.lastSegment = child;
                out.content += child.value();
            }
        }
        return true;
    }

    // An element without text, such as <integer/>, is reported at its own line.
    int lineOfText(const pugi::xml_node& node, const Text& text, size_t position) const {
        return text.firstSegment
                   ? lineInText(text.firstSegment, text.lastSegment, text.content, position)
                   : lineAt(node.offset_debug());
    }

    // Recurses once per nesting level, with `depth` starting at 1 for the value directly inside
    // <plist>. The limit is checked before anything else, so the element at level 257 is refused
    // before its children are visited.
    bool convert(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth) {
            return fail(node, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        const std::string_view name = node.name();
        if (name == "dict") {
            return convertDict(node, out, depth);
        }
        if (name == "array") {
            ValueVector items;
            for (const pugi::xml_node child : node.children()) {
                if (!checkNotText(child, node)) {
                    return false;
                }
                if (child.type() == pugi::node_element) {
                    // The slot is added first and filled in place. A failure inside it drops the
                    // whole array, because `out` is assigned only after the last child.
                    items.emplace_back();
                    if (!convert(child, items.back(), depth + 1)) {
                        return false;
                    }
                }
            }
            out = Value(std::move(items));
            return true;
        }
        if (name == "true" || name == "false") {
            out = Value(name == "true");
            return true;
        }
        // convertDict() reads its keys itself and passes only values here, so a <key> that arrives
        // stands in an array or directly in <plist>.
        if (name == "key") {
            return fail(node, "<key> outside a <dict>");
        }
        if (name != "string" && name != "date" && name != "integer" && name != "real" &&
            name != "data") {
            return fail(node, "unknown element <" + std::string(name) + ">");
        }
        Text text;
        if (!leafText(node, text)) {
            return false;
        }
        // Text is kept with its blanks, and a date stays the string that was written, neither
        // parsed nor checked.
        if (name == "string" || name == "date") {
            out = Value(std::move(text.content));
            return true;
        }
        // Points at the first visible character, so a bad number written on a line below its tag
        // is reported where it stands.
        const int valueLine = lineOfText(node, text, firstNonBlank(text.content));
        if (name == "integer") {
            const auto integer = parseInteger(text.content);
            if (!integer) {
                return fail(valueLine, "bad integer '" + std::string(trimmed(text.content)) + "'");
            }
            out = Value(*integer);
            return true;
        }
        if (name == "real") {
            const auto real = parseReal(text.content);
            if (!real) {
                return fail(valueLine, "bad real '" + std::string(trimmed(text.content)) + "'");
            }
            out = Value(*real);
            return true;
        }
        std::vector<uint8_t> bytes;
        // The position counts in the joined content, blanks included, which is what lineOfText()
        // expects.
        if (const auto bad = decodeBase64(text.content, bytes)) {
            return fail(lineOfText(node, text, bad->position), bad->what);
        }
        out = Value(std::move(bytes));
        return true;
    }

    // Walks the children as alternating keys and values; a break in the alternation fails the
    // whole dictionary.
    bool convertDict(const pugi::xml_node& node, Value& out, int depth) {
        ValueMap entries;
        // A null node means a key is expected next. The node, not the string, carries this state,
        // so an empty <key/> counts as a key, and an error can point at the key's line.
        pugi::xml_node pendingKey;
        std::string key;
        for (const pugi::xml_node child : node.children()) {
            if (!checkNotText(child, node)) {
                return false;
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            const bool isKey = std::string_view(child.name()) == "key";
            if (pendingKey && isKey) {
                return fail(pendingKey, "key '" + key + "' without a value");
            }
            if (!pendingKey && !isKey) {
                return fail(child, "<" + std::string(child.name()) + "> without a key in <dict>");
            }
            if (isKey) {
                Text text;
                if (!leafText(child, text)) {
                    return false;
                }
                key = std::move(text.content);
                pendingKey = child;
                continue;
            }
            Value value;
            if (!convert(child, value, depth + 1)) {
                return false;
            }
            // A repeated key replaces the earlier entry: "a" with 1 and then "a" with 2 leaves 2.
            entries.insert_or_assign(key, std::move(value));
            pendingKey = pugi::xml_node();
        }
        // A key that comes last has no following sibling to reveal the missing value, so it is
        // caught after the loop.
        if (pendingKey) {
            return fail(pendingKey, "key '" + key + "' without a value");
        }
        out = Value(std::move(entries));
        return true;
    }

    // A view and a reference: the caller's text and name must outlive the Converter, as they do
    // within parse().
    std::string_view text_;
    const std::string& sourceName_;
    std::string error_;
};

}  // namespace

// Failures come back in the result, including standard exceptions thrown while parsing or
// converting.
PlistResult PlistReader::parse(std::string_view text, const std::string& sourceName) {
    PlistResult result;
    Converter converter(text, sourceName);
    // Text that is empty or only blanks gets its own message before pugixml sees it.
    if (trimmed(text).empty()) {
        converter.fail(1, "empty document");
        result.error = converter.error();
        return result;
    }
    try {
        pugi::xml_document doc;
        // Forced UTF-8 keeps pugixml's offsets in bytes of `text`, which is what lines count in.
        const pugi::xml_parse_result parsed = doc.load_buffer(
            text.data(), text.size(),
            pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype, pugi::encoding_utf8);
        if (!parsed) {
            converter.fail(converter.lineAt(parsed.offset),
                           std::string("not well-formed XML: ") + parsed.description());
        } else {
            result.ok = converter.convertDocument(doc, result.root);
        }
    } catch (const std::exception& e) {
        converter.fail(1, std::string("cannot parse: ") + e.what());
    }
    // Whatever failed, the caller gets a default root beside the message, not part of a tree.
    if (!result.ok) {
        result.root = Value();
        result.error = converter.error();
    }
    return result;
}

// The path also serves as the source name, so parse errors start with path and line.
PlistResult PlistReader::parseFile(const std::string& fullPath) {
    PlistResult failed;
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) {
        failed.error = fullPath + ": cannot open file";
        return failed;
    }
    // The stream was opened at its end, so this position is the file size, or -1 on failure.
    const std::streamoff size = in.tellg();
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    in.seekg(0);
    // The sign is tested first so that read() is not given a negative count. An empty file passes,
    // since reading 0 bytes succeeds, and parse() then reports it as an empty document.
    if (size < 0 || !in.read(text.data(), size)) {
        failed.error = fullPath + ": cannot read file";
        return failed;
    }
    return parse(text, fullPath);
}

}  // namespace engine
