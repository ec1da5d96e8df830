#pragma once

#include <cstdint>
#include <string>

namespace sd::rewards {

// Writes a countdown of `seconds` as hours, minutes and seconds ("{0:00}:{1:00}:{2:00}") into
// `out`, reusing its storage: the label is rewritten every frame and must not allocate. A time
// already run out shows as 00:00:00.
void writeCountdown(std::string& out, double seconds);

// A label's countdown, written as writeCountdown writes it. The hours and whole seconds last
// written are kept with their text: while a frame's countdown falls in the same second (most
// frames) and the label still holds that text, nothing is worked out again.
class ShownCountdown {
  public:
    void show(std::string& out, double seconds);

  private:
    bool valid_ = false;
    std::int32_t hours_ = 0;
    std::int32_t whole_ = 0;
    char text_[8] = {};
};

}  // namespace sd::rewards
