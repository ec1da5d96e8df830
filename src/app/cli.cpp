/*
 * Turns the command line into one call of a play, script, profile or simulation function and maps
 * its outcome to an exit code. runCli() lets CLI11 fill one Options object, checks what single
 * options cannot check, then tries the subcommands in a fixed order: scripts and simulation first,
 * as they do not need the player's default profile, which is opened only for what remains. Results
 * go to `out` and messages to `err`, so the output can be piped.
 */
#include "app/cli.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "app/profile_text.hpp"
#include "platform/culture.hpp"
#include "platform/number_format.hpp"
#include "platform/sqlite_store.hpp"
#include "profile/app_profile.hpp"
#include "session/session_commands.hpp"
#include "session/session_runner.hpp"
#include "session/session_script.hpp"
#include "simulate/simulate.hpp"
#include "terminal/play.hpp"
#include "window/play.hpp"

namespace sd::app {

namespace {

// Also returned when a profile cannot be opened; the profile and script commands here use 1 when
// they ran but did not fully succeed.
constexpr int kUsageError = 2;

// Shared by all subcommands. `key` is bound to get, set and delete alike, which works because only
// one of them can be parsed in a run.
struct Options {
    std::string profile;  // empty: the default file (run: a fresh profile in memory per script)
    std::uint64_t seed = 0;
    // Zero is a valid seed, so this flag and not the value tells whether --seed was given. Scripts
    // do not look at it: without --seed they run with seed 0 and so start from the same seed each
    // time.
    bool seedGiven = false;
    std::string culture;
    std::vector<std::string> scripts;
    bool listCommands = false;
    bool textPlay = false;
    bool windowPlay = false;
    bool terminalPlay = false;
    std::string size;
    window::WindowPlayArgs window;
    std::string ads = "fill";
    std::string key;
    std::string type;
    std::string value;
};

// A file that cannot be opened still gives a script, with readError set, so the caller passes on
// one entry per path in the order given.
session::SessionScript readScript(const std::string& path) {
    session::SessionScript script;
    script.file = path;
    // Binary mode leaves the bytes as they are, line ends included.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Read at once, before another library call can change errno.
        script.readError = std::strerror(errno);
        return script;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) script.readError = "a read error";
    script.text = text.str();
    return script;
}

// Opens the profile the options name, telling the player what happened to it. Null on failure
// (already reported). A command that only reads (`reading`) reads a profile that cannot be opened
// for writing (a full disk) without writing to it. Save failures are reported on `err`.
std::unique_ptr<AppProfile> openProfile(const Options& o, std::ostream& err, bool reading = false) {
    std::string path = o.profile.empty() ? defaultProfilePath() : o.profile;
    if (path.empty()) {
        err << "stuntdrive: no profile file: neither XDG_DATA_HOME nor HOME gives a place for "
               "it; pass --profile PATH (or --profile :memory:)\n";
        return nullptr;
    }
    AppProfile::Opened opened = AppProfile::open(path);
    if (!opened.notice.empty()) err << "stuntdrive: " << opened.notice << '\n';
    // The second attempt is for reading commands only; the others could not keep their changes in
    // such a profile and go on to the error below.
    if (!opened.profile && reading) {
        AppProfile::Opened read = AppProfile::openForReading(path);
        if (read.profile) {
            // This ending would contradict the rest of the message, so it is cut off: "X; the
            // profile was not opened" becomes "X; it was opened for reading only". The ends_with
            // test also keeps the subtraction from going below zero.
            constexpr std::string_view kNotOpened = "; the profile was not opened";
            std::string why = opened.error;
            if (why.ends_with(kNotOpened)) why.resize(why.size() - kNotOpened.size());
            err << "stuntdrive: " << why
                << "; it was opened for reading only, and nothing in it was changed\n";
            opened = std::move(read);
        }
    }
    if (!opened.profile) {
        err << "stuntdrive: " << opened.error << '\n';
        return nullptr;
    }
    // The sink holds a reference to `err`, so the stream must outlive the profile. In runCli it
    // does, being the caller's.
    opened.profile->setErrorSink(
        [&err](std::string_view message) { err << "stuntdrive: " << message << '\n'; });
    // The move must be written out: a member of a local object is not moved implicitly on return,
    // and a unique_ptr cannot be copied.
    return std::move(opened.profile);
}

// The exit code of a profile command whose writes did not all reach the file (each failure was
// reported as it happened).
constexpr int kNotSaved = 1;

int listCommands(std::ostream& out) {
    for (const session::SessionCommand* c : session::sessionCommands()) {
        out << c->usage << "\n    " << c->summary << '\n';
    }
    return 0;
}

int runScripts(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.listCommands) return listCommands(out);
    if (o.scripts.empty()) {
        err << "stuntdrive run: give at least one SCRIPT (or --list-commands)\n";
        return kUsageError;
    }
    std::unique_ptr<AppProfile> profile;
    // Without --profile the pointer stays null, and the player's default file is not opened for a
    // script run.
    if (!o.profile.empty()) {
        profile = openProfile(o, err);
        if (!profile) return kUsageError;
    }
    session::SessionConfig config;
    config.seed = o.seed;
    // A fixed default, so a script does not depend on the culture of the device it runs on.
    config.culture = o.culture.empty() ? "en-US" : o.culture;
    config.profile = profile.get();
    // Flushed line by line, so a reader of a pipe sees each line as it is produced.
    config.echo = [&out](std::string_view line) { out << line << '\n' << std::flush; };
    std::vector<session::SessionScript> scripts;
    // Every script is read before the first one runs, so a change to a file during the run has no
    // effect.
    for (const std::string& path : o.scripts) scripts.push_back(readScript(path));
    const session::SessionReport report = session::runSessionScripts(scripts, config);
    return report.failed > 0 ? 1 : 0;
}

