#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace sd::window {

// A run of a label's text in one look.
struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
    bool bold = false;
};

// Splits a label's text with the engine's rich-text markup into runs: `<b>`, `<i>`,
// `<color=...>` (a name or #RGB, #RGBA, #RRGGBB, #RRGGBBAA), `<size=...>` and their closing tags
// set the look and are not shown; any other text, a malformed or unknown tag included, is shown as
// written. `base` is the label's own colour; a markup colour replaces it (its alpha multiplied).
// Returns the number of runs; `out` keeps its room (and its strings') from call to call, so
// only the first that many entries are this text's.
std::size_t parseMarkup(std::string_view text, const glm::vec4& base, std::vector<TextRun>& out);

// A markup colour value; false when it is none.
bool parseColor(std::string_view value, glm::vec4& out);

}  // namespace sd::window
