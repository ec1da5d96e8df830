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

// Whether the `size` bytes at `a` and at `b` are the same, a word at a time, the last word
// overlapping the one before it: the texts compared (profile keys, object names) are short, and a
// call to the library's compare would cost more than comparing them.
[[gnu::always_inline]] inline bool sameText(const char* a, const char* b, std::size_t size) {
    const auto word64 = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto word32 = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            if (word64(a + i) != word64(b + i)) return false;
        }
        return word64(a + size - 8) == word64(b + size - 8);
    }
    if (size >= 4) return word32(a) == word32(b) && word32(a + size - 4) == word32(b + size - 4);
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// For the standard hashed containers keyed by text, looked up by view without making a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return static_cast<std::size_t>(hashText(text));
    }
};

}  // namespace sd
