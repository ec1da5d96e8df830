#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/number_format.hpp"
#include "platform/text_hash.hpp"

namespace sd {

// A label's text that shows a whole number in decimal, rewritten every frame (a balance, a coin
// count). The number last written is kept with its text: while the number is the same and the
// label still holds that text, writing it again would change nothing, and the number is not
// formatted again.
class ShownNumber {
  public:
    void show(std::string& text, std::int32_t value) {
        if (valid_ && value == value_ && text.size() == size_ &&
            sameText(text.data(), digits_, size_)) {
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
    bool valid_ = false;
    std::int32_t value_ = 0;
    std::size_t size_ = 0;
    char digits_[12] = {};  // "-2147483648" at most
};

}  // namespace sd
