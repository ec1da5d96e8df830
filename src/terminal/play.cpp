/*
 * Runs the game in a terminal in two ways, one on a drawn screen and one as lines of text. Both
 * put an Engine on top of a set of services, register the game's scenes and return an exit code.
 * The screen version hands the running over to runTerminalGame and only redirects save errors
 * around it. The text version is its own loop: it prints the scene and the pressable buttons,
 * reads a line, and turns that line into a press, a wait or an end before it ticks the engine.
 * Everything an Engine points to is a local declared before it, so that it outlives the engine.
 */
#include "terminal/play.hpp"

#include <string>
#include <vector>

#include "game/scenes.hpp"
#include "platform/ads.hpp"
#include "platform/number_format.hpp"
#include "platform/object_names.hpp"
#include "platform/play_services.hpp"
#include "platform/ui.hpp"
#include "terminal/game.hpp"
#include "terminal/outside.hpp"

namespace sd::term {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr std::int64_t kMaxFramesPerStep = 60 * 60 * 60;  // an hour of play per `w`

// Built afresh on each call, since any tick or click can change which buttons are pressable. The
// pointers are for use at once, not for keeping over a tick.
std::vector<Button*> pressableButtons(const Engine& engine) {
    std::vector<Button*> out;
    for (GameObject* o : engine.liveObjects()) {
        if (Button* b = o->getComponent<Button>(); b && b->pressable()) out.push_back(b);
    }
    return out;
}

// Blank text gives an empty string, which the text loop takes as a plain Enter. The \r is in the
// set for input with CRLF line ends: " w 5\r" has its first kept character at 1 and its last at 3,
// so 3 - 1 + 1 = 3 characters remain, "w 5".
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Presses the one pressable button the player named; says why not otherwise.
bool press(Engine& engine, const std::string& name, std::ostream& out) {
    std::vector<Button*> matches;
    for (GameObject* o : objectsNamed(engine, name)) {
        if (Button* b = o->getComponent<Button>(); b && b->pressable()) matches.push_back(b);
    }
    // Only an unambiguous name clicks. The false returned in the other cases makes playText skip
    // the frame, so a mistyped name costs no game time.
    if (matches.size() == 1) {
        matches.front()->click();
        return true;
    }
    if (matches.empty()) {
        out << "No button named \"" << name << "\" can be pressed now";
        std::vector<std::string> names;
        for (Button* b : pressableButtons(engine)) {
            names.push_back(b->gameObject().name());
            for (const std::string& n : b->gameObject().names()) names.push_back(n);
        }
        const auto near = nearestWords(names, name);
        if (!near.empty()) out << "; did you mean " << listQuoted(near);
        out << ".\n";
    } else {
        out << "Several buttons are named \"" << name << "\"; type one of their other names.\n";
    }
    return false;
}

}  // namespace

int playTerminal(AppProfile& profile, std::uint64_t seed, const std::string& culture, bool adsFill,
                 std::ostream& err) {
    // The order of these locals matters: they are destroyed in reverse, so the engine goes before
    // the services it was built on, and those before the browser.
    TerminalBrowser browser;
    PlayServices play(profile.store(), browser, seed, culture, adsFill);
    Engine engine(play.services());
    registerGameScenes(engine);
    // Nothing may be written over the game's screen: a save failure goes to the game's log (the
    // screen shows the store's lastSaveFailure() itself) and is reported once the terminal is
    // restored.
    profile.setErrorSink([&engine](std::string_view message) { engine.log().error(message); });
    TerminalOptions options;
    options.ads = &play.ads();
    options.err = &err;
    options.browser = &browser;
    const int code = runTerminalGame(engine, options);
    // The sink set above refers to the local engine, which ends with this function while the
    // profile lives on, so it has to be replaced before returning.
    profile.setErrorSink(
        [&err](std::string_view message) { err << "stuntdrive: " << message << '\n'; });
    return code;
}

int playText(AppProfile& profile, std::uint64_t seed, std::istream& in, std::ostream& out) {
    Random random(seed);
    SystemBrowser browser;
    SystemClock clock;
    Culture culture = Culture::fromEnvironment();
    Services services;
    services.store = &profile.store();
    services.random = &random;
    services.browser = &browser;
    services.clock = &clock;
    services.culture = &culture;
    Engine engine(services);
    engine.log().setSink([&out](const LogEntry& e) {
        out << (e.level == LogLevel::Error ? "[log error] " : "[log] ") << e.text << '\n';
    });
    registerGameScenes(engine);
    engine.startGame(kBootScene);

    out << "Type a button's name to press it, w N to wait N frames, Enter for one frame, q to "
           "quit.\n";
    while (!engine.quitRequested()) {
        showScene(engine, out);
        out << "buttons:";
        for (Button* b : pressableButtons(engine)) {
            const GameObject& o = b->gameObject();
            // One name is enough for the list; press() accepts the others too when it is asked for
            // suggestions or finds several matches.
            const std::vector<std::string> names = o.names();
            out << "  " << (names.empty() ? o.name() : names.front());
        }
        out << "\n> " << std::flush;

        std::string line;
        if (!std::getline(in, line)) break;
        line = trim(line);
        if (line == "q") break;
        std::int64_t frames = 1;
        if (line.starts_with("w ")) {
            // "w 30" gives 30 frames, half a second of play. "w 0" is allowed and only shows the
            // scene again. A bare "w" has no space left after trimming, so it is taken for a
            // button's name.
            const auto n = parseInteger(trim(line.substr(2)));
            if (!n || *n < 0 || *n > kMaxFramesPerStep) {
                out << "w takes a number of frames from 0 to " << kMaxFramesPerStep << ".\n";
                continue;
            }
            frames = *n;
        } else if (!line.empty() && !press(engine, line, out)) {
            continue;
        }
        // Quitting is checked before each frame, so a long wait ends as soon as the game asks to
        // quit.
        for (std::int64_t i = 0; i < frames && !engine.quitRequested(); ++i) {
            engine.tick(kFrameSeconds);
        }
    }
    out << "Bye.\n";
    return 0;
}

}  // namespace sd::term
