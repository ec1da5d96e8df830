#include "platform/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sd {
namespace {

// Lines "0", "1", ... written to a log that keeps the newest `keep`; every third one an error.
Log written(std::size_t keep, std::size_t lines) {
    Log log;
    log.setKeep(keep);
    for (std::size_t i = 0; i < lines; ++i) {
        log.write(i % 3 == 0 ? LogLevel::Error : LogLevel::Info, std::to_string(i));
    }
    return log;
}

TEST(LogRetention, KeepsTheNewestLinesAtTheirAbsolutePositions) {
    struct Case {
        std::size_t lines, firstKept;
    };
    // keep 4: at 8 held lines the oldest 4 go before the 9th is written.
    for (const Case c :
         {Case{3, 0}, Case{8, 0}, Case{9, 4}, Case{12, 4}, Case{13, 8}, Case{100, 92}}) {
        SCOPED_TRACE(c.lines);
        const Log log = written(4, c.lines);
        EXPECT_EQ(log.size(), c.lines);
        EXPECT_EQ(log.firstKept(), c.firstKept);
        ASSERT_EQ(log.entries().size(), c.lines - c.firstKept);
        EXPECT_GE(log.entries().size(), std::min<std::size_t>(c.lines, 4));
        EXPECT_LE(log.entries().size(), 8u);
        for (std::size_t p = c.firstKept; p < c.lines; ++p) {
            ASSERT_NE(log.at(p), nullptr);
            EXPECT_EQ(log.at(p)->text, std::to_string(p));
            EXPECT_EQ(&log.entries()[p - c.firstKept], log.at(p));
        }
        if (c.firstKept > 0) {
            EXPECT_EQ(log.at(c.firstKept - 1), nullptr);
        }
        EXPECT_EQ(log.at(c.lines), nullptr);
        EXPECT_EQ(log.errorCount(), (c.lines + 2) / 3);  // dropped errors still counted
    }
}

TEST(LogRetention, EveryLineReachesTheSinkAsItIsWritten) {
    Log log;
    log.setKeep(2);
    std::vector<std::string> echoed;
    log.setSink([&](const LogEntry& e) { echoed.push_back(e.text); });
    for (int i = 0; i < 10; ++i) log.info(std::to_string(i));
    EXPECT_EQ(echoed, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(log.firstKept(), 6u);
}

TEST(LogRetention, ContainsSearchesFromAnAbsolutePositionOrFromTheWindow) {
    const Log log = written(4, 13);  // lines 8 to 12 kept
    ASSERT_EQ(log.firstKept(), 8u);
    EXPECT_TRUE(log.contains("10", 9));
    EXPECT_TRUE(log.contains("10", 10));
    EXPECT_FALSE(log.contains("10", 11));  // written before the position asked for
    EXPECT_FALSE(log.contains("10", 13));  // a position not written yet
    // A position older than the window reads from its first line; a dropped line is not found.
    EXPECT_TRUE(log.contains("8", 2));
    EXPECT_TRUE(log.contains("12"));
    EXPECT_FALSE(log.contains("7"));
    EXPECT_FALSE(log.contains("3", 3));
}

TEST(LogRetention, ShrinkingTheBoundDropsAtOnceAndEscapesStillApply) {
    Log log;
    for (int i = 0; i < 50; ++i) log.error("line\n" + std::to_string(i));
    log.setKeep(5);
    EXPECT_EQ(log.firstKept(), 45u);
    EXPECT_EQ(log.entries().size(), 5u);
    EXPECT_EQ(log.entries().front().text, "line\\n45");
    EXPECT_EQ(log.errorCount(), 50u);
    log.setKeep(0);  // treated as 1: the newest line stays readable
    log.info("last");
    ASSERT_NE(log.at(50), nullptr);
    EXPECT_EQ(log.at(50)->text, "last");
}

// Lines are scanned in blocks of eight bytes: an escape is found wherever it falls, a C1 control
// split across two blocks included, and text outside the escaped bytes stays byte for byte.
TEST(LogRetention, EscapesControlBytesWhereverTheyFall) {
    const std::string a7(7, 'a');
    const std::string a16(16, 'a');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {a7 + "\xc2\x85" + "b", a7 + "\\xc2\\x85b"},
        {a7 + "b\xc2\xa0 no-break space", a7 + "b\xc2\xa0 no-break space"},
        {a16 + "\x7f", a16 + "\\x7f"},
        {a16 + "\t" + a16, a16 + "\\t" + a16},
        {"\x1b[2J" + a16, "\\x1b[2J" + a16},
        {a16 + "\x1f\x20\x80", a16 + "\\x1f \x80"},
        {"ünïcödé ≠ text that passes several blocks", "ünïcödé ≠ text that passes several blocks"},
        {a16 + "ends on \xc2", a16 + "ends on \xc2"},
        {"", ""},
    };
    Log log;
    for (const auto& [written, kept] : cases) {
        log.info(written);
        EXPECT_EQ(log.entries().back().text, kept) << written;
    }
}

}  // namespace
}  // namespace sd
