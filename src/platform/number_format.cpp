/*
 * Expands brace patterns with integer arguments, writes and rounds numbers, and parses them
 * strictly. One pattern walker serves both a fixed buffer and a growing string: it hands
 * characters to a sink one at a time, and a refused put() travels back up as BufferFull. Doubles
 * bound for int32 are rounded first and clamped last, so the conversion is always in range. No
 * state is kept between calls.
 */
#include "platform/number_format.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace sd {

namespace {

// Writes into a fixed buffer and remembers whether anything was cut off.
class BufferSink {
  public:
    explicit BufferSink(std::span<char> out) : out_(out) {}
    bool put(char c) {
        // A full buffer refuses the character and leaves size_ at the count that fitted; an empty
        // span refuses the first one.
        if (size_ == out_.size()) return false;
        out_[size_++] = c;
        return true;
    }
    [[nodiscard]] std::size_t size() const { return size_; }

  private:
    std::span<char> out_;
    std::size_t size_ = 0;
};

class StringSink {
  public:
    // The string is emptied before the pattern is read, so the pattern must not be a view into
    // that same string.
    explicit StringSink(std::string& out) : out_(out) { out_.clear(); }
    bool put(char c) {
        out_.push_back(c);
        return true;
    }
    [[nodiscard]] std::size_t size() const { return out_.size(); }

  private:
    std::string& out_;
};

// Digits are collected lowest first and written backwards. For -5 with minDigits 2, count is 1, so
// the output is the sign, one padding zero and the 5: "-05".
template <class Sink>
bool writeNumber(Sink& sink, std::int64_t value, std::size_t minDigits) {
    // The magnitude in unsigned arithmetic, so that INT64_MIN has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The largest magnitude, that of INT64_MIN, has 19 digits.
    char digits[20];
    std::size_t count = 0;
    // The body runs at least once, so that zero still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0 && !sink.put('-')) return false;
    for (std::size_t i = count; i < minDigits; ++i) {
        if (!sink.put('0')) return false;
    }
    while (count > 0) {
        if (!sink.put(digits[--count])) return false;
    }
    return true;
}

template <class Sink>
FormatStatus writeComposite(Sink& sink, std::string_view pattern,
                            std::span<const std::int64_t> args) {
    constexpr std::size_t kMaxIndex = 1'000'000;  // far past any argument list, short of overflow
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        if (c == '}') {
            // Items consume their own closing brace below, so one met here stands outside any item
            // and is valid only when doubled.
            if (pos + 1 == pattern.size() || pattern[pos + 1] != '}')
                return FormatStatus::BadPattern;
            if (!sink.put('}')) return FormatStatus::BufferFull;
            pos += 2;
            continue;
        }
        if (c != '{') {
            if (!sink.put(c)) return FormatStatus::BufferFull;
            ++pos;
            continue;
        }
        // Tested before the item is parsed, so "{{0}}" writes "{0}" and uses no argument.
        if (pos + 1 < pattern.size() && pattern[pos + 1] == '{') {
            if (!sink.put('{')) return FormatStatus::BufferFull;
            pos += 2;
            continue;
        }
        ++pos;
        std::size_t index = 0;
        std::size_t indexDigits = 0;
        while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9') {
            index = index * 10 + static_cast<std::size_t>(pattern[pos++] - '0');
            // Tested after each digit, so the next multiplication starts from at most 1'000'000.
            if (index > kMaxIndex) return FormatStatus::BadPattern;
            ++indexDigits;
        }
        if (indexDigits == 0) return FormatStatus::BadPattern;
        std::size_t minDigits = 0;
        if (pos < pattern.size() && pattern[pos] == ':') {
            ++pos;
            while (pos < pattern.size() && pattern[pos] == '0') {
                ++minDigits;
                ++pos;
            }
        }
        // Catches both a pattern that ends inside an item and a format character other than zero,
        // as in "{0:0x}".
        if (pos == pattern.size() || pattern[pos] != '}') return FormatStatus::BadPattern;
        ++pos;
        // The item's syntax is judged first: a malformed item gives BadPattern even when its index
        // has no argument either.
        if (index >= args.size()) return FormatStatus::MissingArgument;
        if (!writeNumber(sink, args[index], minDigits)) return FormatStatus::BufferFull;
    }
    return FormatStatus::Ok;
}

}  // namespace

FormatResult formatNumbersTo(std::span<char> out, std::string_view pattern,
                             std::span<const std::int64_t> args) {
    BufferSink sink(out);
    const FormatStatus status = writeComposite(sink, pattern, args);
    // The size is passed on for a failed status too, so the caller knows how much partial text is
    // there.
    return {sink.size(), status};
}

FormatStatus formatNumbers(std::string& out, std::string_view pattern,
                           std::span<const std::int64_t> args) {
    StringSink sink(out);
    return writeComposite(sink, pattern, args);
}

std::string formatNumbers(std::string_view pattern, std::span<const std::int64_t> args) {
    std::string out;
    formatNumbers(out, pattern, args);
    return out;
}

std::string toDecimal(std::int32_t value) {
    std::string out;
    assignDecimal(out, value);
    return out;
}

void assignDecimal(std::string& out, std::int32_t value) {
    // The longest int32 text, "-2147483648", has 11 characters, so to_chars cannot run out of room
    // and its error code is not read.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    // Balances and counts are written every frame and mostly unchanged: a text that already says
    // the number is left as it is.
    if (out != text) out.assign(text);
}

std::size_t writeWholeNumberTo(std::span<char> out, double value) {
    // The default rounding mode rounds halves to the even neighbour (59.5 and 60.5 both give 60).
    double whole = std::nearbyint(value);
    if (whole == 0.0) whole = 0.0;  // -0.4 rounds to -0, which shows as 0
    // Fixed notation with precision 0 rules out an exponent, but a very large double can then need
    // over 300 characters.
    const auto [end, error] =
        std::to_chars(out.data(), out.data() + out.size(), whole, std::chars_format::fixed, 0);
    if (error != std::errc()) return 0;
    return static_cast<std::size_t>(end - out.data());
}

namespace {

// Casting a double outside the int32 range, or NaN, is undefined, so those cases are answered
// before the cast. NaN needs its own test because it fails both comparisons.
std::int32_t saturate(double whole) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (std::isnan(whole)) return 0;
    if (whole >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (whole <= kMin) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

}  // namespace

// Works from floor(), so the result does not depend on the current rounding mode. 2.5 has the even
// floor 2 and stays there; 3.5 has the odd floor 3 and gives 4; -2.5 has the odd floor -3 and
// gives -2.
std::int32_t roundHalfEvenToInt32(double value) {
    if (!std::isfinite(value)) return saturate(value);
    const double below = std::floor(value);
    const double fraction = value - below;
    double whole = below + 1;
    if (fraction < 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) == 0)) whole = below;
    return saturate(whole);
}

std::int32_t floorToInt32(double value) {
    return saturate(std::floor(value));
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not belong, so the end must be compared too:
    // "12a" reads 12 but is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Fixed format stops at an exponent, so "1e5" fails the end test. The finite test is for "inf"
    // and "nan", which from_chars accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace sd
