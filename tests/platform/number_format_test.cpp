/*
 * Checks number-to-text formatting and the rounding of doubles to 32-bit integers. The pattern
 * tables run each row through a form that yields a string and one that fills a caller's buffer, so
 * both must agree on text, and for faulty patterns on status too. Buffer results are read back
 * through the returned size, not up to a terminator. The tests share only the constants below, so
 * they can run in any order.
 */
#include "platform/number_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace sd {
namespace {

// The 32-bit limits are held as 64-bit values because the case tables list arguments as
// std::int64_t.
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
// The magnitude of this value does not fit in std::int64_t, so a formatter that simply negated it
// to get its digits would overflow.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

constexpr std::string_view kHoursMinutesSeconds = "{0:00}:{1:00}:{2:00}";
// An argument index may have a leading zero: {01:00} is argument 1 with at least two digits, so
// {1, 29} gives "01:29".
constexpr std::string_view kMinutesSeconds = "{00:00}:{01:00}";

// Every kind of value a countdown can show, through both the string and the buffer forms.
TEST(NumberFormat, CountdownPatterns) {
    struct Case {
        std::string_view pattern;
        std::vector<std::int64_t> args;
        std::string_view text;
    };
    // The zeros after the colon set a minimum digit count that leaves out the sign: -5 under 00
    // becomes "-05", while 100 keeps its three digits. Fields are not carried over, so 60 minutes
    // stays 60. Doubled braces stand for one literal brace: "{{{0}}} }}{{" with 7 reads as {{,
    // {0}, }}, a space, }} and {{, giving "{7} }{".
    const std::vector<Case> cases = {
        {kHoursMinutesSeconds, {0, 0, 0}, "00:00:00"},
        {kHoursMinutesSeconds, {0, 0, 9}, "00:00:09"},
        {kHoursMinutesSeconds, {0, 0, 10}, "00:00:10"},
        {kHoursMinutesSeconds, {0, 59, 59}, "00:59:59"},
        {kHoursMinutesSeconds, {12, 0, 0}, "12:00:00"},
        {kHoursMinutesSeconds, {99, 60, 99}, "99:60:99"},
        {kHoursMinutesSeconds, {100, 5, 7}, "100:05:07"},
        {kHoursMinutesSeconds, {-5, 0, -1}, "-05:00:-01"},
        {kHoursMinutesSeconds, {-123, 0, 0}, "-123:00:00"},
        {kHoursMinutesSeconds, {kMax32, kMin32, 0}, "2147483647:-2147483648:00"},
        {kHoursMinutesSeconds, {kMin64, 0, 0}, "-9223372036854775808:00:00"},
        {kMinutesSeconds, {0, 0}, "00:00"},
        {kMinutesSeconds, {1, 29}, "01:29"},
        {kMinutesSeconds, {9, 10}, "09:10"},
        {kMinutesSeconds, {59, 59}, "59:59"},
        {kMinutesSeconds, {60, 0}, "60:00"},
        {kMinutesSeconds, {100, 5}, "100:05"},
        {kMinutesSeconds, {-1, -30}, "-01:-30"},
        {kMinutesSeconds, {kMin32, kMax32}, "-2147483648:2147483647"},
        {"{0}", {0}, "0"},
        {"{0}", {-12}, "-12"},
        {"FPS: {0}", {60}, "FPS: 60"},
        {"{0:0000} {0:0} {0:}", {7}, "0007 7 7"},
        {"{1}{0}{1}", {1, 2}, "212"},
        {"{{{0}}} }}{{", {7}, "{7} }{"},
        {"no items", {}, "no items"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumbers(c.pattern, c.args), c.text) << c.pattern;
        // The longest text in the table has 26 characters, so 64 bytes never turn a row into
        // BufferFull.
        std::array<char, 64> buffer{};
        const FormatResult result = formatNumbersTo(buffer, c.pattern, c.args);
        EXPECT_EQ(result.status, FormatStatus::Ok) << c.pattern;
        EXPECT_EQ(std::string_view(buffer.data(), result.size), c.text) << c.pattern;
    }
    // Here the arguments are passed one by one instead of as a container.
    std::array<char, 16> buffer{};
    const FormatResult r = formatNumbersTo(buffer, kHoursMinutesSeconds, 1, 2, 3);
    EXPECT_EQ(std::string_view(buffer.data(), r.size), "01:02:03");
}

TEST(NumberFormat, FaultyPatternsAreReportedWithTheTextBeforeTheFault) {
    struct Case {
        std::string_view pattern;
        FormatStatus status;
        std::string_view written;
    };
    // Output stops at the fault, and a faulty item writes nothing of itself: "{0}:}" gives "7:"
    // before the lone closing brace. An index too long for a 64-bit integer is a BadPattern,
    // whereas 1000000 is well formed and merely has no argument.
    const std::vector<Case> cases = {
        {"a{", FormatStatus::BadPattern, "a"},
        {"a{0", FormatStatus::BadPattern, "a"},
        {"{}", FormatStatus::BadPattern, ""},
        {"{x}", FormatStatus::BadPattern, ""},
        {"{ 0}", FormatStatus::BadPattern, ""},
        {"{0,5}", FormatStatus::BadPattern, ""},
        {"{0:#0}", FormatStatus::BadPattern, ""},
        {"{0:D2}", FormatStatus::BadPattern, ""},
        {"{0:00", FormatStatus::BadPattern, ""},
        {"{0}:}", FormatStatus::BadPattern, "7:"},
        {"{99999999999999999999999}", FormatStatus::BadPattern, ""},
        {"{0}-{1}", FormatStatus::MissingArgument, "7-"},
        {"{1000000}", FormatStatus::MissingArgument, ""},
    };
    for (const auto& c : cases) {
        // The old content must disappear even when formatting fails, so that a label never shows
        // stale text.
        std::string out = "old";
        // Only argument 0 exists, which makes {1} the missing one in "{0}-{1}".
        EXPECT_EQ(formatNumbers(out, c.pattern, 7), c.status) << c.pattern;
        EXPECT_EQ(out, c.written) << c.pattern;
        std::array<char, 32> buffer{};
        const FormatResult result = formatNumbersTo(buffer, c.pattern, 7);
        EXPECT_EQ(result.status, c.status) << c.pattern;
        EXPECT_EQ(std::string_view(buffer.data(), result.size), c.written) << c.pattern;
    }
}

// A label buffer that is too small is filled and no further: the bytes after it stay untouched.
TEST(NumberFormat, BufferFormNeverWritesPastTheBuffer) {
    // The full text has nine characters, so only size 9 ends in Ok. Size 0 must write nothing, and
    // size 2 keeps "-0", cutting through a number.
    for (std::size_t size = 0; size <= 9; ++size) {
        std::array<char, 16> memory;
        // The filler does not occur in the expected text, so any byte written past the span shows
        // up in the last loop.
        memory.fill('#');
        const FormatResult r =
            formatNumbersTo(std::span<char>(memory.data(), size), kHoursMinutesSeconds, -5, 7, 30);
        const std::string_view full = "-05:07:30";
        EXPECT_EQ(r.status, size < full.size() ? FormatStatus::BufferFull : FormatStatus::Ok);
        EXPECT_EQ(r.size, std::min(size, full.size()));
        EXPECT_EQ(std::string_view(memory.data(), r.size), full.substr(0, r.size));
        for (std::size_t i = size; i < memory.size(); ++i) EXPECT_EQ(memory[i], '#') << size;
    }
}

// The per-frame labels: once a string has grown, rewriting it keeps its storage.
TEST(NumberFormat, RewritingALabelReusesItsStorage) {
    std::string label;
    // The capacity is set above the longest text written below, the eight characters of
    // "12:00:00", so no rewrite has a reason to allocate.
    label.reserve(32);
    const char* storage = label.data();
    // Steps of 997 seconds vary all three fields: 43200 gives 12:00:00 and the next value, 42203,
    // gives 11:43:23.
    for (std::int64_t s = 43200; s >= 0; s -= 997) {
        ASSERT_EQ(formatNumbers(label, kHoursMinutesSeconds, s / 3600, s % 3600 / 60, s % 60),
                  FormatStatus::Ok);
        assignDecimal(label, static_cast<std::int32_t>(-s));
        EXPECT_EQ(label.data(), storage);
    }
}

TEST(NumberFormat, DecimalText) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "0"},
        {-12, "-12"},
        {7, "7"},
        {1000000, "1000000"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(toDecimal(value), text);
        // The old text is longer than every result, so leftover characters or appending would be
        // noticed.
        std::string out = "previous text";
        assignDecimal(out, value);
        EXPECT_EQ(out, text);
    }
}

