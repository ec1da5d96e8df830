#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace sd::window {

// The exit code of `play` when no window can be opened.
inline constexpr int kNoWindow = 2;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // No display: SDL's offscreen driver, rendering through EGL (Mesa's software rasteriser where
    // there is no GPU). Headless screenshots and the tests that look use it.
    bool offscreen = false;
    std::string title = "Stunt Drive";
};

// Whether `play` can open a window here: a display is named (DISPLAY or WAYLAND_DISPLAY) and SDL's
// video starts on it.
[[nodiscard]] bool displayAvailable();

// An SDL window with an OpenGL 3.3 core context, current on this thread while it lives. One at a
// time per process (SDL's video is started with the first and stopped with it).
class GlWindow {
  public:
    // Null with the reason in `error` when no window or no GL 3.3 context can be made.
    static std::unique_ptr<GlWindow> open(const WindowOptions& options, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    [[nodiscard]] SDL_Window* sdl() const { return window_; }
    [[nodiscard]] void* context() const { return context_; }
    [[nodiscard]] bool offscreen() const { return offscreen_; }
    // The drawable's size in pixels, read again each call (the player may resize the window).
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    // The window's height in points (the interface's units; a high-density display has more
    // pixels than points).
    [[nodiscard]] int pointHeight() const;
    void swap();

    // The frame drawn so far (before swap), top row first, RGBA.
    void readPixels(std::vector<unsigned char>& rgba, int& w, int& h) const;
    // Writes the frame drawn so far as a PNG; false with the reason in `error`.
    bool writePng(const std::string& path, std::string& error) const;

  private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

// Writes `rgba` (top row first) as a PNG; false with the reason in `error`.
bool writePng(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h,
              std::string& error);

}  // namespace sd::window
