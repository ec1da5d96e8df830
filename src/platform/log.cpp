#include "platform/log.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace sd {

namespace {

// A log line quotes stored values as they are, and a profile may hold anything: a line break
// would split the line, and a terminal control code would reach the player's terminal with it.
// Those bytes (C0 controls, DEL, and the UTF-8 form of the C1 controls) are written as visible
// escapes; every other line is kept byte for byte.
bool needsEscape(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return true;
    return c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

// Whether any of eight bytes may need an escape: one below 0x20, a DEL, or 0xC2, the first byte of
// a C1 control. Exact for the first two; a 0xC2 is then looked at with the byte after it.
bool mayNeedEscape(std::uint64_t bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // Printable ASCII, nearly every byte of every line, settles it at once: no byte has its high
    // bit set, none lies below 0x20 (the lowest such borrows into its own high bit), none is DEL
    // (which carries into it). Any other word is looked at closely.
    if (((bytes | (bytes - kOnes * 0x20) | (bytes + kOnes)) & kHighs) == 0) return false;
    const auto anyZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    const std::uint64_t below20 = (bytes - kOnes * 0x20) & ~bytes & kHighs;
    return (below20 | anyZero(bytes ^ (kOnes * 0x7f)) | anyZero(bytes ^ (kOnes * 0xc2))) != 0;
}

std::string printable(std::string_view text) {
    // Nearly every line needs no escape: it is scanned eight bytes at a time, and its last eight
    // bytes at once (they overlap bytes already seen, which need no escape either).
    std::size_t i = 0;
    std::uint64_t bytes = 0;
    for (; i + sizeof bytes <= text.size(); i += sizeof bytes) {
        std::memcpy(&bytes, text.data() + i, sizeof bytes);
        if (mayNeedEscape(bytes)) break;
    }
    if (i < text.size() && text.size() - i < sizeof bytes && text.size() >= sizeof bytes) {
        std::memcpy(&bytes, text.data() + text.size() - sizeof bytes, sizeof bytes);
        if (!mayNeedEscape(bytes)) return std::string(text);
    }
    while (i < text.size() && !needsEscape(text, i)) ++i;
    if (i == text.size()) return std::string(text);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(text.substr(0, i));
    for (; i < text.size(); ++i) {
        if (!needsEscape(text, i)) {
            out.push_back(text[i]);
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
            if (c == 0xc2) {  // the C1 control's second byte goes with it
                const auto d = static_cast<unsigned char>(text[++i]);
                out += "\\x";
                out.push_back(kHex[d >> 4]);
                out.push_back(kHex[d & 0xf]);
            }
        }
    }
    return out;
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    if (entries_.size() >= 2 * keep_) dropOldest(keep_);
    entries_.push_back({level, printable(text)});
    if (level == LogLevel::Error) ++errors_;
    if (sink_) sink_(entries_.back());
}

void Log::dropOldest(std::size_t count) {
    count = std::min(count, entries_.size());
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count));
    firstKept_ += count;
}

void Log::setKeep(std::size_t lines) {
    keep_ = std::clamp<std::size_t>(lines, 1, std::numeric_limits<std::size_t>::max() / 2);
    if (entries_.size() >= 2 * keep_) dropOldest(entries_.size() - keep_);
}

const LogEntry* Log::at(std::size_t position) const {
    if (position < firstKept_ || position >= size()) return nullptr;
    return &entries_[position - firstKept_];
}

bool Log::contains(std::string_view text, std::size_t from) const {
    for (std::size_t i = std::max(from, firstKept_) - firstKept_; i < entries_.size(); ++i) {
        if (entries_[i].text == text) return true;
    }
    return false;
}

}  // namespace sd
