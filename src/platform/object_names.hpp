#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"

// How scripts and the terminal loop address the objects of a running game. A name matches an
// object by its own name or one of its names() (its bindings), and the runner adds two: `Class`,
// every object carrying a live component of that class, and `Class#i`, the object of the i-th live
// component of the class in scene order (`Coin#0`).
namespace sd {

// Every live object the name matches, in scene order, each once.
[[nodiscard]] std::vector<GameObject*> objectsNamed(const Engine& engine, std::string_view name);

// Up to `limit` names of live objects nearest to `name` (fewest edits, then longest common
// prefix), for an unknown name's report. Only names reasonably close are given.
[[nodiscard]] std::vector<std::string> nearestNames(const Engine& engine, std::string_view name,
                                                    std::size_t limit = 5);
// The same over any list of words (command names, operation names).
[[nodiscard]] std::vector<std::string> nearestWords(const std::vector<std::string>& words,
                                                    std::string_view word, std::size_t limit = 5);
// Text in double quotes, with `"` and `\` escaped as a session script writes them.
[[nodiscard]] std::string quoted(std::string_view text);
// ", "-joined, each in quotes: `"a", "b"`.
[[nodiscard]] std::string listQuoted(const std::vector<std::string>& words);

// Whether one of the object's names (its own or a binding's) holds `part`.
[[nodiscard]] bool nameContains(const GameObject& object, std::string_view part);

// One object as a report shows it: its name, then its other names in brackets.
[[nodiscard]] std::string describe(const GameObject& object);

// The active scene's visible objects as an indented tree with their names, texts and flags,
// the objects kept across loads after them; what `show` and the terminal loop print.
void showScene(const Engine& engine, std::ostream& out);

}  // namespace sd
