#pragma once

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "session/session_script.hpp"

// The table of session commands. Every command, the runner's own included, is a row registered
// at static initialisation from the file that implements it, so a later feature adds its commands
// (ads, GUI, frame rate ...) in a file of its own under src/app/, with no edit here:
//
//     namespace {
//     const sd::session::SessionCommandRegistrar kAdsCommands{
//         {"ads fill", "ads fill interstitial|rewarded on|off", "whether the next ad loads",
//          [](sd::session::SessionArgs& args) -> sd::session::SessionStep {
//              const bool on = args.oneOf("STATE", {"on", "off"}) == "on";
//              args.end();
//              return [on](sd::session::Session& s) { s.state<AdsScript>().fill = on; };
//          }},
//     };
//     }
//
// A row's name is one word ("frames") or two ("expect scene", "clock utc"); a line is matched on
// its first two words first. A row parses its arguments when the script is read (a malformed
// line stops the script before anything runs) and returns the step that runs them. A step reports
// a failure by throwing SessionFailure (or calling Session::fail). sd_app is an object library so
// that every such file is linked in, though nothing refers to it by name.
namespace sd::session {

class Session;

// A failed expectation or a command that could not be done: "expected ..., got ..." or a message
// starting with what was asked. The runner prints it as FILE:LINE: MESSAGE and goes on to the next
// script.
class SessionFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using SessionStep = std::function<void(Session&)>;

struct SessionCommand {
    std::string name;     // "frames", "expect scene"
    std::string usage;    // "frames N"
    std::string summary;  // one line for the command list
    std::function<SessionStep(SessionArgs&)> parse;
};

void registerSessionCommand(SessionCommand command);
// The row named `name`, or null.
[[nodiscard]] const SessionCommand* findSessionCommand(std::string_view name);
// Every row, sorted by name.
[[nodiscard]] std::vector<const SessionCommand*> sessionCommands();

// Registers rows from a static object's constructor.
struct SessionCommandRegistrar {
    SessionCommandRegistrar(std::initializer_list<SessionCommand> commands) {
        for (const SessionCommand& c : commands) registerSessionCommand(c);
    }
};

}  // namespace sd::session
