/*
 * Turns marked-up strings into styled cells with styleMarkup and checks the character, boldness
 * and colour of each cell. The cells then feed wrapCells, whose callback receives index ranges
 * into them rather than text. The remaining tests cover the pieces underneath: colour parsing,
 * UTF-8 decoding, clipped writes to a Grid and the palette numbers.
 */
#include "terminal/markup.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/grid.hpp"

namespace sd::term {
namespace {

std::string visible(const std::vector<Cell>& cells) {
    std::string out;
    for (const Cell& c : cells) appendUtf8(out, c.ch);
    return out;
}

// The two masks hold one character per visible cell, so their length must match the shown text.
struct MarkupCase {
    std::string text;
    std::string shown;
    std::string bold;     // 'b' where the cell is bold, '.' where not
    std::string colored;  // 'c' where the cell has a colour of its own, '.' where not
};

TEST(TerminalMarkup, TagsSetTheLookAndAreNeverShown) {
    const std::vector<MarkupCase> cases = {
        {"<b>STUNT</b> DRIVE", "STUNT DRIVE", "bbbbb......", "..........."},
        {"<color=#FF0000>red</color>!", "red!", "....", "ccc."},
        {"<color=orange>o</color>", "o", ".", "c"},
        {"<color=\"#00FF00AA\"><b>g</b></color>", "g", "b", "c"},
        {"<COLOR=Yellow>y</color>", "y", ".", "c"},
        {"<size=40>big</size>", "big", "...", "..."},
        {"<i>it</i>", "it", "..", ".."},
        // Unknown or malformed tags are text.
        {"<x>", "<x>", "...", "..."},
        {"<color=nope>n", "<color=nope>n", ".............", "............."},
        {"a < b", "a < b", ".....", "....."},
        {"<b>open", "open", "bbbb", "...."},
        // Stray closing tags disappear; white and black take the terminal's own colour.
        {"</b></color>x", "x", ".", "."},
        {"<color=white>w</color><color=#000000>k</color>", "wk", "..", ".."},
    };
    // One vector serves all the cases, which works because styleMarkup replaces what the last call
    // left there.
    std::vector<Cell> cells;
    for (const MarkupCase& c : cases) {
        styleMarkup(c.text, {}, cells);
        // An ASSERT, because the loop below indexes the masks by cell and a wrong length would
        // read past them.
        ASSERT_EQ(visible(cells), c.shown) << c.text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ((cells[i].style.attrs & kBold) != 0, c.bold[i] == 'b')
                << c.text << " at " << i;
            EXPECT_EQ(cells[i].style.fg != kDefaultColor, c.colored[i] == 'c')
                << c.text << " at " << i;
        }
    }
    // Closing the inner colour must bring back the outer red, not the default, so the tags have to
    // be kept as a stack.
    styleMarkup("<color=#FF0000>r<color=#00FF00>g</color>r</color>", {}, cells);
    EXPECT_EQ(cells[0].style.fg, paletteColor(1, 0, 0));
    EXPECT_EQ(cells[1].style.fg, paletteColor(0, 1, 0));
    EXPECT_EQ(cells[2].style.fg, paletteColor(1, 0, 0));
}

TEST(TerminalMarkup, ColoursByNameAndHexInEveryLength) {
    glm::vec4 c;
    ASSERT_TRUE(parseMarkupColor("#F00", c));
    EXPECT_EQ(c, glm::vec4(1, 0, 0, 1));
    ASSERT_TRUE(parseMarkupColor("#0F08", c));
    // A single hex digit is scaled by 15, so the alpha digit 8 gives 8/15, about 0.53.
    EXPECT_FLOAT_EQ(c.a, 8.0f / 15.0f);
    ASSERT_TRUE(parseMarkupColor("#336699", c));
    EXPECT_FLOAT_EQ(c.g, 0x66 / 255.0f);
    ASSERT_TRUE(parseMarkupColor("'red'", c));
    // Refused are digit counts of 0, 1, 2 and 5, non-hex digits, a name with a letter too many and
    // an unclosed quote.
    for (const char* bad : {"", "#", "#12", "#12345", "#GGGGGG", "redd", "\"red"}) {
        EXPECT_FALSE(parseMarkupColor(bad, c)) << bad;
    }
}

TEST(TerminalMarkup, WrapsAtSpacesAndSplitsOnlyWordsWiderThanALine) {
    std::vector<Cell> cells;
    styleMarkup("We use your data\nto show ads abcdefghijkl", {}, cells);
    std::vector<std::string> lines;
    wrapCells(cells, 8, [&](std::size_t first, std::size_t count) {
        std::string line;
        for (std::size_t i = 0; i < count; ++i) appendUtf8(line, cells[first + i].ch);
        lines.push_back(line);
    });
    // At width 8, "your data" would take 9 cells, so it breaks at the space; the 12-letter word
    // fills one line with 8 and leaves 4.
    const std::vector<std::string> expected = {"We use", "your",     "data", "to show",
                                               "ads",    "abcdefgh", "ijkl"};
    EXPECT_EQ(lines, expected);
}

TEST(TerminalGrid, DecodesUtf8AndReplacesWhatIsMalformed) {
    // The literal is cut after \xC3 because a hex escape would otherwise swallow the A that
    // follows.
    const std::string text =
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97"  // a é € 🚗
        "\xC3"                                   // cut short
        "A\x80\xED\xA0\x80\xC0\xAF";             // stray, surrogate, overlong
    std::vector<char32_t> points;
    // nextCodePoint moves pos itself; the loop ends only if malformed bytes move it on too.
    for (std::size_t pos = 0; pos < text.size();) points.push_back(nextCodePoint(text, pos));
    const std::vector<char32_t> expected = {U'a', U'é',   U'€',   U'🚗',  0xFFFD,
                                            U'A', 0xFFFD, 0xFFFD, 0xFFFD};
    EXPECT_EQ(points, expected);

    Grid grid(6, 2);
    EXPECT_EQ(grid.text(4, 0, "héllo", {}), 2) << "clipped at the right edge";
    // Starting at column -2, x and y fall off the left edge and z lands in column 0.
    grid.text(-2, 1, "xyz", {});
    EXPECT_EQ(grid.row(0), "    hé");
    EXPECT_EQ(grid.row(1), "z");
    int col = -1, row = -1;
    ASSERT_TRUE(grid.find("é", col, row));
    EXPECT_EQ(col, 5);
}

TEST(TerminalGrid, PaletteColoursRoundTripAndFallBackToTheBasicEight) {
    // In the 256-colour palette the cube starts at 16 with red weighing 36: 16 + 5 * 36 = 196.
    EXPECT_EQ(paletteColor(1, 0, 0), 196);
    EXPECT_EQ(paletteColor(0, 0, 0), 16);
    EXPECT_EQ(paletteColor(1, 1, 1), 231);
    EXPECT_EQ(paletteColor(0.5f, 0.5f, 0.5f), 244);
    EXPECT_EQ(basicColor(196), 1);
    EXPECT_EQ(basicColor(226), 3);
    EXPECT_EQ(basicColor(kDefaultColor), -1);
}

}  // namespace
}  // namespace sd::term
