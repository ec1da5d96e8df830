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

// The engine log: every line a component writes, kept in order so a session or a test can read
// what was written since a point; an optional sink echoes lines as they come (the terminal, CI).
class Log {
  public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    [[nodiscard]] const std::vector<LogEntry>& entries() const { return entries_; }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    // True when a line equal to `text` was written at or after position `from`.
    [[nodiscard]] bool contains(std::string_view text, std::size_t from = 0) const;

    void setSink(std::function<void(const LogEntry&)> sink) { sink_ = std::move(sink); }

  private:
    std::vector<LogEntry> entries_;
    std::function<void(const LogEntry&)> sink_;
};

}  // namespace sd
