#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The session language's lines: one command a line, words separated by blanks, "quoted text" with
// \" and \\ as its only escapes, and `#` starting a comment where a word would start (so `Coin#0`
// is a name, while `tap X  # accept` ends at the `#`). Blank and comment lines are skipped.
namespace sd::session {

// A line that cannot be read: its text is quoted in the report and the script stops there.
class SessionSyntaxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SessionToken {
    std::string text;     // without the quotes, escapes resolved
    bool quoted = false;  // written as "text"
};

struct SessionLine {
    int number = 0;      // 1-based line of the script
    std::string source;  // the line as written, without its end of line
    std::vector<SessionToken> tokens;
};

// The words of one line; empty for a blank or comment line. Throws SessionSyntaxError.
[[nodiscard]] std::vector<SessionToken> tokenizeLine(std::string_view line);

// The lines of a script that hold a command. A line that cannot be split is returned with no
// tokens and `error` set, so the runner can report it at its place.
struct ScriptLine {
    SessionLine line;
    std::string error;
};
[[nodiscard]] std::vector<ScriptLine> splitScript(std::string_view text);

// Reads a command's arguments in order; each read throws SessionSyntaxError naming what was
// expected. Commands parse their whole line before the script runs.
class SessionArgs {
  public:
    SessionArgs(const std::vector<SessionToken>& tokens, std::size_t first)
        : tokens_(tokens), next_(first) {}

    [[nodiscard]] bool more() const { return next_ < tokens_.size(); }
    [[nodiscard]] const SessionToken* peek() const { return more() ? &tokens_[next_] : nullptr; }

    // An object name or key: a bare word, or quoted text for a name with blanks.
    std::string name(std::string_view what);
    // A bare word (a keyword such as `int`, an operator, a time).
    std::string word(std::string_view what);
    // One of the given bare words.
    std::string oneOf(std::string_view what, const std::vector<std::string_view>& choices);
    // Quoted text.
    std::string text(std::string_view what);
    // A whole number from lo to hi.
    std::int64_t integer(std::string_view what, std::int64_t lo, std::int64_t hi);
    // A finite decimal number from lo to hi.
    double number(std::string_view what, double lo, double hi);
    // Nothing may follow.
    void end();

  private:
    const SessionToken& take(std::string_view what);

    const std::vector<SessionToken>& tokens_;
    std::size_t next_;
};

}  // namespace sd::session
