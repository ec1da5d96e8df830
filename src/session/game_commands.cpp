// The session commands that drive the game: start, profile writes, time, presses, operation
// calls, trigger entries, the device clock and culture, forced random draws and `show`.
#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "platform/object_names.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"
#include "session/session.hpp"

namespace sd::session {

namespace {

// Turns script lines into actions on the session: starting the game, writing its profile, passing
// time, pressing buttons, calling operations and setting the clock, culture and random draws. The
// outer function of each command reads the arguments and throws a syntax error for malformed ones;
// the returned step carries parsed copies and acts when run. Commands that name a button, class or
// trigger resolve it within the step, since the scene may have changed by then. They insist on a
// single match and otherwise fail with a message describing what was found, before anything is
// acted on.
constexpr std::int64_t kInt32Min = INT32_MIN;
constexpr std::int64_t kInt32Max = INT32_MAX;

// "+HH:MM" or "-HH:MM", up to 18 hours either way (the widest offsets any zone has used).
std::optional<std::chrono::minutes> parseOffset(std::string_view text) {
    // Checking the length first keeps all the fixed positions read below within the text.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') {
        return std::nullopt;
    }
    auto digits = [&](std::size_t at) -> int {
        const char a = text[at], b = text[at + 1];
        // Gives -1 for anything but two digits, which the caller rejects before using the sum.
        if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
        return (a - '0') * 10 + (b - '0');
    };
    const int hours = digits(1), minutes = digits(4);
    // The limit applies to the total: 18:00 is 1080 minutes and passes, 18:01 does not. Minutes
    // above 59 are refused even when the total is small, as in +05:75.
    if (hours < 0 || minutes < 0 || minutes > 59 || hours * 60 + minutes > 18 * 60) {
        return std::nullopt;
    }
    // The sign covers hours and minutes together: -03:30 is -210 minutes, not -180 plus 30.
    const int total = hours * 60 + minutes;
    return std::chrono::minutes(text[0] == '-' ? -total : total);
}

// A press as a player makes it: the one visible button of that name, if it is interactable.
void tap(Session& s, const std::string& name) {
    // The filters run from button to visible to interactable, so the failure names the first
    // condition that was not met.
    std::vector<Button*> buttons;
    for (GameObject* o : s.named(name)) {
        if (Button* b = o->getComponent<Button>()) buttons.push_back(b);
    }
    if (buttons.empty()) {
        s.fail("tap " + name + ": expected a button, got an object with no Button");
    }
    std::vector<Button*> visible;
    for (Button* b : buttons) {
        // Visibility takes the parents into account, so a button inside a closed menu is left out.
        if (b->gameObject().activeInHierarchy()) visible.push_back(b);
    }
    if (visible.empty()) {
        s.fail("tap " + name + ": expected a visible button, got it hidden (not active in the " +
               "hierarchy)");
    }
    // Only visible duplicates are ambiguous. A hidden button of the same name does not prevent the
    // press.
    if (visible.size() > 1) {
        std::string list;
        for (const Button* b : visible)
            list += (list.empty() ? "" : "; ") + describe(b->gameObject());
        s.fail("tap " + name + ": expected one visible button, got " +
               std::to_string(visible.size()) + ": " + list);
    }
    if (!visible.front()->interactable) {
        s.fail("tap " + name + ": expected an interactable button, got it not interactable");
    }
    visible.front()->click();
}

// The one live component of the class an operation is called on; the single active one when
// there are several.
Component& soleComponent(Session& s, const std::string& cls, const std::string& what) {
    Engine& engine = s.game();
    std::vector<Component*> live;
    // A class the engine does not know leaves the list empty and ends in the same failure as a
    // known class with no live component.
    if (const ClassInfo* info = engine.classNamed(cls)) {
        for (Component* c : engine.componentsOf(*info)) {
            if (c->alive()) live.push_back(c);
        }
    }
    if (live.empty()) {
        // Suggestions come from components alive right now and not from all known classes, so a
        // suggested name is one that has a live component.
        std::vector<std::string> classes;
        for (const GameObject* o : engine.liveObjects()) {
            for (const auto& c : o->components()) {
                if (c->alive()) classes.push_back(c->info().name());
            }
        }
        std::sort(classes.begin(), classes.end());
        // unique removes only neighbouring duplicates, hence the sort before it.
        classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
        const auto near = nearestWords(classes, cls);
        s.fail(what + ": expected a live component of class " + cls + ", got none" +
               (near.empty() ? "" : "; nearest classes: " + listQuoted(near)));
    }
    // A sole live component is taken even when its object is inactive. Activity only settles a
    // choice among several: three live with one active gives the active one, while two live with
    // none or both active fails.
    if (live.size() == 1) return *live.front();
    std::vector<Component*> active;
    for (Component* c : live) {
        if (c->gameObject().activeInHierarchy()) active.push_back(c);
    }
    if (active.size() == 1) return *active.front();
    // Nothing is returned after this, so the function depends on fail not returning.
    s.fail(what + ": expected one live component of class " + cls + " (or one active), got " +
           std::to_string(live.size()) + " with " + std::to_string(active.size()) + " active");
}

const char* kindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an int argument";
        case ArgKind::String:
            return "a text argument";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

void call(Session& s, const std::string& cls, const std::string& opName, const OpArg& arg) {
    const std::string what = "call " + cls + "." + opName;
    // The target comes first because its class information supplies the operations to search.
    Component& target = soleComponent(s, cls, what);
    const Operation* op = target.info().find(opName);
    if (!op) {
        std::vector<std::string> names;
        for (const Operation& o : target.info().operations()) names.push_back(o.name);
        const auto near = nearestWords(names, opName);
        s.fail(what + ": expected an operation " + opName + " of " + cls + ", got none" +
               (near.empty() ? "" : "; nearest: " + listQuoted(near)));
    }
    // The kinds must match exactly, with no conversion. An argument given to an operation that
    // takes none is refused, and so is one left out.
    if (op->arg != arg.kind) {
        s.fail(what + ": expected " + kindName(op->arg) + ", got " + kindName(arg.kind));
    }
    s.game().call(target, *op, arg);
}

// A collider of the object's, trigger or solid, or null.
Collider* colliderOf(GameObject& object, bool trigger) {
    // Returns the first live collider of the wanted sort, so with several on one object the
    // component order decides.
    for (const auto& c : object.components()) {
        // Components are held by their base type; the cast gives null for those that are not
        // colliders.
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (collider && collider->alive() && collider->isTrigger == trigger) return collider;
    }
    return nullptr;
}

void enter(Session& s, const std::string& name) {
    Engine& engine = s.game();
    std::vector<Collider*> cars;
    for (GameObject* o : engine.liveObjects()) {
        // The car is found by its tag and not by a name, so the script names only the trigger.
        if (!o->compareTag("CarCollider") || !o->activeInHierarchy()) continue;
        if (Collider* c = colliderOf(*o, false)) cars.push_back(c);
    }
    // None and several are both failures, as the entry needs one definite collider.
    if (cars.size() != 1) {
        s.fail("enter " + name + ": expected one visible object tagged CarCollider with a " +
               "non-trigger Collider, got " + std::to_string(cars.size()));
    }
    std::vector<Collider*> triggers;
    std::size_t hidden = 0;
    for (GameObject* o : s.named(name)) {
        Collider* t = colliderOf(*o, true);
        if (!t) continue;
        if (o->activeInHierarchy()) {
            triggers.push_back(t);
        } else {
            // Hidden triggers are counted for the message only. It tells a volume that is switched
            // off from a name that has no trigger at all.
            ++hidden;
        }
    }
    if (triggers.size() != 1) {
        s.fail("enter " + name + ": expected one visible object of that name with a trigger " +
               "Collider, got " + std::to_string(triggers.size()) +
               (hidden ? " (and " + std::to_string(hidden) + " hidden)" : ""));
    }
    // The entry is only queued here. A script has to advance time before it can expect the effect.
    engine.physics.queueEntry(*triggers.front(), *cars.front());
}

const SessionCommandRegistrar kGameCommands{
    {"start", "start [N]",
     "start the game at scene 0 or N; again later: close and reopen it on the same profile",
     [](SessionArgs& a) -> SessionStep {
         const int scene = a.more() ? static_cast<int>(a.integer("N", 0, 1'000'000)) : 0;
         a.end();
         return [scene](Session& s) { s.start(scene); };
     }},
    {"set", "set KEY int N | set KEY str \"TEXT\"", "write a profile key",
     [](SessionArgs& a) -> SessionStep {
         std::string key = a.name("KEY");
         const std::string type = a.oneOf("the type", {"int", "str"});
         if (type == "int") {
             // The bounds passed to the parser make the narrowing cast lossless.
             const auto value = static_cast<std::int32_t>(a.integer("N", kInt32Min, kInt32Max));
             a.end();
             // Goes to the session's profile without asking for the running game.
             return [key, value](Session& s) { s.profile().store().setInt(key, value); };
         }
         std::string text = a.text("TEXT");
         a.end();
         return [key, text](Session& s) { s.profile().store().setString(key, text); };
     }},
    {"delete", "delete KEY", "remove a profile key",
     [](SessionArgs& a) -> SessionStep {
         std::string key = a.name("KEY");
         a.end();
         return [key](Session& s) { s.profile().store().deleteKey(key); };
     }},
    {"frames", "frames N", "advance N frames of 1/60 s",
     [](SessionArgs& a) -> SessionStep {
         const std::int64_t n = a.integer("N", 0, Session::kMaxFrames);
         a.end();
         return [n](Session& s) { s.frames(n); };
     }},
    {"wait", "wait SECONDS", "advance that much real time in whole frames (wait 1.9 = 114 frames)",
     [](SessionArgs& a) -> SessionStep {
         // The largest wait is the frame limit expressed in seconds, so `wait` and `frames` share
         // one cap.
         const double seconds =
             a.number("SECONDS", 0.0, static_cast<double>(Session::kMaxFrames) / 60.0);
         a.end();
         // Rounds to the nearest frame: 0.01 s is 0.6 of a frame and gives 1, while 0.008 s is
         // 0.48 and gives 0.
         const std::int64_t n = std::llround(seconds * 60.0);
         return [n](Session& s) { s.frames(n); };
     }},
    {"tap", "tap NAME", "press the visible, interactable button of that name",
     [](SessionArgs& a) -> SessionStep {
         std::string name = a.name("NAME");
         a.end();
         return [name](Session& s) { tap(s, name); };
     }},
    {"call", "call Class.Operation [ARG]",
     "run a registered operation on the single live component of the class (ARG: N or \"TEXT\")",
     [](SessionArgs& a) -> SessionStep {
         const std::string target = a.word("Class.Operation");
         const std::size_t dot = target.find('.');
         // Both sides of the dot must be non-empty, so "Menu", ".Open" and "Menu." are refused.
         // The split is at the first dot, so any later one stays in the operation's name.
         if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
             throw SessionSyntaxError(
                 "Class.Operation must be a class and an operation joined "
                 "by a dot, got \"" +
                 target + "\"");
         }
         OpArg arg;
         // With no further token the argument keeps its default value. Quotes pick the type, so
         // "5" is passed as a text and 5 as an integer.
         if (const SessionToken* t = a.peek()) {
             if (t->quoted) {
                 arg = OpArg::of(a.text("ARG"));
             } else {
                 arg = OpArg::of(static_cast<std::int32_t>(a.integer("ARG", kInt32Min, kInt32Max)));
             }
         }
         a.end();
         // The two halves are cut once while parsing and owned by the step.
         return [cls = target.substr(0, dot), op = target.substr(dot + 1), arg](Session& s) {
             call(s, cls, op, arg);
         };
     }},
    {"enter", "enter NAME",
     "the car's collider enters the named trigger volume at the next physics step",
     [](SessionArgs& a) -> SessionStep {
         std::string name = a.name("NAME");
         a.end();
         return [name](Session& s) { enter(s, name); };
     }},
    {"clock utc", "clock utc YYYY-MM-DDTHH:MM:SSZ", "set the device clock to that UTC time",
     [](SessionArgs& a) -> SessionStep {
         const std::string text = a.word("the time");
         a.end();
         // Parsing the time here makes a malformed one a syntax error and not a failure of the
         // running step.
         const auto t = parseIso8601Utc(text);
         if (!t)
             throw SessionSyntaxError("the time must be YYYY-MM-DDTHH:MM:SSZ, got \"" + text +
                                      "\"");
         return [t = *t](Session& s) { s.clock().setUtc(t); };
     }},
    {"clock advance", "clock advance DURATION",
     "move the device clock on by 12h, 90m, 30s or a combination (1h30m)",
     [](SessionArgs& a) -> SessionStep {
         const std::string text = a.word("DURATION");
         a.end();
         const auto d = parseDuration(text);
         if (!d) {
             throw SessionSyntaxError(
                 "DURATION must be hours, minutes and seconds such as 12h, "
                 "90m, 30s or 1h30m, got \"" +
                 text + "\"");
         }
         // The capture unwraps the optional, so the step holds a plain duration that is known to
         // be valid.
         return [d = *d](Session& s) { s.clock().advance(d); };
     }},
    {"clock offset", "clock offset +HH:MM", "set the device's local offset from UTC",
     [](SessionArgs& a) -> SessionStep {
         const std::string text = a.word("the offset");
         a.end();
         const auto offset = parseOffset(text);
         if (!offset) {
             throw SessionSyntaxError("the offset must be +HH:MM or -HH:MM up to 18:00, got \"" +
                                      text + "\"");
         }
         return [offset = *offset](Session& s) { s.clock().setOffset(offset); };
     }},
    {"culture", "culture NAME", "set the device culture (en-US, de-DE, ...)",
     [](SessionArgs& a) -> SessionStep {
         const std::string name = a.word("NAME");
         a.end();
         // Built while parsing so that its warning can stop the script; the step then only copies
         // the finished culture.
         Culture culture(name);
         if (!culture.warning().empty()) {
             // The warning goes on to say what a game would fall back to; a script stops instead.
             const std::string& why = culture.warning();
             // Keeps the part before the first semicolon. If there is none, find gives npos and
             // the whole warning is used.
             throw SessionSyntaxError(why.substr(0, why.find(';')));
         }
         return [culture](Session& s) { s.culture() = culture; };
     }},
    {"random", "random N",
     "the next uniform draw gives N (outside the draw's range: the run fails)",
     [](SessionArgs& a) -> SessionStep {
         // Any 32-bit value is accepted, because the range of the coming draw is not known at this
         // point.
         const auto value = static_cast<int>(a.integer("N", kInt32Min, kInt32Max));
         a.end();
         return [value](Session& s) { s.random().force(value); };
     }},
    {"show", "show", "print the active scene's visible objects with names, texts and flags",
     [](SessionArgs& a) -> SessionStep {
         a.end();
         return [](Session& s) {
             std::ostringstream text;
             showScene(s.game(), text);
             // The listing is written into a buffer and then passed on line by line, as print is
             // called once per line. A final newline adds no empty line, and an empty listing
             // prints nothing.
             std::istringstream lines(text.str());
             for (std::string line; std::getline(lines, line);) s.print(line);
         };
     }},
};

}  // namespace

}  // namespace sd::session
