#pragma once

// src/app: the `stuntdrive` executable's command line and nothing else. It reads the subcommands
// and options, opens the profile (src/profile), and hands over to the program asked for: a front
// end (src/terminal), the session runner (src/session), the economy simulator (src/simulate) or
// the profile tool, whose few commands live here. No game logic and no front-end code lives in
// this folder, and no other folder includes from it.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace sd::app {

// The `stuntdrive` command line: `play` (the default), `run SCRIPT...`, `profile ...`, with the
// options --profile, --seed and --culture. `args` are the words after the program name. Exit
// codes: 0 done, 1 a session script failed (a save that did not reach the profile fails it too),
// a key asked for is missing or a write did not reach the profile, 2 a usage error or a profile
// that could not be opened.
int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace sd::app
