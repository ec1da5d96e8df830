// The session commands of driving: the autopilot (`drive auto|off`), the controls a player holds
// (`input ...`), and what the car does (`expect speed`, `expect car`). They act on the car of the
// running level; a reload brings a new car, with its controls released and the autopilot off.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "session/session.hpp"
#include "game/car_driver.hpp"
#include "level/reset_collider.hpp"
#include "platform/engine.hpp"

namespace sd::session {

namespace {

// Registers the driving commands as pairs of functions: an outer one reads and checks the
// arguments, and the step it returns does the work later. Steps look the car up through carOf at
// the moment they run and keep no pointer to it. The `drive` and `input` steps write the car's
// control fields, while the `expect` steps read its state and fail with expected and got. carOf
// dereferences the pointer right after its failure branch, so it relies on fail not returning.
CarDriver& carOf(Session& s, const std::string& command) {
    CarDriver* car = s.game().findObjectOfType<CarDriver>();
    if (!car) s.fail(command + ": expected a car on the track, got none (no level running)");
    return *car;
}

// The car fell: a reset volume stopped the level and shows the loading screen.
bool fallen(Engine& engine) {
    // One matching volume is enough, so a level may hold several of them.
    for (Component* c : engine.componentsOf(ResetCollider::classInfo())) {
        const auto* r = static_cast<const ResetCollider*>(c);
        if (!r->alive()) continue;
        const GameObject* loading = r->loadingScreen.get();
        // Both signs are needed, since either the screen or a stopped clock alone does not show a
        // fall. The comparison is exact: a time scale merely close to zero does not count.
        if (loading && loading->activeSelf() && engine.time.timeScale == 0.0f) return true;
    }
    return false;
}

// Fixed notation gives three decimals, then the zeros and a bare point are cut: 12.5 goes from
// "12.500" to "12.5".
std::string number(double v) {
    std::ostringstream out;
    out.precision(3);
    out << std::fixed << v;
    std::string text = out.str();
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    // The loop above stops at the point, so zeros of the whole part survive: "100.000" becomes
    // "100." and then "100".
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// An empty optional means the script did not name that control, which differs from naming it with
// 0 or off.
struct Input {
    std::optional<float> throttle, steer, brake;
    std::optional<bool> handbrake;
};

const SessionCommandRegistrar kDriveCommands{
    {"drive", "drive auto|off",
     "the autopilot drives the car along the track's centre line, or hands the controls back",
     [](SessionArgs& a) -> SessionStep {
         const bool on = a.oneOf("MODE", {"auto", "off"}) == "auto";
         a.end();
         return [on](Session& s) {
             CarDriver& car = carOf(s, on ? "drive auto" : "drive off");
             car.autopilot = on;
             if (!on) {
                 // Without this the car would keep the last values held in its controls. Switching
                 // the autopilot on leaves them as they are.
                 car.throttle = car.steer = car.brake = 0.0f;
                 car.handbrake = false;
             }
         };
     }},
    {"input", "input [throttle X] [steer Y] [brake Z] [handbrake on|off]",
     "hold the car's controls until changed: throttle -1 (reverse) to 1, steer -1 (left) to 1 "
     "(right), brake 0 to 1",
     [](SessionArgs& a) -> SessionStep {
         Input in;
         if (!a.more()) throw SessionSyntaxError("input: give at least one control");
         // Controls may come in any order, and a repeated one takes its last value: `throttle 1
         // throttle 0` holds 0. The loop runs until no argument is left, so no end check follows
         // it.
         while (a.more()) {
             const std::string what =
                 a.oneOf("CONTROL", {"throttle", "steer", "brake", "handbrake"});
             if (what == "throttle") {
                 in.throttle = static_cast<float>(a.number("X", -1.0, 1.0));
             } else if (what == "steer") {
                 in.steer = static_cast<float>(a.number("Y", -1.0, 1.0));
             } else if (what == "brake") {
                 in.brake = static_cast<float>(a.number("Z", 0.0, 1.0));
             } else {
                 in.handbrake = a.oneOf("STATE", {"on", "off"}) == "on";
             }
         }
         return [in](Session& s) {
             CarDriver& car = carOf(s, "input");
             // Unnamed controls keep their value: `input steer 0.5` after `input throttle 1`
             // leaves the throttle at 1. The autopilot flag is not touched.
             if (in.throttle) car.throttle = *in.throttle;
             if (in.steer) car.steer = *in.steer;
             if (in.brake) car.brake = *in.brake;
             if (in.handbrake) car.handbrake = *in.handbrake;
         };
     }},
    {"expect speed", "expect speed OP N",
     "the car's forward speed in km/h (negative backwards): OP one of = != < <= > >=",
     [](SessionArgs& a) -> SessionStep {
         const std::string op = a.oneOf("OP", {"=", "!=", "<", "<=", ">", ">="});
         const double n = a.number("N", -1000.0, 1000.0);
         a.end();
         return [op, n](Session& s) {
             // The factor turns metres per second into km/h, so 10 becomes 36.
             const double v = static_cast<double>(carOf(s, "expect speed").speed()) * 3.6;
             // Equality within the display's half unit.
             const bool same = std::fabs(v - n) < 0.5;
             // The tolerance widens <= and >= but not < and >. With v = 50.3 and n = 50, the tests
             // =, <=, > and >= hold, while < and != fail.
             const bool ok = op == "="    ? same
                             : op == "!=" ? !same
                             : op == "<"  ? v < n
                             : op == "<=" ? v <= n || same
                             : op == ">"  ? v > n
                                          : v >= n || same;
             if (!ok) {
                 s.fail("expected speed " + op + " " + number(n) + " km/h, got " + number(v) +
                        " km/h");
             }
         };
     }},
    {"expect car", "expect car on-road|airborne|fallen",
     "the car has a wheel on the ground, has none, or has fallen off the track (the level is "
     "stopped for its reload)",
     [](SessionArgs& a) -> SessionStep {
         const std::string want = a.oneOf("STATE", {"on-road", "airborne", "fallen"});
         a.end();
         return [want](Session& s) {
             Engine& engine = s.game();
             // A fall takes precedence over wheel contact, and in that case no car is looked up.
             const bool fell = fallen(engine);
             std::string got = "fallen";
             if (!fell) got = carOf(s, "expect car").grounded() ? "on-road" : "airborne";
             if (got != want) s.fail("expected car " + want + ", got " + got);
         };
     }},
};

}  // namespace

}  // namespace sd::session
