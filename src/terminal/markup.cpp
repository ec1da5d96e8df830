/*
 * Turns label text with inline tags into styled cells. styleMarkup walks the text once: a
 * recognised tag changes the open-tag state, and other characters, apart from dropped control
 * characters, are stored with the look in force at that point. Colour values go through
 * parseMarkupColor to RGBA and then through textColor to a palette index. The state lives only
 * within one call, so tags left open do not reach the next label.
 */
#include "terminal/markup.hpp"

#include <array>
#include <cctype>

namespace sd::term {

namespace {

struct NamedColor {
    std::string_view name;
    glm::vec4 rgba;
};

// The colour names of the engine's markup.
constexpr std::array<NamedColor, 23> kNamed = {{
    {"aqua", {0, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"maroon", {0.5f, 0, 0, 1}},
    {"navy", {0, 0, 0.5f, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"red", {1, 0, 0, 1}},
    {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"teal", {0, 0.5f, 0.5f, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 0.922f, 0.016f, 1}},
}};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative char values, which UTF-8 bytes can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// Nesting deeper than this is still parsed, and its closing tags still matched; only the look of
// the innermost levels is the deepest one kept.
constexpr int kMaxDepth = 16;

}  // namespace

// out is written only on success. A pair of matching quotes is stripped; the size test stops a
// lone quote from counting as its own pair.
bool parseMarkupColor(std::string_view v, glm::vec4& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    if (v.empty()) return false;
    if (v.front() == '#') {
        const std::string_view hex = v.substr(1);
        // Every digit is checked first, so the -1 of hexDigit never enters the sums below.
        for (char c : hex) {
            if (hexDigit(c) < 0) return false;
        }
        if (hex.size() == 3 || hex.size() == 4) {
            // Alpha stays 1 when there are three digits. #f80 gives 15/15, 8/15 and 0.
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < hex.size(); ++i) c[i] = float(hexDigit(hex[i])) / 15.0f;
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < hex.size() / 2; ++i) {
                c[i] = float(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1])) / 255.0f;
            }
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return false;
    }
    for (const NamedColor& n : kNamed) {
        if (equalsIgnoreCase(n.name, v)) {
            out = n.rgba;
            return true;
        }
    }
    return false;
}

// Alpha is ignored. Near-black is judged by brightness, with green weighing most, so pure blue at
// 0.0722 also falls back to the default colour, while pure red at 0.2126 is kept.
std::int16_t textColor(const glm::vec4& c, bool onBackground) {
    if (!onBackground) {
        const float lum = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
        if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) return kDefaultColor;
        if (lum < 0.15f) return kDefaultColor;
    }
    return paletteColor(c.r, c.g, c.b);
}

void styleMarkup(std::string_view text, Style base, std::vector<Cell>& out) {
    out.clear();
    std::array<std::int16_t, kMaxDepth> colors{};
    // May pass kMaxDepth: deeper tags are counted but not stored, so each closing tag still undoes
    // its own level.
    int colorDepth = 0;  // open colour tags, kept or not
    int bold = 0;
    int italic = 0;
    int size = 0;

    // Counters rather than flags keep nested tags right: after two opening b tags and one closing
    // one, text is still bold. At colour depth 18 the colour comes from slot 15.
    const auto current = [&] {
        Style s = base;
        if (colorDepth > 0)
            s.fg = colors[static_cast<std::size_t>(std::min(colorDepth, kMaxDepth) - 1)];
        if (bold > 0) s.attrs |= kBold;
        if (italic > 0) s.attrs |= kUnderline;  // terminals rarely draw italics
        return s;
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '<') {
            // Without a closing bracket the opening one is plain text and is shown as written.
            const std::size_t close = text.find('>', pos + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(pos + 1, close - pos - 1);
                bool known = true;
                glm::vec4 rgba;
                if (equalsIgnoreCase(tag, "b")) {
                    ++bold;
                } else if (equalsIgnoreCase(tag, "/b")) {
                    if (bold > 0) --bold;
                } else if (equalsIgnoreCase(tag, "i")) {
                    ++italic;
                } else if (equalsIgnoreCase(tag, "/i")) {
                    if (italic > 0) --italic;
                } else if (startsWithIgnoreCase(tag, "color=") &&
                           parseMarkupColor(tag.substr(6), rgba)) {
                    if (colorDepth < kMaxDepth) {
                        colors[static_cast<std::size_t>(colorDepth)] =
                            textColor(rgba, base.bg != kDefaultColor);
                    }
                    ++colorDepth;
                } else if (equalsIgnoreCase(tag, "/color")) {
                    // A closing tag with nothing open is still hidden; the test keeps the depth
                    // from going below zero, where the next colour would be stored before the
                    // array.
                    if (colorDepth > 0) --colorDepth;
                } else if (startsWithIgnoreCase(tag, "size=") && tag.size() > 5) {
                    ++size;  // the terminal has one text size
                } else if (equalsIgnoreCase(tag, "/size")) {
                    if (size > 0) --size;
                } else {
                    // Only the opening bracket is then shown and scanning resumes right after it,
                    // so a real tag that starts before the same closing bracket is still found.
                    known = false;
                }
                if (known) {
                    pos = close + 1;
                    continue;
                }
            }
        }
        const char32_t ch = nextCodePoint(text, pos);
        if (ch == U'\r') continue;
        if (ch == U'\t') {
            out.push_back({U' ', current()});
            continue;
        }
        // Newlines stay because wrapCells splits lines on them.
        if (ch != U'\n' && (ch < 0x20 || ch == 0x7f)) continue;
        out.push_back({ch, current()});
    }
}

}  // namespace sd::term
