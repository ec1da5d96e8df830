#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/number_format.hpp"

namespace sd {

// A label's text that shows a whole number in decimal, rewritten every frame (a balance, a coin
// count). The number last written is kept with its text: while the number is the same and the
// label still holds that text, writing it again would change nothing, and the number is not
// formatted again.
class ShownNumber {
  public:
    void show(std::string& text, std::int32_t value) {
        if (valid_ && value == value_ && text.size() == size_ && sameDigits(text.data())) {
            return;
        }
        assignDecimal(text, value);
        valid_ = text.size() <= sizeof digits_;
        if (!valid_) return;
        value_ = value;
        size_ = text.size();
        std::memcpy(digits_, text.data(), size_);
    }

  private:
    // Whether `text` begins with the kept digits, read as two words that may overlap instead of
    // through a library compare: the label is looked at every frame.
    [[nodiscard]] bool sameDigits(const char* text) const {
        if (size_ >= 8) return sameWords<std::uint64_t>(text);
        if (size_ >= 4) return sameWords<std::uint32_t>(text);
        for (std::size_t i = 0; i < size_; ++i) {
            if (text[i] != digits_[i]) return false;
        }
        return true;
    }
    template <class Word>
    [[nodiscard]] bool sameWords(const char* text) const {
        Word a, b, c, d;
        std::memcpy(&a, text, sizeof a);
        std::memcpy(&b, digits_, sizeof b);
        std::memcpy(&c, text + size_ - sizeof c, sizeof c);
        std::memcpy(&d, digits_ + size_ - sizeof d, sizeof d);
        return a == b && c == d;
    }

    bool valid_ = false;
    std::int32_t value_ = 0;
    std::size_t size_ = 0;
    char digits_[12] = {};  // "-2147483648" at most
};

}  // namespace sd
