// The session expectations: `expect WHAT ...`. Each failure reads "expected ..., got ...".
#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "platform/object_names.hpp"
#include "platform/ui.hpp"
#include "session/session.hpp"

namespace sd::session {

namespace {

// Checks the state of a running game, its profile and its log against what a script expects. Each
// command's outer function parses the arguments and returns a step holding copies of them; the
// step reads the state when it runs and calls fail on a mismatch. Steps change nothing they
// inspect, except that `expect log` moves the session's logCursor, which `expect no-log` also
// reads. The order of log expectations in a script therefore matters. Several helpers dereference
// a pointer straight after a failure branch, so they rely on fail not returning.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The flag expectations share one shape: a name, a flag read from the object, two words for it.
SessionCommand flagExpectation(std::string word, std::string opposite, bool wanted,
                               std::string summary,
                               bool (*read)(Session&, GameObject&, const std::string&)) {
    // The word serves as both command name and message. For "hidden" with wanted false, a visible
    // object gives "expected X hidden, got visible".
    std::string name = "expect " + word;
    std::string usage = name + " NAME";
    // The lambdas capture by value because the step outlives this call and its parameters. The
    // reader is a plain function pointer, so a lambda passed for it cannot capture anything.
    return {name, usage, std::move(summary), [=](SessionArgs& a) -> SessionStep {
                std::string target = a.name("NAME");
                a.end();
                return [=](Session& s) {
                    // The name is resolved when the step runs, so it can refer to an object that
                    // did not exist when the script was parsed.
                    GameObject& object = s.single(target);
                    const bool value = read(s, object, target);
                    if (value != wanted) {
                        s.fail("expected " + target + " " + word + ", got " + opposite);
                    }
                };
            }};
}

Button& buttonOf(Session& s, GameObject& object, const std::string& name) {
    Button* b = object.getComponent<Button>();
    // This must leave the function, as the pointer is dereferenced next.
    if (!b) s.fail("expected " + name + " to be a button, got an object with no Button");
    return *b;
}

// "1 0.5 0 1" for a colour.
std::string colour(const glm::vec4& c) {
    // The stream's default format keeps up to six significant digits, so 1.0 prints as "1" and a
    // third as "0.333333".
    return number(c.r) + " " + number(c.g) + " " + number(c.b) + " " + number(c.a);
}

void expectKeyInt(Session& s, const std::string& key, const std::string& op, std::int64_t n) {
    const auto value = s.profile().value(key);
    const std::string expected = "expected key " + key + " " + op + " " + std::to_string(n);
    // A missing key fails for every operator, != included: absence does not count as a different
    // number.
    if (!value) s.fail(expected + ", got missing");
    const auto* i = std::get_if<std::int32_t>(&*value);
    // A stored text fails for every operator too, and the message shows what was found instead.
    if (!i) s.fail(expected + ", got " + describeValue(*value));
    const std::int64_t v = *i;
    // The last branch stands for >= and would take any other word as well, so callers must pass
    // one of the six comparison operators.
    const bool ok = op == "="    ? v == n
                    : op == "!=" ? v != n
                    : op == "<"  ? v < n
                    : op == "<=" ? v <= n
                    : op == ">"  ? v > n
                                 : v >= n;
    if (!ok) s.fail(expected + ", got " + std::to_string(v));
}

void expectKeyText(Session& s, const std::string& key, const std::string& text) {
    const auto value = s.profile().value(key);
    const std::string expected = "expected key " + key + " = " + quoted(text);
    if (!value) s.fail(expected + ", got missing");
    const auto* t = std::get_if<std::string>(&*value);
    // Types must agree: a key holding the integer 5 does not equal the text "5".
    if (!t) s.fail(expected + ", got " + describeValue(*value));
    if (*t != text) s.fail(expected + ", got " + quoted(*t));
}

// Where `line` was written at or after `from`, or npos.
std::size_t findLog(const std::vector<LogEntry>& log, const std::string& line, std::size_t from) {
    // A start at or past the end is allowed and finds nothing, which is the case when no line was
    // written since the last match.
    for (std::size_t i = from; i < log.size(); ++i) {
        if (log[i].text == line) return i;
    }
    return std::string::npos;
}

void expectLog(Session& s, const std::string& line) {
    const auto& log = s.log();
    // With the lines A, B, A and the cursor at 0, expecting B matches index 1 and sets the cursor
    // to 2. Expecting A then matches index 2, and one more A fails. The first A was skipped and
    // can no longer be matched.
    const std::size_t at = findLog(log, line, s.logCursor);
    if (at != std::string::npos) {
        // Stepping past the match keeps one written line from satisfying two expectations.
        s.logCursor = at + 1;
        return;
    }
    std::string got = "no such line among the " + std::to_string(log.size() - s.logCursor) +
                      " written since the last match";
    // The search from the cursor has already failed, so a hit from index 0 must lie before it. The
    // hint separates a wrong order in the script from a line that was never written.
    if (findLog(log, line, 0) != std::string::npos) got += " (it was written before that match)";
    if (log.size() > s.logCursor) {
        std::string last;
        // Shows at most three lines and none from before the cursor: with 10 lines and the cursor
        // at 4 it starts at 7, with the cursor at 9 it shows one. The size test keeps the unsigned
        // subtraction from wrapping on a short log.
        const std::size_t from = std::max(s.logCursor, log.size() >= 3 ? log.size() - 3 : 0);
        for (std::size_t i = from; i < log.size(); ++i) {
            last += (last.empty() ? "" : ", ") + quoted(log[i].text);
        }
        got += "; the last: " + last;
    }
    s.fail("expected log " + quoted(line) + ", got " + got);
}

const SessionCommandRegistrar kExpectations{
    {"expect scene", "expect scene N", "the active scene's build index",
     [](SessionArgs& a) -> SessionStep {
         const auto n = a.integer("N", -1, 1'000'000);
         a.end();
         return [n](Session& s) {
             const int got = s.game().activeSceneIndex();
             if (got != n) {
                 s.fail("expected scene " + std::to_string(n) + ", got scene " +
                        std::to_string(got));
             }
         };
     }},
    flagExpectation("active", "inactive", true, "the object's own active flag",
                    [](Session&, GameObject& o, const std::string&) { return o.activeSelf(); }),
    flagExpectation("inactive", "active", false, "the object's own active flag is off",
                    [](Session&, GameObject& o, const std::string&) { return o.activeSelf(); }),
    flagExpectation(
        "visible", "hidden", true, "the object is active in the hierarchy",
        [](Session&, GameObject& o, const std::string&) { return o.activeInHierarchy(); }),
    flagExpectation(
        "hidden", "visible", false, "the object is not active in the hierarchy",
        [](Session&, GameObject& o, const std::string&) { return o.activeInHierarchy(); }),
    flagExpectation("interactable", "not-interactable", true, "the button's interactable flag",
                    [](Session& s, GameObject& o, const std::string& name) {
                        // The flag is on the Button and not on the object, so the component is
                        // fetched first. Visibility is not tested here.
                        return buttonOf(s, o, name).interactable;
                    }),
    flagExpectation("not-interactable", "interactable", false,
                    "the button's interactable flag is off",
                    [](Session& s, GameObject& o, const std::string& name) {
                        return buttonOf(s, o, name).interactable;
                    }),
    {"expect gone", "expect gone NAME", "no live object has the name",
     [](SessionArgs& a) -> SessionStep {
         std::string name = a.name("NAME");
         a.end();
         return [name](Session& s) {
             // Uses the list of matches and not the single lookup, because finding none is the
             // success here.
             const auto found = objectsNamed(s.game(), name);
             if (found.empty()) return;
             std::string list;
             for (const GameObject* o : found) list += (list.empty() ? "" : "; ") + describe(*o);
             s.fail("expected no live object named " + quoted(name) + ", got " +
                    std::to_string(found.size()) + ": " + list);
         };
     }},
    {"expect text", "expect text NAME \"TEXT\"", "the object's text label, markup as written",
     [](SessionArgs& a) -> SessionStep {
         std::string name = a.name("NAME");
         std::string text = a.text("TEXT");
         a.end();
         return [name, text](Session& s) {
             const Text* t = s.single(name).getComponent<Text>();
             const std::string expected = "expected text of " + name + " " + quoted(text);
             if (!t) s.fail(expected + ", got an object with no Text");
             // The comparison is exact, so markup, case and spaces all count.
             if (t->text != text) s.fail(expected + ", got " + quoted(t->text));
         };
     }},
    {"expect color", "expect color NAME R G B A",
     "the text colour, or the raw image tint (0 to 1, within 1/255)",
     [](SessionArgs& a) -> SessionStep {
         std::string name = a.name("NAME");
         glm::vec4 want;
         want.r = static_cast<float>(a.number("R", 0.0, 1.0));
         want.g = static_cast<float>(a.number("G", 0.0, 1.0));
         want.b = static_cast<float>(a.number("B", 0.0, 1.0));
         want.a = static_cast<float>(a.number("A", 0.0, 1.0));
         a.end();
         return [name, want](Session& s) {
             GameObject& object = s.single(name);
             const std::string expected = "expected color of " + name + " " + colour(want);
             glm::vec4 got;
             // Text is tried first, so an object that has both components is judged by its text
             // colour.
             if (const Text* t = object.getComponent<Text>()) {
                 got = t->color;
             } else if (const RawImage* image = object.getComponent<RawImage>()) {
                 got = image->color;
             } else {
                 // Also relies on fail not returning, since the colour would otherwise be read
                 // without having been set.
                 s.fail(expected + ", got an object with no Text or RawImage");
             }
             for (int i = 0; i < 4; ++i) {
                 // One step of an 8-bit channel is about 0.0039, and the small extra absorbs float
                 // rounding. Against 0.5, a channel of 0.502 passes and one of 0.51 fails. The
                 // message gives the whole colour, not just the channel that differs.
                 if (std::fabs(got[i] - want[i]) > 1.0f / 255.0f + 1e-6f) {
                     s.fail(expected + ", got " + colour(got));
                 }
             }
         };
     }},
    {"expect key", "expect key KEY OP N | expect key KEY = \"TEXT\" | expect key KEY missing",
     "a profile key: OP one of = != < <= > >=",
     [](SessionArgs& a) -> SessionStep {
         std::string key = a.name("KEY");
         const std::string op = a.oneOf("OP", {"=", "!=", "<", "<=", ">", ">=", "missing"});
         // This form takes no value, so the argument list must end before a number or text is
         // looked for.
         if (op == "missing") {
             a.end();
             return [key](Session& s) {
                 // A key that holds 0 or an empty text is present and fails this check.
                 if (auto v = s.profile().value(key)) {
                     s.fail("expected key " + key + " missing, got " + describeValue(*v));
                 }
             };
         }
         // Peeking leaves the token in place for the read that follows. The quotes decide the
         // type: = "5" compares a text and = 5 an integer.
         const SessionToken* next = a.peek();
         if (next && next->quoted) {
             // Raised while parsing, so a text with an operator such as < never becomes a step.
             if (op != "=") throw SessionSyntaxError("a text can only be compared with =");
             std::string text = a.text("TEXT");
             a.end();
             return [key, text](Session& s) { expectKeyText(s, key, text); };
         }
         // The bounds are those of the stored 32-bit integer, so a number no key could hold is
         // refused.
         const std::int64_t n = a.integer("N", INT32_MIN, INT32_MAX);
         a.end();
         return [key, op, n](Session& s) { expectKeyInt(s, key, op, n); };
     }},
    {"expect log", "expect log \"LINE\"",
     "a log line equal to LINE since the last matched one; the search goes on after it",
     [](SessionArgs& a) -> SessionStep {
         std::string line = a.text("LINE");
         a.end();
         return [line](Session& s) { expectLog(s, line); };
     }},
    {"expect no-log", "expect no-log \"LINE\"", "no log line equal to LINE since the last match",
     [](SessionArgs& a) -> SessionStep {
         std::string line = a.text("LINE");
         a.end();
         return [line](Session& s) {
             // Looks only at lines written so far, from the cursor on, and leaves the cursor
             // alone. A following `expect log` searches the same lines.
             if (findLog(s.log(), line, s.logCursor) != std::string::npos) {
                 s.fail("expected no log " + quoted(line) + " since the last match, got it");
             }
         };
     }},
    {"expect timescale", "expect timescale X", "the engine's time scale",
     [](SessionArgs& a) -> SessionStep {
         const double x = a.number("X", 0.0, 100.0);
         a.end();
         return [x](Session& s) {
             const double got = s.game().time.timeScale;
             // A decimal such as 0.1 has no exact binary form, and in single precision it differs
             // from the double by about 1.5e-9. An exact comparison could reject a matching value.
             if (std::fabs(got - x) > 1e-6) {
                 s.fail("expected timescale " + number(x) + ", got " + number(got));
             }
         };
     }},
    {"expect audio", "expect audio paused|playing", "the global audio pause",
     [](SessionArgs& a) -> SessionStep {
         const bool paused = a.oneOf("the state", {"paused", "playing"}) == "paused";
         a.end();
         return [paused](Session& s) {
             if (s.game().audio.paused != paused) {
                 s.fail(std::string("expected audio ") + (paused ? "paused" : "playing") +
                        ", got " + (s.game().audio.paused ? "paused" : "playing"));
             }
         };
     }},
};

}  // namespace

}  // namespace sd::session
