#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The terminal game draws into a grid of cells (a character and its look) that tests read
// directly; a thin layer paints the grid on the real terminal.
namespace sd::term {

// Attribute bits of a cell.
inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kDim = 2;
inline constexpr std::uint8_t kReverse = 4;
inline constexpr std::uint8_t kUnderline = 8;

// A colour of the 256-colour terminal palette, or the terminal's own default.
inline constexpr std::int16_t kDefaultColor = -1;

struct Style {
    std::int16_t fg = kDefaultColor;
    std::int16_t bg = kDefaultColor;
    std::uint8_t attrs = 0;

    friend bool operator==(const Style&, const Style&) = default;
    [[nodiscard]] Style with(std::uint8_t more) const {
        return {fg, bg, std::uint8_t(attrs | more)};
    }
};

struct Cell {
    char32_t ch = U' ';
    Style style;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells. Resizing keeps the storage, so a frame of the same size allocates nothing.
class Grid {
  public:
    Grid() = default;
    Grid(int width, int height) { resize(width, height); }

    // Sets the size and clears every cell.
    void resize(int width, int height);
    void clear(Style style = {});
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }
    [[nodiscard]] Cell& at(int x, int y) { return cells_[index(x, y)]; }
    [[nodiscard]] const Cell& at(int x, int y) const { return cells_[index(x, y)]; }

    // Draws one character; outside the grid nothing happens.
    void put(int x, int y, char32_t ch, Style style);
    // Draws UTF-8 text from (x, y) on one row, at most `maxWidth` cells and no further than the
    // grid's right edge; returns the cells used.
    int text(int x, int y, std::string_view utf8, Style style, int maxWidth = INT_MAX);
    void fill(int x, int y, int w, int h, char32_t ch, Style style);
    // Copies rows [fromRow, fromRow + h) of `source` to (x, y), clipped to both grids.
    void blit(const Grid& source, int fromRow, int x, int y, int h);

    // The characters of row `y` as UTF-8, trailing blanks removed (tests and diagnostics).
    [[nodiscard]] std::string row(int y) const;
    // Every row joined with newlines.
    [[nodiscard]] std::string dump() const;
    // Where `needle` first appears on some row, as (column, row); false when nowhere.
    bool find(std::string_view needle, int& column, int& rowIndex) const;

  private:
    [[nodiscard]] std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

// Decodes the UTF-8 code point at `pos` and moves past it; a malformed sequence gives U+FFFD and
// moves one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
void appendUtf8(std::string& out, char32_t ch);

// The palette colour nearest to an RGB colour with components from 0 to 1.
[[nodiscard]] std::int16_t paletteColor(float r, float g, float b);
struct Rgb {
    std::uint8_t r, g, b;
};
[[nodiscard]] Rgb paletteRgb(int index);
// The nearest of the 8 basic colours, for terminals without the 256-colour palette.
[[nodiscard]] int basicColor(int index);

// Palette colours the front end draws with.
namespace color {
inline constexpr std::int16_t kBlack = 16;
inline constexpr std::int16_t kRed = 196;
inline constexpr std::int16_t kDarkRed = 88;
inline constexpr std::int16_t kGreen = 46;
inline constexpr std::int16_t kYellow = 226;
inline constexpr std::int16_t kCyan = 51;
inline constexpr std::int16_t kMagenta = 201;
inline constexpr std::int16_t kWhite = 231;
inline constexpr std::int16_t kGrey = 244;
inline constexpr std::int16_t kTrack = 238;
inline constexpr std::int16_t kBar = 24;
}  // namespace color

}  // namespace sd::term
