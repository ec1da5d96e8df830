// Runs the simulated players on several workers at once and gathers their records in player
// order. A worker is a process of its own: the game's advertising service has one class-wide
// instance, so two games can run side by side only in separate processes. Workers take the next
// player from a counter in memory they share with the runner and write each finished player into
// its own slot there; which worker ran a player changes nothing in its record.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "simulate/drive.hpp"
#include "simulate/simulate.hpp"

namespace sd::sim {

namespace {

struct Header {
    std::atomic<std::int64_t> next{0};      // the next player to take
    std::atomic<std::int64_t> done{0};      // players finished
    std::atomic<int> stop{0};               // the runner asks every worker to stop
    std::atomic<std::int64_t> daysDone{0};  // with --drive: player-days done
};

enum SlotState : int { kEmpty = 0, kDone = 1, kFailed = 2 };

struct Slot {
    std::atomic<int> state{kEmpty};
    std::int32_t daysToOwnAll = 0;
    std::int32_t logErrors = 0;
    std::int64_t chestOutcomes[kChestRows] = {};
    std::int32_t drives = 0;
    char error[512] = {};
    // The player's days follow, then its driven attempts.
};

static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<std::int64_t>::is_always_lock_free,
              "the workers share these counters across processes");

// Records need about this much memory; beyond it the run is refused rather than swapping.
constexpr std::uint64_t kMaxSharedBytes = 4ULL << 30;

std::uint64_t roundUp(std::uint64_t n) {
    return (n + 63) / 64 * 64;
}

// The memory the runner shares with its workers: a header, then one slot per player.
class SharedArea {
  public:
    SharedArea(int players, int days, std::uint64_t drives)
        : players_(players),
          days_(days),
          drives_(drives),
          slotBytes_(roundUp(sizeof(Slot) + static_cast<std::uint64_t>(days) * sizeof(DayRow) +
                             drives * sizeof(DrivenAttempt))),
          bytes_(roundUp(sizeof(Header)) + slotBytes_ * static_cast<std::uint64_t>(players)) {
        if (bytes_ > kMaxSharedBytes) {
            throw SimulationError(std::to_string(players) + " players of " + std::to_string(days) +
                                  " days need " + std::to_string(bytes_ >> 20) +
                                  " MiB of records, more than the " +
                                  std::to_string(kMaxSharedBytes >> 20) +
                                  " MiB the simulator allows; run fewer players or days");
        }
        void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            throw SimulationError(std::string("could not map memory for the records: ") +
                                  std::strerror(errno));
        }
        base_ = static_cast<unsigned char*>(p);
        // Fresh anonymous pages are zero, which is each atomic's and each slot's starting value;
        // constructing them still makes them objects of their types.
        new (base_) Header();
        for (int i = 0; i < players; ++i) new (slotAt(i)) Slot();
    }
    ~SharedArea() { munmap(base_, bytes_); }
    SharedArea(const SharedArea&) = delete;
    SharedArea& operator=(const SharedArea&) = delete;

    Header& header() { return *reinterpret_cast<Header*>(base_); }
    Slot& slot(int i) { return *static_cast<Slot*>(slotAt(i)); }
    DayRow* days(int i) {
        return reinterpret_cast<DayRow*>(static_cast<unsigned char*>(slotAt(i)) + sizeof(Slot));
    }
    DrivenAttempt* drives(int i) { return reinterpret_cast<DrivenAttempt*>(days(i) + days_); }
    [[nodiscard]] std::uint64_t driveCapacity() const { return drives_; }
    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] int dayCount() const { return days_; }

  private:
    void* slotAt(int i) {
        return base_ + roundUp(sizeof(Header)) + slotBytes_ * static_cast<std::uint64_t>(i);
    }

    int players_;
    int days_;
    std::uint64_t drives_;
    std::uint64_t slotBytes_;
    std::uint64_t bytes_;
    unsigned char* base_ = nullptr;
};

void store(SharedArea& area, int i, const PlayerRecord& record) {
    Slot& slot = area.slot(i);
    slot.daysToOwnAll = record.daysToOwnAll;
    slot.logErrors = record.logErrors;
    for (int r = 0; r < kChestRows; ++r) {
        slot.chestOutcomes[r] = record.chestOutcomes[static_cast<std::size_t>(r)];
    }
    DayRow* days = area.days(i);
    for (std::size_t d = 0; d < record.days.size(); ++d) days[d] = record.days[d];
    if (record.drives.size() > area.driveCapacity()) {
        throw SimulationError("player " + std::to_string(record.index) + " drove " +
                              std::to_string(record.drives.size()) + " attempts, more than the " +
                              std::to_string(area.driveCapacity()) + " its policy allows");
    }
    std::copy(record.drives.begin(), record.drives.end(), area.drives(i));
    slot.drives = static_cast<std::int32_t>(record.drives.size());
    slot.state.store(kDone, std::memory_order_release);
}

