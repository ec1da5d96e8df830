/*
 * Runs the game in a window: it turns SDL input into button presses, pause and car controls, and
 * draws each frame as a 3D view with the ImGui interface over it. The frame loop drains the events
 * first, then splits the elapsed time into engine ticks, each bracketed by a step that applies
 * presses and driving input and a step that lets the screens follow. One draw per frame comes
 * after the ticks. State set while handling events or ticking, such as held fingers, the open
 * controller and the pending click, waits in the front end until a later stage uses it.
 */
#include "window/front_end.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "level/game_controller.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "window/sound.hpp"

namespace sd::window {

namespace {

// Frames longer than this are cut into steps of at most this, so that a slow frame never moves
// the car through a trigger volume; a stall longer than kMaxCatchUp is dropped, not replayed.
constexpr double kMaxStep = 1.0 / 30.0;
constexpr double kMaxCatchUp = 0.25;
constexpr float kStickDeadZone = 0.18f;

// SDL reports -32768 to 32767, so full left divides to just under -1 and needs the clamp. Past the
// dead zone the value is not rescaled: 0.17 gives 0, 0.19 gives 0.19. A null controller reads as
// centred, which spares the callers a check.
float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    if (!c) return 0.0f;
    const float v = static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
    return std::abs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// The order matters: the ImGui context must exist and be current before the backends attach to it.
// Neither sound nor a controller is required; if either fails to open, its pointer stays null and
// later code tests for that.
FrontEnd::FrontEnd(GlWindow& window, FrontEndOptions options)
    : window_(window), options_(options), screens_({options.ads, options.rewardedAdSeconds}) {
    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    // With no file names ImGui neither saves its layout nor writes a log to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    ImGui_ImplSDL2_InitForOpenGL(window_.sdl(), window_.context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    fontHeight_ = window_.pointHeight();
    screens_.loadFonts(fontHeight_);
    if (options_.sound) {
        std::string error;
        sound_ = Sound::open(error);
        if (!sound_) {
            (options_.err ? *options_.err : std::cerr)
                << "stuntdrive play: " << error << "; the game plays without sound\n";
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
        }
    }
}

// Both the GL context and the ImGui context are global current state, so another window or context
// may have replaced them since the last call. The entry points that touch either one call this
// first.
void FrontEnd::makeCurrent() {
    SDL_GL_MakeCurrent(window_.sdl(), window_.context());
    ImGui::SetCurrentContext(imgui_);
}

// The backends shut down while both contexts are still current, as the renderer frees GL objects
// and both keep their state in the ImGui context, which therefore goes last.
FrontEnd::~FrontEnd() {
    makeCurrent();
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sound_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
}

// Empties the SDL queue and returns false once the window has been closed. ImGui gets a copy of
// each event with some keys remapped, while the game's own handling below sees the original.
bool FrontEnd::pollEvents(Engine& engine) {
    makeCurrent();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Enter presses the focused button as Space does, and Tab moves the focus on (Shift+Tab
        // back), as they do in the terminal game.
        SDL_Event forImGui = e;
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            SDL_Scancode& code = forImGui.key.keysym.scancode;
            if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
                code = SDL_SCANCODE_SPACE;
            } else if (code == SDL_SCANCODE_TAB) {
                code = (e.key.keysym.mod & KMOD_SHIFT) ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN;
            }
        }
        ImGui_ImplSDL2_ProcessEvent(&forImGui);
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                break;
            case SDL_KEYDOWN:
                // Auto-repeat is ignored, or holding P would flip the pause back and forth.
                if (!e.key.repeat) key(engine, e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
                finger(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, true);
                break;
            case SDL_FINGERUP:
                finger(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, false);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device `which` is a device index, but for a removed one it is an
                // instance id, hence the different lookup in the next case. A second controller is
                // ignored while one is open.
                if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                       controller_)) == e.cdevice.which) {
                    SDL_GameControllerClose(controller_);
                    controller_ = nullptr;
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                    if (screens_.adOnScreen()) {
                        screens_.closeAd();
                    } else {
                        togglePause(engine);
                    }
                } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && screens_.adOnScreen()) {
                    screens_.closeAd();
                }
                break;
            default:
                break;
        }
    }
    return !closed_;
}

