/*
 * Turns profile keys and values into single lines of text and explains why a key is refused. Both
 * entry points share one test for control characters and one quoting routine, so a refused key
 * appears in its message with the same escapes as in a listing. Text is judged byte by byte,
 * whatever its encoding.
 */
#include "app/profile_text.hpp"

#include <variant>

namespace sd::app {

namespace {

// Takes an unsigned char because a plain char may be negative from 0x80 up and would then count as
// below 0x20.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Text in double quotes with every character that could end or fake a line escaped.
std::string escapedQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Byte 0x1B becomes `\x1B`, high digit first. Bytes from 0x80 up pass unchanged,
                // so UTF-8 text stays readable.
                if (isControl(c)) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

bool plainKey(std::string_view key) {
    if (key.empty()) return false;
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> unwritableKeyReason(std::string_view key) {
    if (key.empty()) return "a key must not be empty";
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (isControl(static_cast<unsigned char>(key[i]))) {
            return "a key must not hold control characters, got " + escapedQuoted(key) +
                   " with one at byte " + std::to_string(i);
        }
    }
    return std::nullopt;
}

std::string shownEntry(std::string_view key, const StoredValue& value) {
    std::string line = plainKey(key) ? std::string(key) : escapedQuoted(key);
    // A value that is not an int must be a string: `std::get` throws on any other alternative.
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        line += " int " + std::to_string(*i);
    } else {
        line += " str " + escapedQuoted(std::get<std::string>(value));
    }
    return line;
}

}  // namespace sd::app
