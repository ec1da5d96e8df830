#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "window/gl_window.hpp"
#include "window/renderer.hpp"
#include "window/scene_view.hpp"
#include "window/screens.hpp"

struct ImGuiContext;
union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace sd {
class Engine;
class SimulatedAdService;
}  // namespace sd

namespace sd::window {

class Sound;

struct FrontEndOptions {
    // The simulated advertising service whose ads are shown; when null, the engine's own if it
    // is a simulated one.
    SimulatedAdService* ads = nullptr;
    double rewardedAdSeconds = 5.0;
    // Sound through SDL2 audio (off for headless screenshots and tests).
    bool sound = true;
    // Where a missing sound device and the like are reported (standard error when null).
    std::ostream* err = nullptr;
};

// The window front end over one GL window: reads the scene and draws it (the 3D view, the
// screens, the GUI pass, ads), turns the player's keys, mouse, touches and game controller into
// presses and driving controls, and plays the sounds. Each loop: pollEvents, beforeTick, the
// engine's tick, afterTick, draw, present.
class FrontEnd {
  public:
    // Throws std::runtime_error when the window's shaders cannot be made.
    FrontEnd(GlWindow& window, FrontEndOptions options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Reads the window's events; false once the player has closed the window.
    bool pollEvents(Engine& engine);
    // Runs the press of the last frame and hands the held controls to the car.
    void beforeTick(Engine& engine);
    void afterTick(Engine& engine);
    // Draws the engine's state into the back buffer; `seconds` is the real time since the last.
    void draw(Engine& engine, float seconds);
    void present() { window_.swap(); }
    // Draws the engine's state as it is now and writes it as a PNG.
    bool screenshot(Engine& engine, const std::string& path, std::string& error);

    [[nodiscard]] const SceneView& view() const { return view_; }
    [[nodiscard]] Screens& screens() { return screens_; }
    [[nodiscard]] GlWindow& window() { return window_; }

  private:
    void key(Engine& engine, const SDL_Event& event);
    void finger(std::int64_t id, float x, float y, bool down);
    void togglePause(Engine& engine);
    void driveCar(Engine& engine);

    GlWindow& window_;
    FrontEndOptions options_;
    Renderer renderer_;
    SceneView view_;
    Screens screens_;
    std::unique_ptr<Sound> sound_;
    // Made current on every use: two front ends (a test's and a script's) may live at once.
    void makeCurrent();
    ImGuiContext* imgui_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    int fontHeight_ = 0;
    bool clicked_ = false;
    bool closed_ = false;
    bool pausedByKey_ = false;
    int shots_ = 0;
    // The fingers on the screen, by SDL's id.
    std::array<std::int64_t, 10> fingerIds_{};
    std::array<glm::vec2, 10> fingerAt_{};
    std::size_t fingerCount_ = 0;
};

struct WindowGameOptions {
    WindowOptions window;
    FrontEndOptions frontEnd;
    int startScene = 0;
};

// Plays the game in a window until the player closes it or a scene quits, on the wall clock.
// Returns 0, or kNoWindow with the reason on `options.frontEnd.err`.
int runWindowGame(Engine& engine, const WindowGameOptions& options);

}  // namespace sd::window
