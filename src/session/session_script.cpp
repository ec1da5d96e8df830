/*
 * Turns session script text into tokenised lines, then into typed command arguments. splitScript
 * cuts the text at newlines and hands each line to tokenizeLine, whose tokens remember whether
 * they were quoted. SessionArgs then walks one line's tokens from left to right, its typed reads
 * going through take, which moves the position on. Syntax errors travel as SessionSyntaxError:
 * splitScript stores them per line, while the argument reads let them reach their caller.
 */
#include "session/session_script.hpp"

#include <charconv>
#include <cmath>

#include "platform/number_format.hpp"
#include "platform/object_names.hpp"
#include "profile/app_profile.hpp"

namespace sd::session {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string shown(const SessionToken& token) {
    return token.quoted ? quoted(token.text) : "\"" + token.text + "\"";
}

}  // namespace

std::vector<SessionToken> tokenizeLine(std::string_view line) {
    std::vector<SessionToken> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') break;
        SessionToken token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves closed false, so the line is
                    // reported as unclosed instead of being read past its end.
                    if (i == line.size()) break;
                    const char e = line[i++];
                    if (e != '"' && e != '\\') {
                        throw SessionSyntaxError(std::string("unknown escape \\") + e +
                                                 " in quoted text (only \\\" and \\\\ are known)");
                    }
                    token.text += e;
                    continue;
                }
                token.text += c;
            }
            if (!closed) throw SessionSyntaxError("quoted text is not closed");
            // Stops `"a"b` and also `"a"#b`; without this check the rest would pass as a second
            // word or a comment.
            if (i < line.size() && !isBlank(line[i])) {
                throw SessionSyntaxError("a closing quote must be followed by a blank");
            }
        } else {
            while (i < line.size() && !isBlank(line[i])) {
                if (line[i] == '"') {
                    throw SessionSyntaxError("a quote inside the word \"" + token.text +
                                             "\"; quoted text must stand alone");
                }
                token.text += line[i++];
            }
        }
        // Reached for `""` too, which gives a quoted token with empty text; a bare token has at
        // least one character.
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<ScriptLine> splitScript(std::string_view text) {
    std::vector<ScriptLine> out;
    int number = 0;
    std::size_t pos = 0;
    // A final newline leaves pos equal to text.size(), which yields one more empty line that is
    // dropped again: `a\n` gives `a` and an empty second line. The break below ends the loop.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ScriptLine entry;
        entry.line.number = number;
        entry.line.source = std::string(raw);
        try {
            // A throw skips the assignment, so tokens stays empty whenever error is set.
            entry.line.tokens = tokenizeLine(raw);
        } catch (const SessionSyntaxError& e) {
            entry.error = e.what();
        }
        if (!entry.line.tokens.empty() || !entry.error.empty()) out.push_back(std::move(entry));
        if (eol == text.size()) break;
        pos = eol + 1;
    }
    return out;
}

// The token returned lives in the caller's vector, which must outlast this object. A missing
// argument throws before next_ moves.
const SessionToken& SessionArgs::take(std::string_view what) {
    if (!more()) throw SessionSyntaxError(std::string(what) + " is missing");
    return tokens_[next_++];
}

std::string SessionArgs::name(std::string_view what) {
    const SessionToken& t = take(what);
    if (t.text.empty()) throw SessionSyntaxError(std::string(what) + " is empty");
    return t.text;
}

std::string SessionArgs::word(std::string_view what) {
    const SessionToken& t = take(what);
    if (t.quoted) {
        throw SessionSyntaxError(std::string(what) + " must be a bare word, got quoted text " +
                                 shown(t));
    }
    return t.text;
}

std::string SessionArgs::oneOf(std::string_view what,
                               const std::vector<std::string_view>& choices) {
    const SessionToken& t = take(what);
    // A quoted token matches no choice, even with the same letters, and goes on to the error.
    if (!t.quoted) {
        for (std::string_view c : choices) {
            if (t.text == c) return t.text;
        }
    }
    std::string list;
    for (std::string_view c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
    throw SessionSyntaxError(std::string(what) + " must be one of " + list + ", got " + shown(t));
}

std::string SessionArgs::text(std::string_view what) {
    const SessionToken& t = take(what);
    if (!t.quoted) {
        throw SessionSyntaxError(std::string(what) + " must be \"quoted text\", got " + shown(t));
    }
    return t.text;
}

std::int64_t SessionArgs::integer(std::string_view what, std::int64_t lo, std::int64_t hi) {
    const SessionToken& t = take(what);
    // Quoted digits such as `"5"` count as no value and get the same message as a number out of
    // range. Both bounds are themselves allowed.
    const auto value = t.quoted ? std::nullopt : parseInteger(t.text);
    if (!value || *value < lo || *value > hi) {
        throw SessionSyntaxError(std::string(what) + " must be a whole number from " +
                                 std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                                 shown(t));
    }
    return *value;
}

double SessionArgs::number(std::string_view what, double lo, double hi) {
    const SessionToken& t = take(what);
    const auto value = t.quoted ? std::nullopt : parseNumber(t.text);
    if (!value || *value < lo || *value > hi) {
        auto bound = [](double v) {
            std::string s = std::to_string(v);
            // to_string gives six decimals: 0.5 is `0.500000` and is cut to `0.5`, while 10 is
            // `10.000000`, cut to `10.` before the next line drops the point. The point keeps the
            // zeros of the whole part from being cut.
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        throw SessionSyntaxError(std::string(what) + " must be a number from " + bound(lo) +
                                 " to " + bound(hi) + ", got " + shown(t));
    }
    return *value;
}

void SessionArgs::end() {
    // Names just the first token left over, so this belongs after a command's last read.
    if (more()) throw SessionSyntaxError("unexpected " + shown(tokens_[next_]) + " at the end");
}

}  // namespace sd::session