int profileShow(AppProfile& profile, std::ostream& out, std::ostream& err) {
    const auto entries = profile.entries();
    // The remark goes to `err` and the code stays 0: an empty profile is a valid result with no
    // output lines.
    if (entries.empty()) err << "stuntdrive: the profile " << profile.path() << " holds no keys\n";
    for (const auto& [key, value] : entries) out << shownEntry(key, value) << '\n';
    return 0;
}

int profileGet(AppProfile& profile, const std::string& key, std::ostream& out, std::ostream& err) {
    const auto value = profile.value(key);
    if (!value) {
        err << "stuntdrive: " << key << " is not in the profile " << profile.path() << '\n';
        return 1;
    }
    // The value is taken as an int32 or else a string; a further type in the variant would need
    // its own branch, as std::get would throw.
    if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        out << *i << '\n';
    } else {
        out << std::get<std::string>(*value) << '\n';
    }
    return 0;
}

int profileSet(AppProfile& profile, const Options& o, std::ostream& err) {
    if (const auto why = unwritableKeyReason(o.key)) {
        err << "stuntdrive profile set: " << *why << "; nothing was written\n";
        return kUsageError;
    }
    if (o.type == "int") {
        const auto n = parseInteger(o.value);
        // Checked before the cast below narrows the number: 2147483648 is refused here instead of
        // being stored as some other value.
        if (!n || *n < INT32_MIN || *n > INT32_MAX) {
            err << "stuntdrive profile set: an int value must be a whole number from " << INT32_MIN
                << " to " << INT32_MAX << ", got \"" << o.value << "\"; nothing was written\n";
            return kUsageError;
        }
        profile.store().setInt(o.key, static_cast<std::int32_t>(*n));
    } else {
        // Only "str" can arrive here, because the option's check admits no other word beside
        // "int".
        profile.store().setString(o.key, o.value);
    }
    // The write itself gives no result to test, so the store's failure count is read after it.
    return profile.store().saveFailures() > 0 ? kNotSaved : 0;
}