void storeFailure(SharedArea& area, int i, const std::string& why) {
    Slot& slot = area.slot(i);
    std::snprintf(slot.error, sizeof slot.error, "%s", why.c_str());
    slot.state.store(kFailed, std::memory_order_release);
}

// Takes players until none is left or the run is stopped. `progress` runs after each player when
// the runner works in its own process.
void work(SharedArea& area, const Options& options, const RunControl& control,
          const std::function<void()>& progress) {
    Header& header = area.header();
    const auto stopped = [&] {
        return (control.stop && *control.stop) || header.stop.load(std::memory_order_relaxed) != 0;
    };
    while (!stopped()) {
        const std::int64_t i = header.next.fetch_add(1);
        if (i >= area.players()) break;
        const int index = static_cast<int>(i);
        try {
            std::function<void()> dayDone;
            if (options.drive) {
                dayDone = [&] {
                    header.daysDone.fetch_add(1);
                    if (progress) progress();
                };
            }
            std::optional<PlayerRecord> record = simulatePlayer(options, index, stopped, dayDone);
            if (!record) break;
            store(area, index, *record);
        } catch (const std::exception& e) {
            storeFailure(area, index, e.what());
            header.stop.store(1);
            break;
        }
        header.done.fetch_add(1);
        if (progress) progress();
    }
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const char* name = strsignal(WTERMSIG(status));
        return std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) +
               (name ? std::string(" (") + name + ")" : "");
    }
    return "ended";
}

}  // namespace

Results runSimulation(const Options& options, const RunControl& control) {
    if (options.policies.empty()) throw SimulationError("no policy to simulate");
    const auto started = std::chrono::steady_clock::now();
    SharedArea area(options.players, options.days, maxDrivesPerPlayer(options));
    Header& header = area.header();
    const int workers = std::max(1, std::min(options.workers, options.players));
    Results results;
    results.options = options;

    auto report = [&] {
        if (control.progress) {
            control.progress(static_cast<int>(header.done.load()), options.players);
        }
        if (control.dayProgress) {
            control.dayProgress(header.daysDone.load(),
                                static_cast<std::int64_t>(options.players) * options.days);
        }
    };

    const bool drawing = control.progress || control.dayProgress;
    std::vector<pid_t> children;
    if (workers > 1) {
        std::fflush(nullptr);  // a worker must not write out what the runner had buffered
        for (int w = 0; w < workers; ++w) {
            const pid_t pid = fork();
            if (pid == 0) {
                work(area, options, control, {});
                _exit(0);
            }
            if (pid < 0) {
                results.failure = std::string("could not start worker ") + std::to_string(w + 1) +
                                  ": " + std::strerror(errno) + "; the other workers go on";
                break;
            }
            children.push_back(pid);
        }
    }
    if (children.empty()) {
        work(area, options, control, report);
    } else {
        std::vector<bool> running(children.size(), true);
        std::size_t left = children.size();
        // A Ctrl-C that reached the runner alone still stops every worker.
        auto passOnStop = [&] {
            if (control.stop && *control.stop) header.stop.store(1);
        };
        while (left > 0) {
            passOnStop();
            for (std::size_t w = 0; w < children.size(); ++w) {
                if (!running[w]) continue;
                int status = 0;
                // With a progress display the runner wakes to redraw it; otherwise it sleeps in
                // the wait until a worker ends or Ctrl-C interrupts it.
                const pid_t got = waitpid(children[w], &status, drawing ? WNOHANG : 0);
                passOnStop();
                if (got == 0 || (got < 0 && errno == EINTR)) continue;
                running[w] = false;
                --left;
                const bool clean = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                if (!clean && results.failure.empty()) {
                    results.failure =
                        "worker " + std::to_string(w + 1) + " " +
                        (got < 0 ? std::string("could not be waited for: ") + std::strerror(errno)
                                 : describeStatus(status)) +
                        "; the player it was simulating is left out";
                }
            }
            if (drawing && left > 0) {
                report();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }

    for (int i = 0; i < area.players(); ++i) {
        Slot& slot = area.slot(i);
        const int state = slot.state.load(std::memory_order_acquire);
        if (state == kFailed && results.failure.empty()) results.failure = slot.error;
        if (state != kDone) continue;
        PlayerRecord& record = results.players.emplace_back();
        record.index = i;
        record.policy = i % static_cast<int>(options.policies.size());
        record.daysToOwnAll = slot.daysToOwnAll;
        record.logErrors = slot.logErrors;
        for (int r = 0; r < kChestRows; ++r) {
            record.chestOutcomes[static_cast<std::size_t>(r)] = slot.chestOutcomes[r];
        }
        const DayRow* days = area.days(i);
        record.days.assign(days, days + area.dayCount());
        const DrivenAttempt* drives = area.drives(i);
        record.drives.assign(drives, drives + slot.drives);
    }
    results.interrupted =
        static_cast<int>(results.players.size()) < options.players && results.failure.empty();
    report();
    results.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return results;
}

}  // namespace sd::sim
