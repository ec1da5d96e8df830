// The session command `screenshot FILE.png`: what the window shows of the running game, as a PNG.
// In a window (`stuntdrive play --window --script`) the window's own frame; headless, the game is
// drawn by a window front end of its own on SDL's offscreen driver.
#include <memory>
#include <string>

#include "session/session.hpp"
#include "window/front_end.hpp"

namespace sd::session {

namespace {

// The offscreen window of a headless script, made at its first screenshot and kept for the rest.
struct OffscreenShots {
    std::unique_ptr<window::GlWindow> window;
    std::unique_ptr<window::FrontEnd> front;
    std::string error;  // why none could be made
};

void screenshot(Session& s, const std::string& path) {
    Engine& engine = s.game();
    std::string error;
    if (const auto& shoot = s.config().screenshot) {
        if (!shoot(engine, path, error)) s.fail("screenshot " + path + ": " + error);
        return;
    }
    OffscreenShots& shots = s.state<OffscreenShots>();
    if (!shots.front && shots.error.empty()) {
        window::WindowOptions options;
        options.offscreen = true;
        shots.window = window::GlWindow::open(options, shots.error);
        if (shots.window) {
            try {
                shots.front = std::make_unique<window::FrontEnd>(
                    *shots.window, window::FrontEndOptions{.sound = false});
            } catch (const std::exception& e) {
                shots.error = e.what();
                shots.window.reset();
            }
        }
    }
    if (!shots.front) s.fail("screenshot " + path + ": no offscreen window: " + shots.error);
    if (!shots.front->screenshot(engine, path, error)) s.fail("screenshot " + path + ": " + error);
}

const SessionCommandRegistrar kScreenshotCommands{
    {"screenshot", "screenshot FILE.png",
     "write what the window shows of the running game as a PNG (headless runs draw it offscreen)",
     [](SessionArgs& a) -> SessionStep {
         std::string path = a.name("FILE.png");
         a.end();
         if (path.size() < 5 || path.substr(path.size() - 4) != ".png") {
             throw SessionSyntaxError("the screenshot's file name must end in .png, got \"" + path +
                                      "\"");
         }
         return [path](Session& s) { screenshot(s, path); };
     }},
};

}  // namespace

}  // namespace sd::session
