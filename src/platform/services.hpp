#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace sd {

// Frame time. Game time is scaled and stands still at time scale 0; real time always runs.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // game seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    double time = 0.0;               // game seconds since the game started
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
};

// The global audio pause; audio sources count their plays so a test or a front end can hear them.
struct Audio {
    bool paused = false;
    void pauseAll() { paused = true; }
    void resumeAll() { paused = false; }
};

// Sky and reflection, by asset name.
struct RenderSettings {
    std::string skybox;
    std::string reflection;
};

// Pointer state of the player's input (the primary button or a touch).
struct Input {
    bool pointerHeld = false;
};

// Uniform integers from a lower bound up to but not including an upper bound. Seeded for
// reproducible runs; a script or a test can force the next draws.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}

    int range(int lo, int hi);
    void force(int value) { forced_.push_back(value); }
    // A forced value that lay outside the range it was drawn for; the draw gave the lower bound.
    std::optional<std::string> takeError() { return std::exchange(error_, std::nullopt); }

  private:
    std::mt19937_64 engine_;
    std::vector<int> forced_;
    std::optional<std::string> error_;
};

// Opens web addresses. Only http and https addresses are ever passed on (Engine::openUrl checks).
// Nothing a browser does is written to the terminal: what went wrong is returned for the engine's
// log.
class Browser {
  public:
    virtual ~Browser() = default;
    // Starts opening `url`; returns why it could not be started, or empty text.
    virtual std::string open(std::string_view url) = 0;
    // Looks at the openers started earlier, once a frame (the engine calls it): returns why one
    // that has ended failed, or empty text. Costs nothing while no opener runs.
    virtual std::string poll() { return {}; }
};

// A headless browser: it records what would have been opened.
class RecordingBrowser final : public Browser {
  public:
    std::string open(std::string_view url) override {
        opened.emplace_back(url);
        return {};
    }
    std::vector<std::string> opened;
};

// The system's opener (xdg-open, or the program given), started directly, without a shell, with
// its output sent nowhere. Every opener is reaped once it ends, and one that failed is reported.
class SystemBrowser final : public Browser {
  public:
    explicit SystemBrowser(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    ~SystemBrowser() override;
    SystemBrowser(const SystemBrowser&) = delete;
    SystemBrowser& operator=(const SystemBrowser&) = delete;

    std::string open(std::string_view url) override;
    std::string poll() override;

  private:
    struct Opener {
        int pid;
        std::string url;
    };
    std::string opener_;
    std::vector<Opener> running_;
};

// True for an absolute http or https address with no control characters or spaces.
[[nodiscard]] bool isWebAddress(std::string_view url);

}  // namespace sd
