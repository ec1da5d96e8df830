// The session commands a durability test drives a child game with: `durability report` prints
// "done N writes W" once each unit of profile work (an engine occasion that wrote, or a lone write)
// has reached the profile, and `durability kill-after-write N` ends the process with SIGKILL right
// after the game's N-th profile write from then on, in the middle of its occasion.
#include <csignal>
#include <cstdint>
#include <string>

#include "session/session.hpp"

namespace sd::session {

namespace {

// Sits between a game and its profile and watches the units of work pass: the game's reads and
// writes go through unchanged.
class WatchedStore final : public PreferenceStore {
  public:
    void attach(PreferenceStore& inner, Session& session) {
        inner_ = &inner;
        session_ = &session;
        depth_ = 0;
        writes_ = 0;
    }
    [[nodiscard]] bool attachedTo(const PreferenceStore& store) const { return &store == this; }

    [[nodiscard]] std::int32_t getInt(std::string_view key) const override {
        return inner_->getInt(key);
    }
    void setInt(std::string_view key, std::int32_t value) override {
        inner_->setInt(key, value);
        wrote();
    }
    [[nodiscard]] std::string getString(std::string_view key) const override {
        return inner_->getString(key);
    }
    void setString(std::string_view key, std::string_view value) override {
        inner_->setString(key, value);
        wrote();
    }
    [[nodiscard]] bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    void deleteKey(std::string_view key) override {
        inner_->deleteKey(key);
        wrote();
    }
    void beginOccasion() override {
        ++depth_;
        inner_->beginOccasion();
    }
    void endOccasion() override {
        inner_->endOccasion();
        if (depth_ > 0 && --depth_ == 0) unitDone();
    }
    void maintain() override { inner_->maintain(); }
    [[nodiscard]] std::uint64_t saveFailures() const override { return inner_->saveFailures(); }
    [[nodiscard]] std::string_view lastSaveFailure() const override {
        return inner_->lastSaveFailure();
    }

    // The write that ends the process: the `n`-th from now (0: none).
    void killAfter(std::int64_t n) { killAt_ = n; }

  private:
    void wrote() {
        ++writes_;
        if (killAt_ > 0 && --killAt_ == 0) {
            // As a power cut or a task killer would: no destructor, no flush of the store.
            ::raise(SIGKILL);
        }
        if (depth_ == 0) unitDone();
    }
    void unitDone() {
        if (writes_ == 0) return;
        ++units_;
        session_->print("done " + std::to_string(units_) + " writes " + std::to_string(writes_));
        writes_ = 0;
    }

    PreferenceStore* inner_ = nullptr;
    Session* session_ = nullptr;
    int depth_ = 0;
    std::int64_t writes_ = 0;  // in the unit under way
    std::int64_t units_ = 0;   // across the script's games
    std::int64_t killAt_ = 0;
};

struct DurabilityScript {
    bool watching = false;
    WatchedStore store;
};

const bool kHooked = [] {
    registerSessionServicesHook([](Session& s, Services& services) {
        DurabilityScript& d = s.state<DurabilityScript>();
        if (!d.watching) return;
        d.store.attach(*services.store, s);
        services.store = &d.store;
    });
    return true;
}();

const SessionCommandRegistrar kDurabilityCommands{
    {"durability report", "durability report",
     "from the next `start` on, print \"done N writes W\" once each unit of profile work (an "
     "occasion that wrote, or a lone write) has reached the profile",
     [](SessionArgs& a) -> SessionStep {
         a.end();
         return [](Session& s) {
             if (s.engineOrNull()) {
                 s.fail(
                     "durability report: a game is already running; put it before the `start` "
                     "whose profile work it reports");
             }
             s.state<DurabilityScript>().watching = true;
         };
     }},
    {"durability kill-after-write", "durability kill-after-write N",
     "end the process with SIGKILL right after the game's N-th profile write from now on",
     [](SessionArgs& a) -> SessionStep {
         const std::int64_t n = a.integer("N", 1, 1'000'000'000);
         a.end();
         return [n](Session& s) {
             DurabilityScript& d = s.state<DurabilityScript>();
             if (!d.watching || !d.store.attachedTo(s.game().prefs())) {
                 s.fail(
                     "durability kill-after-write: the running game's profile is not watched; "
                     "put `durability report` before its `start`");
             }
             d.store.killAfter(n);
         };
     }},
};

}  // namespace

}  // namespace sd::session