int profileDelete(AppProfile& profile, const std::string& key, std::ostream& err) {
    // A missing key is only remarked on. The delete still runs and the code depends on saving
    // alone, so repeating a delete succeeds.
    if (!profile.store().hasKey(key)) {
        err << "stuntdrive: " << key << " was not in the profile " << profile.path() << '\n';
    }
    profile.store().deleteKey(key);
    return profile.store().saveFailures() > 0 ? kNotSaved : 0;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    Options o;
    CLI::App app{"stuntdrive: the stunt-driving game, its session runner and profile tool",
                 "stuntdrive"};
    // Lets options of the main app follow a subcommand, as in `run a.txt --seed 7`. It has to come
    // before the add_subcommand calls, since a subcommand takes over this setting when it is
    // created.
    app.fallthrough();
    // Zero is allowed because a bare call means `play`.
    app.require_subcommand(0, 1);
    app.add_option("--profile", o.profile,
                   "profile file (default: the player's profile; :memory: keeps none)");
    app.add_option("--seed", o.seed, "seed of the random source")->each([&](const std::string&) {
        o.seedGiven = true;
    });
    app.add_option("--culture", o.culture, "device culture, such as en-US or de-DE");

    CLI::App* play = app.add_subcommand(
        "play", "play in a window, or in the terminal without a display (the default)");
    play->add_option("--ads", o.ads, "whether the simulated ad service has ads to show")
        ->check(CLI::IsMember({"fill", "nofill"}));
    play->add_flag("--text", o.textPlay, "a plain text loop instead of the full-screen game");
    play->add_flag("--window", o.windowPlay, "play in a window (the default where a display is)");
    play->add_flag("--terminal", o.terminalPlay, "play in this terminal");
    play->add_option("--size", o.size, "the window's size, WxH (default 1280x720)");
    play->add_flag("--fullscreen", o.window.fullscreen, "the window fills the screen");
    play->add_option("--script", o.window.script,
                     "play a session script in the window (for demonstrations and screenshots)");
    CLI::App* run = app.add_subcommand("run", "run session scripts headless");
    run->add_option("SCRIPT", o.scripts, "session script files");
    run->add_flag("--list-commands", o.listCommands, "list the session commands");

    CLI::App* profile = app.add_subcommand("profile", "show or change the keys of a profile");
    profile->require_subcommand(1);
    CLI::App* show = profile->add_subcommand("show", "print every key with its type and value");
    CLI::App* get = profile->add_subcommand("get", "print the value of a key");
    get->add_option("KEY", o.key)->required();
    CLI::App* set = profile->add_subcommand("set", "write a key: set KEY int N | set KEY str TEXT");
    set->add_option("KEY", o.key)->required();
    set->add_option("TYPE", o.type)->required()->check(CLI::IsMember({"int", "str"}));
    set->add_option("VALUE", o.value)->required();
    CLI::App* del = profile->add_subcommand("delete", "remove a key");
    del->add_option("KEY", o.key)->required();
    sim::SimulateArgs simulateArgs;
    CLI::App* simulate = sim::addSimulateCommand(app, simulateArgs);

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them so
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help through the same exception, with code 0. Its various error codes
        // are all folded into one.
        const int code = app.exit(e, out, err);
        return code == 0 ? 0 : kUsageError;
    }

    if (!o.culture.empty()) {
        // Built only to test the name; the later calls receive the text. A culture with a warning
        // stops each subcommand before it starts.
        Culture culture(o.culture);
        if (!culture.warning().empty()) {
            err << "stuntdrive: --culture " << o.culture << ": " << culture.warning() << '\n';
            return kUsageError;
        }
    }

    if (run->parsed()) return runScripts(o, out, err);
    // The flags add up as 0 or 1 each, so a sum of 2 or 3 means a conflict.
    if (o.windowPlay + o.terminalPlay + o.textPlay > 1) {
        err << "stuntdrive play: choose one of --window, --terminal and --text\n";
        return kUsageError;
    }
    // The parser also receives the width and height to fill in, so without --size it is skipped
    // and their defaults stand.
    if (!o.size.empty() && !window::parseWindowSize(o.size, o.window.width, o.window.height)) {
        err << "stuntdrive play: --size takes WIDTHxHEIGHT from 320x320 to 16384x16384, got \""
            << o.size << "\"\n";
        return kUsageError;
    }
    if (!o.window.script.empty()) {
        if (o.terminalPlay || o.textPlay) {
            err << "stuntdrive play: --script plays in a window; it cannot go with --terminal or "
                   "--text\n";
            return kUsageError;
        }
        // As `run` does: a fresh profile in memory unless one is named.
        std::unique_ptr<AppProfile> scriptProfile;
        if (!o.profile.empty()) {
            scriptProfile = openProfile(o, err);
            if (!scriptProfile) return kUsageError;
        }
        return window::playWindowScript(o.window, scriptProfile.get(), o.seed, o.culture, out, err);
    }
    if (simulate->parsed()) {
        // An optional instead of a bare number, so `--seed 0` still counts as a given seed.
        return sim::runSimulateCommand(
            simulateArgs, o.seedGiven ? std::optional(o.seed) : std::nullopt, o.culture, out, err);
    }

    // Only show and get may fall back to a profile opened for reading; set, delete and play need
    // to write.
    const bool reading = profile->parsed() && (show->parsed() || get->parsed());
    std::unique_ptr<AppProfile> opened = openProfile(o, err, reading);
    if (!opened) return kUsageError;
    // The profile command requires exactly one subcommand, so one of these four returns and
    // control does not run on into play.
    if (profile->parsed()) {
        if (show->parsed()) return profileShow(*opened, out, err);
        if (get->parsed()) return profileGet(*opened, o.key, out, err);
        if (set->parsed()) return profileSet(*opened, o, err);
        if (del->parsed()) return profileDelete(*opened, o.key, err);
    }
    // `play` and no subcommand are the same.
    const std::uint64_t seed = o.seedGiven ? o.seed : std::random_device{}();
    if (o.textPlay) return term::playText(*opened, seed, in, out);
    // An explicit --window skips the windowAvailable() test, so playWindow() is tried regardless
    // and its code is returned.
    if (o.windowPlay || (!o.terminalPlay && window::windowAvailable())) {
        const int code =
            window::playWindow(*opened, seed, o.culture, o.ads == "fill", o.window, err);
        // A window that was not asked for and cannot be made (no GL 3.3 on this display): the
        // game starts in the terminal instead, nothing having been written yet.
        if (code != window::kNoWindow || o.windowPlay) return code;
        err << "stuntdrive play: playing in this terminal instead\n";
    }
    return term::playTerminal(*opened, seed, o.culture, o.ads == "fill", err);
}

}  // namespace sd::app
