/*
 * Builds and drives the game that a script's steps act on. Starting a game wires the session's own
 * store, random source, browser, clock and culture into a new engine, lets the registered hooks
 * adjust them, and then registers the scenes and enters the one asked for. Because those services
 * belong to the session, a restart replaces the engine alone. Object lookups and frame stepping go
 * through game(), so before a start they end in a failure, which is thrown and leaves the step at
 * once.
 */
#include "session/session.hpp"

#include "game/scenes.hpp"
#include "platform/object_names.hpp"

namespace sd::session {

namespace {

// A function-local static is built on first call, so a hook registered from another file's static
// object finds the list ready whatever the initialisation order.
std::vector<SessionServicesHook>& servicesHooks() {
    static std::vector<SessionServicesHook> hooks;
    return hooks;
}

}  // namespace

void registerSessionServicesHook(SessionServicesHook hook) {
    servicesHooks().push_back(std::move(hook));
}

// Both `config` and `output` are kept by reference and must outlive the session. ownProfile_ is
// declared before profile_, so it is already set when profile_ takes its pointer; swapping those
// members would break this.
Session::Session(const SessionConfig& config, std::string file, std::string& output)
    : config_(config),
      file_(std::move(file)),
      output_(output),
      ownProfile_(config.profile ? nullptr : AppProfile::inMemory()),
      profile_(config.profile ? config.profile : ownProfile_.get()),
      random_(config.seed),
      culture_(config.culture) {}

Session::~Session() = default;

void Session::start(int scene) {
    engine_.reset();  // the old game closes first, as the app does before it is opened again
    Services services;
    services.store = &profile_->store();
    services.random = &random_;
    services.browser = &browser_;
    services.clock = &clock_;
    services.culture = &culture_;
    // Hooks run after the defaults are set, so they can replace them, and before the engine is
    // constructed from the result. A later hook sees what earlier ones changed.
    for (const SessionServicesHook& hook : servicesHooks()) hook(*this, services);
    engine_ = std::make_unique<Engine>(services);
    // The sink is set before any scene is registered, so messages logged from then on are kept.
    // Errors also go to the script's output.
    engine_->log().setSink([this](const LogEntry& entry) {
        log_.push_back(entry);
        if (entry.level == LogLevel::Error) print("[log error] " + entry.text);
    });
    if (config_.registerScenes) {
        config_.registerScenes(*engine_);
    } else {
        registerGameScenes(*engine_);
    }
    if (!engine_->hasScene(scene)) {
        // fail() throws, so the engine is dropped first; otherwise game() would hand out one that
        // never started a scene.
        engine_.reset();
        fail("start " + std::to_string(scene) + ": scene " + std::to_string(scene) +
             " is not in the build");
    }
    engine_->startGame(scene);
}

Engine& Session::game() {
    if (!engine_) fail("no game is running: the script must `start` one first");
    return *engine_;
}

// A count of zero or less advances nothing, though a running game is still required. 60 frames
// make one second of game time.
void Session::frames(std::int64_t count) {
    Engine& engine = game();
    for (std::int64_t i = 0; i < count; ++i) {
        engine.tick(kFrameSeconds);
        if (config_.afterFrame) config_.afterFrame(engine);
    }
}

std::vector<GameObject*> Session::named(std::string_view name) {
    Engine& engine = game();
    std::vector<GameObject*> found = objectsNamed(engine, name);
    if (found.empty()) {
        std::string message = "expected an object named " + quoted(name) + ", got none";
        const auto near = nearestNames(engine, name);
        message += near.empty() ? " (and no similar name)" : "; nearest names: " + listQuoted(near);
        fail(std::move(message));
    }
    return found;
}

// With three matches of which one is visible, that one is returned; with two visible, or none, it
// fails. A sole match is returned even when hidden. named() throws rather than return an empty
// list, so there is at least one match here.
GameObject& Session::single(std::string_view name) {
    std::vector<GameObject*> found = named(name);
    if (found.size() == 1) return *found.front();
    std::vector<GameObject*> visible;
    for (GameObject* o : found) {
        if (o->activeInHierarchy()) visible.push_back(o);
    }
    if (visible.size() == 1) return *visible.front();
    std::string list;
    for (const GameObject* o : found) {
        list += (list.empty() ? "" : "; ") + describe(*o) +
                (o->activeInHierarchy() ? " (visible)" : " (hidden)");
    }
    fail("expected one object named " + quoted(name) + " (or one visible), got " +
         std::to_string(found.size()) + " with " + std::to_string(visible.size()) +
         " visible: " + list + "; use a unique name or Class#i");
}

void Session::print(std::string_view line) {
    output_.append(line);
    output_ += '\n';
    if (config_.echo) config_.echo(line);
}

}  // namespace sd::session