// Keeps the held fingers packed at the front of the arrays. A lifted finger's slot is filled by
// the last one: with ids 5, 7, 9 held, lifting 7 leaves 5, 9. Lifting an id that is not held
// changes nothing.
void FrontEnd::finger(std::int64_t id, float x, float y, bool down) {
    std::size_t i = 0;
    while (i < fingerCount_ && fingerIds_[i] != id) ++i;
    if (!down) {
        if (i < fingerCount_) {
            --fingerCount_;
            fingerIds_[i] = fingerIds_[fingerCount_];
            fingerAt_[i] = fingerAt_[fingerCount_];
        }
    } else {
        if (i == fingerCount_) {
            if (fingerCount_ == fingerIds_.size()) return;  // more fingers than pads could want
            ++fingerCount_;
        }
        fingerIds_[i] = id;
        // SDL gives a finger's place as a share of the window; the pads are in its points.
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        // On a 1280-point-wide window, x = 0.25 becomes 320.
        fingerAt_[i] = {x * size.x, y * size.y};
    }
    screens_.setFingers(fingerAt_.data(), fingerCount_);
}

void FrontEnd::key(Engine& engine, const SDL_Event& e) {
    const SDL_Keycode k = e.key.keysym.sym;
    // While an ad is up it takes the whole keyboard: Escape or X asks it to close, and other keys
    // do nothing here.
    if (screens_.adOnScreen()) {
        if (k == SDLK_ESCAPE || k == SDLK_x) screens_.closeAd();
        return;
    }
    switch (k) {
        case SDLK_f:
            setFpsShown(engine, engine.findObjectOfType<Fps>() == nullptr);
            break;
        case SDLK_p:
        case SDLK_ESCAPE:
            if (view_.level()) togglePause(engine);
            break;
        case SDLK_F12: {
            std::string error;
            const std::string path = "stuntdrive-" + std::to_string(++shots_) + ".png";
            if (!window_.writePng(path, error)) {
                (options_.err ? *options_.err : std::cerr) << "stuntdrive play: " << error << '\n';
            }
            break;
        }
        default:
            break;
    }
}

// A time scale above zero counts as running. `pausedByKey_` changes only if the scene's button was
// really pressed, so a scene without that button leaves it as it was.
void FrontEnd::togglePause(Engine& engine) {
    if (engine.time.timeScale > 0.0f) {
        // The scene's own pause button, so that its pause panel opens too.
        if (screens_.pressNamed(engine, "GameController.pauseGame")) pausedByKey_ = true;
        return;
    }
    if (screens_.pressNamed(engine, "GameController.continueGame")) pausedByKey_ = false;
}

// Feeds the first live driver on an active object. The keyboard navigation flag is set even when
// there is no driver, so menus without a car still get the arrows.
void FrontEnd::driveCar(Engine& engine) {
    CarDriver* driver = nullptr;
    for (Component* c : engine.componentsOf(CarDriver::classInfo())) {
        if (c->alive() && c->gameObject().activeInHierarchy()) {
            driver = static_cast<CarDriver*>(c);
            break;
        }
    }
    const bool on = screens_.driving(engine, view_);
    ImGuiIO& io = ImGui::GetIO();
    // While the car is driven the arrows drive it; otherwise they move the focus.
    if (on) {
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    } else {
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    }
    if (!driver) return;
    // The driver keeps its last values between ticks, so they are cleared here; otherwise a key
    // held as driving ends would go on acting.
    if (!on) {
        driver->throttle = 0.0f;
        driver->steer = 0.0f;
        driver->brake = false;
        return;
    }
    // This is the held state, not events; SDL refreshes it as events are pumped, so `pollEvents`
    // has to run earlier in the frame.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool gas = keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_W];
    const bool back = keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_S];
    const bool left = keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A];
    const bool right = keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D];
    const TouchControls& touch = screens_.touch();
    // Opposite keys do not cancel: gas wins over back, and right over left.
    float throttle = gas ? 1.0f : back ? -1.0f : 0.0f;
    float steer = right ? 1.0f : left ? -1.0f : 0.0f;
    const float pedal = axis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
                        axis(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    // The keyboard overrides the analogue sources, which add up: a trigger at 0.6 plus a touch
    // throttle of 1 makes 1.6, clamped to 1. Both triggers fully pressed cancel to 0.
    if (throttle == 0.0f) throttle = std::clamp(pedal + touch.throttle, -1.0f, 1.0f);
    if (steer == 0.0f) {
        steer = std::clamp(axis(controller_, SDL_CONTROLLER_AXIS_LEFTX) + touch.steer, -1.0f, 1.0f);
    }
    driver->throttle = throttle;
    driver->steer = steer;
    driver->brake =
        keys[SDL_SCANCODE_SPACE] || touch.brake ||
        (controller_ && SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_X));
}

