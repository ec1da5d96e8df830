#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sd {

// Composite number patterns of the game's labels: literal text with items "{index}" and
// "{index:0...0}". An item writes integer argument `index` in decimal; a format of n zeros pads it
// to at least n digits, after the minus sign of a negative value (-5 with "00" gives "-05").
// Leading zeros in the index are allowed ("{01:00}" is argument 1 with format "00"); "{{" and "}}"
// write a brace. Nothing else is an item: any other format, a stray brace or an index without an
// argument is a fault in the pattern, reported by the status.
enum class FormatStatus {
    Ok,
    BadPattern,       // unclosed or stray brace, missing index, a format other than zeros
    MissingArgument,  // an index at or past the number of arguments
    BufferFull,       // the caller's buffer ended; what fits was written
};

struct FormatResult {
    std::size_t size = 0;  // characters written into the buffer (no terminating NUL)
    FormatStatus status = FormatStatus::Ok;
};

// Writes into a caller's fixed buffer; never allocates. On a fault the buffer holds the text
// written before the faulty item.
[[nodiscard]] FormatResult formatNumbersTo(std::span<char> out, std::string_view pattern,
                                           std::span<const std::int64_t> args);
// Replaces the contents of `out`; allocates only when `out` lacks the capacity, so a label string
// reused every frame stops allocating once it has grown. On a fault `out` holds the text written
// before the faulty item.
FormatStatus formatNumbers(std::string& out, std::string_view pattern,
                           std::span<const std::int64_t> args);
// The same as a new string; a faulty pattern gives the text up to its faulty item.
[[nodiscard]] std::string formatNumbers(std::string_view pattern,
                                        std::span<const std::int64_t> args);

// Argument-list forms: formatNumbersTo(buffer, "{0:00}:{1:00}:{2:00}", hours, minutes, seconds).
template <std::integral... Ints>
[[nodiscard]] FormatResult formatNumbersTo(std::span<char> out, std::string_view pattern,
                                           Ints... args) {
    const std::array<std::int64_t, sizeof...(Ints)> values{static_cast<std::int64_t>(args)...};
    return formatNumbersTo(out, pattern, std::span<const std::int64_t>(values));
}
template <std::integral... Ints>
FormatStatus formatNumbers(std::string& out, std::string_view pattern, Ints... args) {
    const std::array<std::int64_t, sizeof...(Ints)> values{static_cast<std::int64_t>(args)...};
    return formatNumbers(out, pattern, std::span<const std::int64_t>(values));
}
template <std::integral... Ints>
[[nodiscard]] std::string formatNumbers(std::string_view pattern, Ints... args) {
    const std::array<std::int64_t, sizeof...(Ints)> values{static_cast<std::int64_t>(args)...};
    return formatNumbers(pattern, std::span<const std::int64_t>(values));
}

// Plain decimal text of a balance: "-12", "0", "2147483647".
[[nodiscard]] std::string toDecimal(std::int32_t value);
// The same into an existing string, without allocating (11 characters fit its own storage); a
// string that already holds the number is left untouched.
void assignDecimal(std::string& out, std::int32_t value);

// The nearest whole number to `value`, halves to the even neighbour, written in plain digits with
// its sign however large it is ("100000", "-3", never "1e+05"; a zero is "0"), into a caller's
// buffer without allocating. Not finite: "inf", "-inf" or "nan". Returns the characters written,
// 0 when the buffer is too small for them.
[[nodiscard]] std::size_t writeWholeNumberTo(std::span<char> out, double value);

// Floating-point seconds and rates to int32 without undefined conversions: NaN gives 0, values
// beyond the int32 range give its nearest end.
// Nearest whole number, a value exactly halfway going to the even neighbour (2.5 gives 2).
[[nodiscard]] std::int32_t roundHalfEvenToInt32(double value);
// The whole number at or below the value.
[[nodiscard]] std::int32_t floorToInt32(double value);

// Reads a whole number or nullopt (no sign other than a leading '-', no blanks, no overflow).
[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view text);
// Reads a finite decimal number ("1.9", "-0.5", "2") or nullopt.
[[nodiscard]] std::optional<double> parseNumber(std::string_view text);

}  // namespace sd
