#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine log: the lines components write, in order, so a session or a test can read what was
// written since a point; an optional sink echoes every line as it comes (the terminal, CI).
//
// Memory stays bounded over a long run: only the newest lines are kept (at least keep(), at most
// twice that), while positions stay absolute. size() counts every line written since the start and
// firstKept() is the position of the oldest line still held, so entries()[i] is the line at
// position firstKept() + i. A reader holding an older position reads on from firstKept().
class Log {
  public:
    // Far above what a test or a session script writes; a 24-hour run writes some 100,000 lines.
    static constexpr std::size_t kDefaultKeep = 10'000;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // The kept lines, oldest first; the first is the line at position firstKept().
    [[nodiscard]] const std::vector<LogEntry>& entries() const { return entries_; }
    // Lines written since the start, dropped ones included: the position of the next line.
    [[nodiscard]] std::size_t size() const { return firstKept_ + entries_.size(); }
    [[nodiscard]] std::size_t firstKept() const { return firstKept_; }
    // The line at an absolute position, or null when it was dropped or is not written yet.
    [[nodiscard]] const LogEntry* at(std::size_t position) const;
    // True when a line equal to `text` was written at or after position `from`, among the kept
    // lines: a position before the window is searched from firstKept().
    [[nodiscard]] bool contains(std::string_view text, std::size_t from = 0) const;
    // Error lines written since the start, dropped ones included.
    [[nodiscard]] std::size_t errorCount() const { return errors_; }

    // How many of the newest lines are always kept (at least 1); once twice as many are held, the
    // oldest half goes in one step, so a write stays amortised constant time.
    [[nodiscard]] std::size_t keep() const { return keep_; }
    void setKeep(std::size_t lines);

    void setSink(std::function<void(const LogEntry&)> sink) { sink_ = std::move(sink); }

  private:
    void dropOldest(std::size_t count);

    std::vector<LogEntry> entries_;
    std::size_t firstKept_ = 0;
    std::size_t errors_ = 0;
    std::size_t keep_ = kDefaultKeep;
    std::function<void(const LogEntry&)> sink_;
};

}  // namespace sd