// Must run before each engine tick, so that the tick sees this step's presses and controls.
void FrontEnd::beforeTick(Engine& engine) {
    makeCurrent();
    // Without a service in the options, the engine's own is used if it is a simulated one; for
    // other kinds the cast yields null.
    screens_.setAds(options_.ads ? options_.ads : dynamic_cast<SimulatedAdService*>(&engine.ads()));
    // `applyPress` stands first so that it runs even when a click is already pending. The flag
    // gathers clicks over all the steps of a frame until `draw` clears it.
    clicked_ = screens_.applyPress(engine) || clicked_;
    screens_.beforeTick(engine);
    driveCar(engine);
}

void FrontEnd::afterTick(Engine& engine) {
    screens_.afterTick(engine);
}

void FrontEnd::draw(Engine& engine, float seconds) {
    makeCurrent();
    screens_.setAds(options_.ads ? options_.ads : dynamic_cast<SimulatedAdService*>(&engine.ads()));
    const int w = window_.width(), h = window_.height();
    // Fonts follow the window's height once it has changed by a tenth.
    const int points = window_.pointHeight();
    // In whole numbers: from a height of 720, 792 gives 720 > 720 and keeps the fonts, while 793
    // reloads them. The swap happens before `NewFrame`, as the font atlas must not change within a
    // frame.
    if (std::abs(points - fontHeight_) * 10 > fontHeight_) {
        fontHeight_ = points;
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        screens_.loadFonts(points);
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    // The view is gathered first because the renderer, the screens and the sound all read it
    // below.
    view_.gather(engine, seconds);
    renderer_.draw(view_, w, h);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The interface is laid out in the window's points, which a high-density display draws with
    // more pixels each; the 3D view fills the drawable's pixels.
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    screens_.build(engine, view_, static_cast<int>(size.x), static_cast<int>(size.y));
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (sound_) {
        const bool running = view_.level() && view_.carIndex() >= 0 && engine.time.timeScale > 0.0f;
        sound_->update(engine, running, view_.carSpeed(), clicked_);
    }
    clicked_ = false;
}

// Zero seconds are passed, so the two draws add no time to the view, and neither is presented
// here.
bool FrontEnd::screenshot(Engine& engine, const std::string& path, std::string& error) {
    // Twice: a panel that has just opened is laid out in its first frame and shown from its second.
    draw(engine, 0.0f);
    draw(engine, 0.0f);
    return window_.writePng(path, error);
}

int runWindowGame(Engine& engine, const WindowGameOptions& options) {
    std::ostream& err = options.frontEnd.err ? *options.frontEnd.err : std::cerr;
    std::string error;
    std::unique_ptr<GlWindow> window = GlWindow::open(options.window, error);
    if (!window) {
        err << "stuntdrive play: " << error
            << "; nothing was started (--terminal plays in this "
               "terminal)\n";
        return kNoWindow;
    }
    // Declared after the window so that it is destroyed first: its destructor still needs the
    // window's GL context.
    std::unique_ptr<FrontEnd> front;
    try {
        front = std::make_unique<FrontEnd>(*window, options.frontEnd);
    } catch (const std::exception& e) {
        err << "stuntdrive play: " << e.what() << "; nothing was started\n";
        return kNoWindow;
    }
    // A scene that is already active is kept; the start scene is for an engine that has none.
    if (!engine.activeScene()) engine.startGame(options.startScene);

    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto last = Clock::now();
    auto next = last + frame;
    while (!engine.quitRequested() && front->pollEvents(engine)) {
        const auto now = Clock::now();
        double elapsed = std::min(std::chrono::duration<double>(now - last).count(), kMaxCatchUp);
        last = now;
        // An elapsed 0.08 s gives 2.4, so 3 steps of about 0.027 s; the capped 0.25 s gives 8 of
        // about 0.031 s. The minimum of one keeps the division below valid when no time has
        // passed.
        const int steps = std::max(1, static_cast<int>(std::ceil(elapsed / kMaxStep)));
        for (int i = 0; i < steps && !engine.quitRequested(); ++i) {
            front->beforeTick(engine);
            engine.tick(elapsed / steps);
            front->afterTick(engine);
        }
        front->draw(engine, static_cast<float>(elapsed));
        front->present();
        // Vertical sync paces the loop where the display has it; the clock does elsewhere.
        std::this_thread::sleep_until(next);
        next += frame;
        // A small lag is made up by frames that do not sleep. Beyond six frames, about 0.1 s, the
        // schedule restarts from now, or a long stall would be followed by a burst of unpaced
        // frames.
        if (Clock::now() > next + frame * 6) next = Clock::now() + frame;
    }
    return 0;
}

}  // namespace sd::window
