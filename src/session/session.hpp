#pragma once

// src/session: the session language and its runner. A session script drives a headless game in
// frames of 1/60 s on an in-memory profile, a fake device clock and simulated ad and consent
// services, presses buttons and forces trigger entries by name, and checks what the game shows and
// stores; a failed expectation is reported with its file and line. Each command registers itself
// from its own file (`SessionCommandRegistrar`), so the commands of one concern (ads, the GUI pass,
// durability, expectations) live together. It is the project's end-to-end test form.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/clock.hpp"
#include "platform/culture.hpp"
#include "platform/engine.hpp"
#include "profile/app_profile.hpp"
#include "session/session_commands.hpp"

namespace sd::session {

// What every script of a run shares.
struct SessionConfig {
    std::uint64_t seed = 0;         // each script's random source starts from it
    std::string culture = "en-US";  // each script's device culture at its start
    AppProfile* profile = nullptr;  // the profile of every script; null: a fresh one in memory each
    // Registers the scenes of each started game; empty means the shipped game's scenes. Tests give
    // their own small scenes here.
    std::function<void(Engine&)> registerScenes;
    // Receives each output line as it is written (the terminal); the report keeps them too.
    std::function<void(std::string_view)> echo;
    // Called after every frame a script advances (the window shows the game it plays).
    std::function<void(Engine&)> afterFrame;
    // Writes what the game shows as a PNG, or says why not; empty: the screenshot command renders
    // offscreen on its own.
    std::function<bool(Engine&, const std::string& path, std::string& error)> screenshot;
};

// One script's run: the game it drives and what outlives a restart of that game (profile, clock,
// culture, random source, browser, the log read so far). The commands' steps act on it.
class Session {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // One command advances at most this many frames (46 hours of game time): a typo such as
    // `frames 10000000000` must not hang a test run.
    static constexpr std::int64_t kMaxFrames = 10'000'000;

    // Printed lines are appended to `output` (and passed to config.echo).
    Session(const SessionConfig& config, std::string file, std::string& output);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Closes the running game, if any, and starts a new one on the same profile at `scene`.
    void start(int scene);
    // Closes the running game, if any (its objects' last reactions may still log).
    void close() { engine_.reset(); }
    // The running game; fails when the script has not started one.
    [[nodiscard]] Engine& game();
    [[nodiscard]] Engine* engineOrNull() { return engine_.get(); }
    void frames(std::int64_t count);

    [[nodiscard]] AppProfile& profile() { return *profile_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] RecordingBrowser& browser() { return browser_; }
    [[nodiscard]] FakeClock& clock() { return clock_; }
    [[nodiscard]] Culture& culture() { return culture_; }

    // Every engine log line of this script, across restarts, and where `expect log` goes on from.
    [[nodiscard]] const std::vector<LogEntry>& log() const { return log_; }
    std::size_t logCursor = 0;

    // The live objects `name` matches; fails with the nearest names when there is none.
    [[nodiscard]] std::vector<GameObject*> named(std::string_view name);
    // The one object an expectation reads: the only match, else the only visible match; fails
    // with the candidates when the name is ambiguous.
    [[nodiscard]] GameObject& single(std::string_view name);

    [[noreturn]] void fail(std::string message) { throw SessionFailure(std::move(message)); }
    void print(std::string_view line);
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] const SessionConfig& config() const { return config_; }

    // State a later feature's commands keep for the script (made on first use, dropped with the
    // script): `session.state<AdsScript>().fill = true`.
    template <class T>
    T& state() {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

  private:
    const SessionConfig& config_;
    std::string file_;
    std::string& output_;
    std::unique_ptr<AppProfile> ownProfile_;
    AppProfile* profile_;
    Random random_;
    RecordingBrowser browser_;
    FakeClock clock_;
    Culture culture_;
    std::vector<LogEntry> log_;
    std::map<std::type_index, std::shared_ptr<void>> states_;
    std::unique_ptr<Engine> engine_;  // last: a closing game may still log and use the above
};

// Lets a later feature fill in services of each game a script starts (a simulated ad service),
// without an edit here. Register from a static object, like the commands.
using SessionServicesHook = std::function<void(Session&, Services&)>;
void registerSessionServicesHook(SessionServicesHook hook);

}  // namespace sd::session
