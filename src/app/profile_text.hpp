#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/preference_store.hpp"

namespace sd::app {

// Why `key` cannot be written by the profile tool (empty, or holding a control character that
// would break the tool's one-line-per-key listing), or nullopt when it can.
[[nodiscard]] std::optional<std::string> unwritableKeyReason(std::string_view key);

// One line of `profile show` for a key and its value: `KEY int N` or `KEY str "TEXT"`. A key of
// printable ASCII without spaces, quotes or backslashes is written as it is, any other in double
// quotes; in quotes `"` and `\` are escaped and control characters written as \n, \r, \t or \xNN,
// so that no key or value can look like another line, or like another key.
[[nodiscard]] std::string shownEntry(std::string_view key, const StoredValue& value);

}  // namespace sd::app
