#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace sd {
class Engine;
}

namespace sd::window {

// The game's sounds, made in code and played through SDL2 audio: an engine note whose pitch and
// loudness follow the car's speed, a chime for each play of a scene's audio source (the coin
// sound), and a click for each button press. The engine's "pause all audio" silences them all
// and "resume all audio" brings them back.
class Sound {
  public:
    // Null with the reason in `error` when no audio device opens.
    static std::unique_ptr<Sound> open(std::string& error);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Once a frame: the car's speed (metres per second, 0 without a driven car), whether a
    // button was pressed, and the scene's audio state.
    void update(const Engine& engine, bool engineRunning, float speed, bool clicked);

    // What the device does now, and the chimes and clicks asked for so far: for tests.
    [[nodiscard]] bool playing() const;
    [[nodiscard]] int chimes() const { return chimes_.load(); }
    [[nodiscard]] int clicks() const { return clicks_.load(); }

  private:
    Sound() = default;
    static void fill(void* self, std::uint8_t* stream, int bytes);
    void mix(float* out, int frames);

    std::uint32_t device_ = 0;
    int rate_ = 48000;
    std::int64_t lastPlays_ = -1;

    // Shared with the audio thread.
    std::atomic<float> engineHz_{0.0f};
    std::atomic<float> engineGain_{0.0f};
    std::atomic<int> chimes_{0};
    std::atomic<int> clicks_{0};

    // The audio thread's own.
    double enginePhase_ = 0.0;
    float hz_ = 0.0f, gain_ = 0.0f;
    int chimesPlayed_ = 0, clicksPlayed_ = 0;
    double chimeAge_ = 1e9, clickAge_ = 1e9;
};

}  // namespace sd::window
