#pragma once

// src/terminal: the terminal front end (ncurses) and the plain text loop. It reads the active
// scene (objects, widgets, the level's track, the GUI pass, the ad on screen), lays it out as lines
// of text with a view of the track from above while driving, and feeds the player's keys back as
// button presses and driving controls. Nothing below this folder knows the terminal.

#include <iosfwd>

namespace sd {
class Engine;
class SimulatedAdService;
}  // namespace sd

namespace sd::term {

class TerminalBrowser;

struct TerminalOptions {
    // The wall-clock frame rate the engine is run at.
    int framesPerSecond = 60;
    // The scene the game starts in, unless the engine already runs one.
    int startScene = 0;
    // The simulated advertising service whose ads are shown as a full-screen overlay; when null,
    // the engine's own service if it is a simulated one.
    SimulatedAdService* ads = nullptr;
    // A rewarded ad grants its reward after this long on screen; closing it earlier forfeits it.
    double rewardedAdSeconds = 5.0;
    // Where the reasons for not starting, and the errors logged during play, are written
    // (standard error when null).
    std::ostream* err = nullptr;
    // The browser the engine opens links with, when it is the terminal's: links that cannot be
    // opened are then said so in the status line.
    TerminalBrowser* browser = nullptr;
};

// The exit code when standard input or output is not a terminal, or the terminal is smaller than
// 80x24 or cannot be driven.
inline constexpr int kNoUsableTerminal = 2;

// Plays the game in this terminal until the player quits (Q, or a scene's quit button) and
// returns the exit code: 0, or kNoUsableTerminal with a message on `options.err`. The engine comes
// with its services and scenes registered; the game starts in `options.startScene` once the
// terminal has been checked, so that nothing is written to the profile when the game cannot be
// shown. The terminal is restored however the game ends (Q, a quit button, an interrupt signal,
// an exception). While the game is on screen, standard error goes into a pipe the game reads:
// its lines show in the status line and are written to `options.err` once the terminal is back.
int runTerminalGame(Engine& engine, const TerminalOptions& options);

}  // namespace sd::term
