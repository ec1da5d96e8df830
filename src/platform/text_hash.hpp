#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace sd {

// A quick hash of a short text (a profile key, an operation or binding name), eight bytes at a
// time: the tables of keys and names are looked up thousands of times per scene load, and their
// texts are a few dozen bytes at most.
[[nodiscard]] inline std::uint64_t hashText(std::string_view text) noexcept {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ text.size();
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    if (n > 0) {
        // The last eight bytes when there are eight (a fixed-size read, no call), else byte by
        // byte.
        std::uint64_t word = 0;
        if (text.size() >= 8) {
            std::memcpy(&word, text.data() + text.size() - 8, 8);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        }
        h = (h ^ word) * 0x94d049bb133111ebULL;
        h ^= h >> 29;
    }
    h *= 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 32);
}

// For the standard hashed containers keyed by text, looked up by view without making a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return static_cast<std::size_t>(hashText(text));
    }
};

}  // namespace sd
