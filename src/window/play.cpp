/*
 * Runs the game in a window, either for a player or from a session script. For a player,
 * playWindow builds the services and the engine and leaves the loop to runWindowGame. For a
 * script, playWindowScript opens the window and front end itself, then hands the session runner
 * hooks that poll, draw and present after a frame, so the runner drives the engine and the window
 * follows. The script path returns 0 or 1 for the script's result, or kNoWindow when the window or
 * front end cannot be made.
 */
#include "window/play.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/scenes.hpp"
#include "platform/ads.hpp"
#include "platform/number_format.hpp"
#include "platform/play_services.hpp"
#include "session/session_runner.hpp"
#include "window/front_end.hpp"

namespace sd::window {

using session::runSessionScript;
using session::Session;
using session::SessionConfig;
using session::SessionFailure;
using session::SessionScript;

// Takes the form "1280x720", split at the first `x`. Both sides must lie within 320 to 16384, ends
// included; on false, width and height are left as they were.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const auto w = parseInteger(text.substr(0, x));
    const auto h = parseInteger(text.substr(x + 1));
    constexpr std::int64_t kMin = 320, kMax = 16384;
    if (!w || !h || *w < kMin || *h < kMin || *w > kMax || *h > kMax) return false;
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

bool windowAvailable() {
    return window::displayAvailable();
}

int playWindow(AppProfile& profile, std::uint64_t seed, const std::string& culture, bool adsFill,
               const WindowPlayArgs& args, std::ostream& err) {
    // The order of these three matters: PlayServices is given the browser and the engine is given
    // the services, so destruction in reverse order ends the engine first.
    SystemBrowser browser;
    PlayServices play(profile.store(), browser, seed, culture, adsFill);
    Engine engine(play.services());
    // The game's error lines, as they happen: a window has no status line of its own for them.
    engine.log().setSink([&err](const LogEntry& e) {
        if (e.level == LogLevel::Error)
            err << "stuntdrive play: the game logged: " << e.text << '\n';
    });
    registerGameScenes(engine);
    window::WindowGameOptions options;
    options.window.width = args.width;
    options.window.height = args.height;
    options.window.fullscreen = args.fullscreen;
    options.frontEnd.ads = &play.ads();
    options.frontEnd.err = &err;
    return window::runWindowGame(engine, options);
}

int playWindowScript(const WindowPlayArgs& args, AppProfile* profile, std::uint64_t seed,
                     const std::string& culture, std::ostream& out, std::ostream& err) {
    SessionScript script;
    script.file = args.script;
    {
        std::ifstream in(args.script, std::ios::binary);
        if (!in) {
            // An unreadable script does not return here; the reason travels in the script to the
            // session runner, and the window is still opened.
            script.readError = std::strerror(errno);
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            script.text = text.str();
        }
    }
    window::WindowOptions windowOptions;
    windowOptions.width = args.width;
    windowOptions.height = args.height;
    windowOptions.fullscreen = args.fullscreen;
    std::string error;
    std::unique_ptr<window::GlWindow> win = window::GlWindow::open(windowOptions, error);
    if (!win) {
        err << "stuntdrive play: " << error << "; the script was not played\n";
        return window::kNoWindow;
    }
    // Declared after `win` so that it is destroyed first: the front end holds a reference to the
    // window.
    std::unique_ptr<window::FrontEnd> front;
    try {
        // Offscreen nobody listens either.
        front = std::make_unique<window::FrontEnd>(
            *win, window::FrontEndOptions{.sound = !win->offscreen(), .err = &err});
    } catch (const std::exception& e) {
        err << "stuntdrive play: " << e.what() << "; the script was not played\n";
        return window::kNoWindow;
    }

    using Clock = std::chrono::steady_clock;
    // The frame length is converted to the clock's own ticks so that it can be added to its time
    // points.
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(Session::kFrameSeconds));
    auto next = Clock::now() + frame;
    // Offscreen nobody watches: the script runs as fast as it draws.
    const bool paced = !win->offscreen();
    SessionConfig config;
    config.seed = seed;
    // An empty culture falls back to "en-US".
    config.culture = culture.empty() ? "en-US" : culture;
    config.profile = profile;
    config.echo = [&out](std::string_view line) { out << line << '\n' << std::flush; };
    // These hooks capture locals by reference, which holds because runSessionScript is called
    // before this function returns.
    config.afterFrame = [&](Engine& engine) {
        if (!front->pollEvents(engine)) {
            // The hook returns nothing, so an exception is its way to stop the script when the
            // player closes the window.
            throw SessionFailure("the window was closed; the script stopped");
        }
        // The fixed frame length is passed, not the measured time, so what is drawn does not
        // depend on how fast the script runs.
        front->draw(engine, static_cast<float>(Session::kFrameSeconds));
        front->present();
        if (paced) {
            std::this_thread::sleep_until(next);
            next += frame;
            // Deadlines advance by a fixed step, so a slightly late frame is made up by shorter
            // sleeps. When the clock is more than six frames past the new deadline, the schedule
            // restarts from now; otherwise a long stall would be followed by a burst of unpaced
            // frames.
            if (Clock::now() > next + frame * 6) next = Clock::now() + frame;
        }
    };
    config.screenshot = [&](Engine& engine, const std::string& path, std::string& why) {
        return front->screenshot(engine, path, why);
    };
    std::string output;
    return runSessionScript(script, config, output) ? 0 : 1;
}

}  // namespace sd::window
