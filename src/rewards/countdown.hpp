#pragma once

#include <cstdint>
#include <cstring>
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
    // Inline: inside the second last written the hours and whole seconds are those kept, and
    // only the text needs looking at (nearly every frame).
    void show(std::string& out, double seconds) {
        const double left = seconds > 0.0 ? seconds : 0.0;
        if (left >= from_ && left < to_ && out.size() == sizeof text_ &&
            std::memcmp(out.data(), text_, sizeof text_) == 0) {
            return;
        }
        showOutsideTheKeptSecond(out, seconds);
    }

  private:
    void showOutsideTheKeptSecond(std::string& out, double seconds);

    bool valid_ = false;
    std::int32_t hours_ = 0;
    std::int32_t whole_ = 0;
    char text_[8] = {};
    // The seconds [from_, to_) show text_ (empty when no second is kept).
    double from_ = 0.0;
    double to_ = 0.0;
};

}  // namespace sd::rewards
