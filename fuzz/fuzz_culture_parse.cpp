// The stored date-and-time texts as the game reads them back: a culture's general date-and-time
// parser (the free key's claim time, the missions' draw time) and the invariant "yyyy-MM-dd" date
// (the daily gift). The first byte picks the parser. Whatever the text, the parser must answer
// without a sanitizer report, and what it accepts must come back unchanged through a write and a
// read in the same culture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/culture.hpp"

namespace {

constexpr std::array<const char*, 10> kCultures = {"en-US", "de-DE", "fr-FR", "ja-JP", "ar-SA",
                                                   "th-TH", "ru-RU", "hi-IN", "fa-IR", "zh-CN"};

const sd::Culture& culture(std::size_t i) {
    static const auto* all = [] {
        auto* list = new std::array<sd::Culture*, kCultures.size()>();
        for (std::size_t k = 0; k < kCultures.size(); ++k)
            (*list)[k] = new sd::Culture(kCultures[k]);
        return list;
    }();
    return *(*all)[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t pick = data[0] % (kCultures.size() + 1);
    if (pick == kCultures.size()) {
        if (const auto date = sd::parseInvariantDate(text)) {
            if (sd::parseInvariantDate(sd::formatInvariantDate(*date)) != date) std::abort();
        }
        return 0;
    }
    const sd::Culture& c = culture(pick);
    if (const auto t = c.parse(text)) {
        if (c.parse(c.format(*t)) != t) std::abort();
    }
    return 0;
}
