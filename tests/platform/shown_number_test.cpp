#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/shown_number.hpp"

namespace sd {
namespace {

// The label always ends up saying the number, whatever was done to its text in between.
TEST(ShownNumber, TheLabelAlwaysSaysTheNumberItWasLastGiven) {
    ShownNumber shown;
    std::string text = "old";
    struct Step {
        const char* what;
        const char* before;  // the text as something else left it (null: as it is)
        std::int32_t value;
        const char* after;
    };
    const Step steps[] = {
        {"first write", nullptr, 250, "250"},
        {"same number", nullptr, 250, "250"},
        {"another number", nullptr, 1200, "1200"},
        {"text changed from outside", "oops", 1200, "1200"},
        {"text cleared from outside", "", 1200, "1200"},
        {"negative", nullptr, -5, "-5"},
        {"widest", nullptr, INT_MIN, "-2147483648"},
        {"text of the same length", "-2147483647", INT_MIN, "-2147483648"},
        {"eight digits", nullptr, 12345678, "12345678"},
        {"a middle digit changed from outside", "12340678", 12345678, "12345678"},
        {"two digits", nullptr, 42, "42"},
        {"a short text changed from outside", "43", 42, "42"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) text = s.before;
        shown.show(text, s.value);
        EXPECT_EQ(text, s.after);
    }
}

}  // namespace
}  // namespace sd
