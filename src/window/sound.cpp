/*
 * Synthesizes the game's sound instead of playing samples: an engine drone, a coin chime and a
 * click, mixed into one mono float stream. The game side calls update() to turn engine state into
 * a target pitch and gain and to raise event counters. SDL's audio thread calls fill(), which has
 * mix() read those atomics and keep the phase, smoothing and note ages between buffers.
 */
#include "window/sound.hpp"

#include <cmath>
#include <numbers>

#include <SDL.h>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace sd::window {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

std::unique_ptr<Sound> Sound::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL's audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Sound> s(new Sound());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Sound::fill;
    // SDL keeps this raw pointer for its callback, so the object must stay at this address until
    // the device is closed.
    want.userdata = s.get();
    s->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s->device_ == 0) {
        error = std::string("no audio device opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    s->rate_ = have.freq;
    // The device opens paused, so rate_ is set before the first callback divides by it.
    SDL_PauseAudioDevice(s->device_, 0);
    return s;
}

Sound::~Sound() {
    // When opening the device failed, device_ is 0 and open() has already shut the subsystem down,
    // so it must not be done twice.
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Sound::update(const Engine& engine, bool engineRunning, float speed, bool clicked) {
    std::int64_t plays = 0;
    for (const Component* c : engine.componentsOf(AudioSource::classInfo())) {
        plays += static_cast<const AudioSource*>(c)->plays;
    }
    // A new scene's sources start again from none: only a rise within a scene is a play.
    if (lastPlays_ >= 0 && plays > lastPlays_) chimes_.fetch_add(1);
    lastPlays_ = plays;
    if (clicked) clicks_.fetch_add(1);
    const float s = std::abs(speed);
    // Pitch keeps rising with speed while gain levels off at 40: speed 20 gives 145 Hz and gain
    // 0.13, and the gain never passes 0.21.
    engineHz_.store(engineRunning ? 55.0f + s * 4.5f : 0.0f);
    engineGain_.store(engineRunning ? 0.05f + std::min(s, 40.0f) * 0.004f : 0.0f);
    SDL_PauseAudioDevice(device_, engine.audio.paused ? 1 : 0);
}

bool Sound::playing() const {
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

void Sound::fill(void* self, std::uint8_t* stream, int bytes) {
    static_cast<Sound*>(self)->mix(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(sizeof(float)));
}

void Sound::mix(float* out, int frames) {
    const float targetHz = engineHz_.load(), targetGain = engineGain_.load();
    const int chimes = chimes_.load(), clicks = clicks_.load();
    // Counters are compared, not consumed, so several events between two buffers restart the note
    // once.
    if (chimes != chimesPlayed_) {
        chimesPlayed_ = chimes;
        chimeAge_ = 0.0;
    }
    if (clicks != clicksPlayed_) {
        clicksPlayed_ = clicks;
        clickAge_ = 0.0;
    }
    const double dt = 1.0 / rate_;
    for (int i = 0; i < frames; ++i) {
        // The engine: a pulse with its octave, gliding to the speed's pitch.
        hz_ += (targetHz - hz_) * 0.0005f;
        gain_ += (targetGain - gain_) * 0.0005f;
        enginePhase_ = std::fmod(enginePhase_ + hz_ * dt, 1.0);
        const double p = enginePhase_;
        float v = gain_ * static_cast<float>((p < 0.3 ? 1.0 : -0.4) * 0.6 +
                                             std::sin(kTwoPi * 2.0 * p) * 0.4);
        // The coin: two bright notes, the second a fifth above.
        if (chimeAge_ < 0.45) {
            const double hz = chimeAge_ < 0.09 ? 1318.5 : 1975.5;
            v += static_cast<float>(0.25 * std::exp(-chimeAge_ * 7.0) *
                                    std::sin(kTwoPi * hz * chimeAge_));
            chimeAge_ += dt;
        }
        // The click: a short falling blip.
        if (clickAge_ < 0.04) {
            // The level falls linearly to zero at 0.04 s, so the blip ends without a step.
            v += static_cast<float>(0.3 * (1.0 - clickAge_ / 0.04) *
                                    std::sin(kTwoPi * (900.0 - clickAge_ * 8000.0) * clickAge_));
            clickAge_ += dt;
        }
        out[i] = v;
    }
}

}  // namespace sd::window
