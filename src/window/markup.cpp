/*
 * Turns a label's marked-up text into runs of one colour and weight each, and reads colour values.
 * parseMarkup walks the text once: a recognised tag changes the bold count or the colour stack,
 * and other text is appended to the run for the current look. Colour tags go through parseColor,
 * and a value it refuses leaves the whole tag in the text as written. Nothing is kept between
 * calls except what the caller holds in `out`.
 */
#include "window/markup.hpp"

#include <array>
#include <cstdint>

namespace sd::window {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    std::uint32_t rgb;
};
// Names match exactly, case included. The array size must equal the number of entries: a spare one
// would have an empty name, and an empty colour value would then match it as black.
constexpr std::array<Named, 16> kNames = {{
    {"black", 0x000000},
    {"blue", 0x0000ff},
    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},
    {"green", 0x008000},
    {"grey", 0x808080},
    {"gray", 0x808080},
    {"lightblue", 0xadd8e6},
    {"lime", 0x00ff00},
    {"magenta", 0xff00ff},
    {"orange", 0xffa500},
    {"purple", 0x800080},
    {"red", 0xff0000},
    {"white", 0xffffff},
    {"yellow", 0xffff00},
}};

}  // namespace

// One pair of matching quotes around the value is dropped first, single or double. `out` is
// written only on success.
bool parseColor(std::string_view v, glm::vec4& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        const std::size_t n = v.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        const bool shortForm = n <= 4;
        const std::size_t channels = shortForm ? n : n / 2;
        // Starts at 1 so that the forms without an alpha channel come out opaque.
        glm::vec4 c{1.0f};
        for (std::size_t i = 0; i < channels; ++i) {
            int value = 0;
            if (shortForm) {
                const int d = hexDigit(v[i]);
                if (d < 0) return false;
                // A single digit counts as if written twice, and 17 is 0x11: `8` gives 136, the
                // same as `88`, and `f` gives 255.
                value = d * 17;
            } else {
                const int hi = hexDigit(v[2 * i]), lo = hexDigit(v[2 * i + 1]);
                if (hi < 0 || lo < 0) return false;
                value = hi * 16 + lo;
            }
            c[static_cast<glm::length_t>(i)] = static_cast<float>(value) / 255.0f;
        }
        out = c;
        return true;
    }
    for (const Named& n : kNames) {
        if (n.name == v) {
            out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f,
                   static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                   static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
            return true;
        }
    }
    return false;
}

std::size_t parseMarkup(std::string_view text, const glm::vec4& base, std::vector<TextRun>& out) {
    std::size_t used = 0;
    // The colour and bold stacks are shallow in every label the game has.
    std::array<glm::vec4, 8> colors{};
    std::size_t depth = 0;
    int bold = 0;
    const auto current = [&]() {
        // The label's alpha scales the markup colour's, so a label at alpha 0.5 shows an opaque
        // red at 0.5 too.
        return depth ? colors[depth - 1] * glm::vec4(1, 1, 1, base.a) : base;
    };
    // Finds the run to append to. The last one is continued while the look is unchanged, so a pair
    // of tags with nothing between them does not split the text; otherwise the next slot is taken
    // and its old text cleared.
    const auto run = [&]() -> TextRun& {
        if (used > 0) {
            TextRun& last = out[used - 1];
            if (last.color == current() && last.bold == (bold > 0)) return last;
        }
        if (used == out.size()) out.emplace_back();
        TextRun& r = out[used++];
        r.text.clear();
        r.color = current();
        r.bold = bold > 0;
        return r;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                glm::vec4 c;
                if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    // Held at zero, so a stray closing tag cannot cancel a later `<b>`.
                    bold = bold > 0 ? bold - 1 : 0;
                } else if (tag == "i" || tag == "/i" || tag == "/size" ||
                           tag.starts_with("size=")) {
                } else if (tag.starts_with("color=") && parseColor(tag.substr(6), c)) {
                    if (depth < colors.size()) colors[depth++] = c;
                } else if (tag == "/color") {
                    if (depth > 0) --depth;
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Searching from i + 1 takes an unrecognised `<` as text and keeps the loop moving: "1 <
        // 2" is appended as "1 " and "< 2", both to one run.
        const std::size_t next = text.find('<', i + 1);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        run().text.append(text.substr(i, end - i));
        i = end;
    }
    return used;
}

}  // namespace sd::window
