#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "terminal/grid.hpp"

namespace sd::term {

// A colour of the engine's rich-text markup: a name (`red`, `orange`, ...) or `#RGB`, `#RGBA`,
// `#RRGGBB`, `#RRGGBBAA`, optionally in quotes. False when `value` is neither.
bool parseMarkupColor(std::string_view value, glm::vec4& out);

// The terminal colour a label's text colour is drawn in. On the terminal's own background, white
// and near-black text take the terminal's default colour, so that no label vanishes on a dark or
// a light terminal; on a drawn background (`onBackground`) every colour is kept.
[[nodiscard]] std::int16_t textColor(const glm::vec4& color, bool onBackground = false);

// Turns a label's text into styled characters. The markup tags `<b>`, `<i>`, `<color=...>`,
// `<size=...>` and their closing tags set the look and are never shown; any other text, a
// malformed or unknown tag included, is shown as written. Newlines are kept as '\n' cells.
// `out` is cleared and refilled, so a frame that styles the same labels allocates nothing.
void styleMarkup(std::string_view text, Style base, std::vector<Cell>& out);

// Breaks styled characters into lines of at most `width` cells, at spaces where it can and
// inside a word only when one word is wider than a line. Calls `line(first, count)` for each
// line, in order, with the leading spaces of a wrapped line dropped.
template <class F>
void wrapCells(const std::vector<Cell>& cells, int width, F&& line) {
    const std::size_t n = cells.size();
    const auto w = static_cast<std::size_t>(width > 0 ? width : 1);
    std::size_t start = 0;
    while (start <= n) {
        std::size_t nl = start;
        while (nl < n && cells[nl].ch != U'\n') ++nl;
        // One paragraph: [start, nl).
        std::size_t p = start;
        if (p == nl) line(p, std::size_t{0});
        while (p < nl) {
            if (nl - p <= w) {
                line(p, nl - p);
                break;
            }
            std::size_t cut = p + w;
            std::size_t space = cut;
            while (space > p && cells[space].ch != U' ') --space;
            if (space > p) cut = space;
            std::size_t end = cut;
            while (end > p && cells[end - 1].ch == U' ') --end;
            line(p, end - p);
            p = cut;
            while (p < nl && cells[p].ch == U' ') ++p;
        }
        if (nl >= n) break;
        start = nl + 1;
    }
}

}  // namespace sd::term
