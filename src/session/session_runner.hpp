#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/session.hpp"

namespace sd::session {

struct SessionScript {
    std::string file;  // as the report names it
    std::string text;
    std::string readError;  // set when the file could not be read: the script fails with it
};

struct SessionReport {
    int passed = 0;  // scripts
    int failed = 0;
    std::string output;  // every line printed, the summary last
};

// Runs one script headless: reads every line first (a malformed line or an unknown command
// stops it before anything runs), then runs the commands in order until the first failure.
// Returns whether it passed; its lines go to `output` (and to config.echo).
bool runSessionScript(const SessionScript& script, const SessionConfig& config,
                      std::string& output);

// Runs each script in turn (a failure ends only its own script) and ends with the line
// "N passed, M failed".
[[nodiscard]] SessionReport runSessionScripts(const std::vector<SessionScript>& scripts,
                                              const SessionConfig& config);

}  // namespace sd::session