TEST(NumberFormat, WholeNumbersInPlainDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.4, "0"},
        {2.5, "2"},
        {3.5, "4"},
        {-2.5, "-2"},
        {1e5, "100000"},
        {1e21, "1000000000000000000000"},
        {-7e15, "-7000000000000000"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const auto& c : cases) {
        std::array<char, 32> buffer{};
        const std::size_t n = writeWholeNumberTo(buffer, c.value);
        EXPECT_EQ(std::string_view(buffer.data(), n), c.text) << c.value;
    }
    std::array<char, 5> small{};
    // Unlike the pattern form, which keeps what fits, this one reports 0 rather than a cut number.
    EXPECT_EQ(writeWholeNumberTo(small, 100000.0), 0u);  // does not fit: nothing
    // Five digits fill the five bytes exactly; no room is needed for a terminator.
    EXPECT_EQ(writeWholeNumberTo(small, 99999.0), 5u);
}

TEST(NumberFormat, RoundingToInt32) {
    const double inf = std::numeric_limits<double>::infinity();
    // Ties go to the even integer, so 59.5 and 60.5 both give 60. Values beyond the range,
    // infinities included, stop at the nearest limit, and NaN gives 0.
    const std::vector<std::pair<double, std::int32_t>> halfEven = {
        {1.4, 1},
        {1.5, 2},
        {2.5, 2},
        {0.5, 0},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {-2.6, -3},
        {59.4, 59},
        {59.5, 60},
        {60.5, 60},
        {61.5, 62},
        {43199.999, 43200},
        {2147483646.5, 2147483646},
        {2147483647.4, 2147483647},
        {3e9, 2147483647},
        {-3e9, -2147483647 - 1},
        {inf, 2147483647},
        {-inf, -2147483647 - 1},
        {std::nan(""), 0},
    };
    for (const auto& [value, expected] : halfEven) {
        EXPECT_EQ(roundHalfEvenToInt32(value), expected) << value;
    }
    // Floor goes towards negative infinity, so -0.1 gives -1 where a plain cast would give 0.
    // Limits and NaN behave as in the rounding above.
    const std::vector<std::pair<double, std::int32_t>> floors = {
        {0.0, 0},          {0.99, 0},           {-0.1, -1},
        {3599.9, 3599},    {1e300, 2147483647}, {-1e300, -2147483647 - 1},
        {std::nan(""), 0},
    };
    for (const auto& [value, expected] : floors) {
        EXPECT_EQ(floorToInt32(value), expected) << value;
    }
}

}  // namespace
}  // namespace sd
