/*
 * Stores a screen of character cells row by row in one vector, draws into it with clipping, and
 * reads it back as text. Strings come in through text, which decodes them with nextCodePoint and
 * stores them with put; row encodes cells again with appendUtf8, and dump and find build on row.
 * The colour half is separate: paletteColor picks a palette index for an RGB colour, paletteRgb
 * goes the other way, and basicColor uses that to reduce an index to the first eight colours.
 */
#include "terminal/grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace sd::term {

// Negative sizes become 0. The clear is needed because the vector keeps its old cells, which would
// turn up at other positions once the width changes.
void Grid::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cells_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    clear();
}

void Grid::clear(Style style) {
    std::fill(cells_.begin(), cells_.end(), Cell{U' ', style});
}

void Grid::put(int x, int y, char32_t ch, Style style) {
    if (!contains(x, y)) return;
    Cell& c = at(x, y);
    c.ch = ch;
    c.style = style;
}

// Characters left of column 0, or on a row outside the grid, are not drawn but still count: "abcd"
// at x = -2 shows "cd" in columns 0 and 1 and returns 4. Each code point takes one cell, whatever
// its display width.
int Grid::text(int x, int y, std::string_view utf8, Style style, int maxWidth) {
    int used = 0;
    std::size_t pos = 0;
    while (pos < utf8.size() && used < maxWidth && x + used < width_) {
        const char32_t ch = nextCodePoint(utf8, pos);
        if (ch < 0x20 || ch == 0x7f) continue;  // control characters take no cell
        put(x + used, y, ch, style);
        ++used;
    }
    return used;
}

// Clips the rectangle once so that the loop can use the unchecked at. With x = -2 and w = 5 it
// covers columns 0 to 2; a negative size draws nothing.
void Grid::fill(int x, int y, int w, int h, char32_t ch, Style style) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int r = y0; r < y1; ++r) {
        for (int c = x0; c < x1; ++c) at(c, r) = Cell{ch, style};
    }
}

void Grid::blit(const Grid& source, int fromRow, int x, int y, int h) {
    for (int r = 0; r < h; ++r) {
        const int sr = fromRow + r;
        if (sr < 0 || sr >= source.height() || y + r < 0 || y + r >= height_) continue;
        for (int c = 0; c < source.width(); ++c) {
            if (contains(x + c, y + r)) at(x + c, y + r) = source.at(c, sr);
        }
    }
}

std::string Grid::row(int y) const {
    std::string out;
    if (y < 0 || y >= height_) return out;
    for (int x = 0; x < width_; ++x) appendUtf8(out, at(x, y).ch);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Grid::dump() const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
        out += row(y);
        out += '\n';
    }
    return out;
}

bool Grid::find(std::string_view needle, int& column, int& rowIndex) const {
    for (int y = 0; y < height_; ++y) {
        const std::string r = row(y);
        // row has dropped trailing blanks, so a needle that ends in spaces may not match.
        const std::size_t at = r.find(needle);
        if (at == std::string::npos) continue;
        // Columns count code points, not bytes.
        int col = 0;
        for (std::size_t i = 0; i < at;) {
            nextCodePoint(r, i);
            ++col;
        }
        column = col;
        rowIndex = y;
        return true;
    }
    return false;
}

// The caller must pass pos < s.size(), since the first byte is read unchecked. pos moves forward
// on every path, which is what lets the decoding loops end.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    pos += static_cast<std::size_t>(extra) + 1;
    // Rejects encodings longer than needed, surrogates and values past the Unicode limit. C0 AF
    // decodes to 0x2F, below kMin[1] = 0x80. pos has already passed the whole sequence, so it
    // gives a single U+FFFD.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr std::array<Rgb, 16> kSystem = {{{0, 0, 0},
                                          {205, 0, 0},
                                          {0, 205, 0},
                                          {205, 205, 0},
                                          {0, 0, 238},
                                          {205, 0, 205},
                                          {0, 205, 205},
                                          {229, 229, 229},
                                          {127, 127, 127},
                                          {255, 0, 0},
                                          {0, 255, 0},
                                          {255, 255, 0},
                                          {92, 92, 255},
                                          {255, 0, 255},
                                          {0, 255, 255},
                                          {255, 255, 255}}};

int distance2(Rgb a, int r, int g, int b) {
    const int dr = a.r - r, dg = a.g - g, db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

// Ties keep the lower level: 115 lies 20 from both 95 and 135 and gives step 1.
int cubeStep(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - v) <
            std::abs(kCubeLevels[static_cast<std::size_t>(best)] - v))
            best = i;
    }
    return best;
}

int channel(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<int>(std::lround(v * 255.0f));
}

}  // namespace

// Compares the nearest cube colour with a grey and keeps the cube on a tie. For 0.5 in each
// component, channel gives 128; the cube offers 102 (135 each) and the grey ramp 244 (128 each),
// so 244 wins.
std::int16_t paletteColor(float rf, float gf, float bf) {
    const int r = channel(rf), g = channel(gf), b = channel(bf);
    const int cube = 16 + 36 * cubeStep(r) + 6 * cubeStep(g) + cubeStep(b);
    // Adding 5 before dividing rounds to the nearest grey step of 10.
    const int grey = 232 + std::clamp(((r + g + b) / 3 - 8 + 5) / 10, 0, 23);
    const int pick =
        distance2(paletteRgb(grey), r, g, b) < distance2(paletteRgb(cube), r, g, b) ? grey : cube;
    return static_cast<std::int16_t>(pick);
}

// Index 196 gives i = 180 and steps 5, 0, 0, hence (255, 0, 0). Negative indexes read as white,
// and indexes above 255 as 255.
Rgb paletteRgb(int index) {
    if (index < 0) return {255, 255, 255};
    if (index < 16) return kSystem[static_cast<std::size_t>(index)];
    if (index < 232) {
        const int i = index - 16;
        return {static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 36)]),
                static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>((i / 6) % 6)]),
                static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i % 6)])};
    }
    const auto v = static_cast<std::uint8_t>(8 + 10 * (std::min(index, 255) - 232));
    return {v, v, v};
}

// The default colour stays -1. Index 208 is (255, 135, 0), which is nearer to (205, 205, 0) than
// to (205, 0, 0), so it becomes 3.
int basicColor(int index) {
    if (index < 0) return -1;
    const Rgb c = paletteRgb(index);
    int best = 0;
    for (int i = 1; i < 8; ++i) {
        if (distance2(kSystem[static_cast<std::size_t>(i)], c.r, c.g, c.b) <
            distance2(kSystem[static_cast<std::size_t>(best)], c.r, c.g, c.b))
            best = i;
    }
    return best;
}

}  // namespace sd::term
