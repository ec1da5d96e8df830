#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ref.hpp"
#include "window/markup.hpp"

struct ImFont;

namespace sd {
class Button;
class Component;
class Engine;
class GameObject;
class Scene;
class Scrollbar;
class Text;
class SimulatedAdService;
}  // namespace sd

namespace sd::window {

class SceneView;

// The driving controls a player holds on screen (touch or mouse): the level's on-screen
// controls, shown while the scene shows its controls canvas.
struct TouchControls {
    float throttle = 0.0f;
    float steer = 0.0f;
    bool brake = false;
};

struct ScreensOptions {
    // The simulated advertising service whose ads are shown full screen, or none.
    SimulatedAdService* ads = nullptr;
    // A rewarded ad grants its reward once it has been on screen this long.
    double rewardedAdSeconds = 5.0;
};

// The game's screens drawn with Dear ImGui from the scenes' own widgets: each visible button is a
// button (dimmed and unpressable when not interactable), each label a label in its colours, the
// snapping lists carousels with their page arrows, panels framed groups; in a level the HUD, the
// result and pause panels in the middle and the on-screen driving controls at the bottom. Over it
// the immediate-mode GUI pass as the recorder holds it, scaled from its 1920 x 1080 points to the
// window, and a full-screen ad when the ad service shows one.
//
// Each frame: build() between ImGui's NewFrame and Render; then applyPress() runs what the player
// pressed (a press changes the scene, so never in the middle of walking it), before the engine's
// tick; afterTick() after it.
class Screens {
  public:
    explicit Screens(ScreensOptions options);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // Loads the interface's fonts for a window `height` pixels high, before ImGui's renderer
    // makes its font texture.
    void loadFonts(int height);

    void build(Engine& engine, const SceneView& view, int width, int height);
    // Runs the press of the last build; true when there was one (for the click's sound).
    bool applyPress(Engine& engine);
    void afterTick(Engine& engine);
    // Grants a rewarded ad's reward once it has been on screen long enough.
    void beforeTick(Engine& engine);

    [[nodiscard]] const TouchControls& touch() const { return touch_; }
    // The fingers on the screen now, in the interface's points: several pads can be held at once
    // (steering with one thumb, gas with the other).
    void setFingers(const glm::vec2* points, std::size_t count);
    // Where the last build drew the driving pads (x0, y0, x1, y1): left, right, brake, gas.
    [[nodiscard]] const std::array<glm::vec4, 4>& pads() const { return pads_; }
    // Where the last build drew `button` (x, y, width, height in pixels from the top left), if it
    // drew it: for tests and screenshots.
    [[nodiscard]] std::optional<glm::vec4> buttonRect(const Button& button) const;
    [[nodiscard]] bool adOnScreen() const;
    // Whether the level is being driven: a car, time running, no ad.
    [[nodiscard]] bool driving(const Engine& engine, const SceneView& view) const;
    // Whether the level's pause button shows (what P and the controller's Start press).
    bool pressNamed(Engine& engine, const char* name);
    void closeAd();
    // The ad service shown: the one given, else the engine's own when it is a simulated one.
    void setAds(SimulatedAdService* ads) { options_.ads = ads; }

  private:
    enum class Pad { Left, Right, Brake, Gas };

    void visit(GameObject& object, int depth);
    void drawButton(Button& button, GameObject& object);
    void drawText(const Text& text, GameObject& object, int depth);
    void drawCarousel(GameObject& object, Component& list, Scrollbar* bar, int depth);
    void drawBadges(GameObject& object);
    void drawControls(GameObject& controls);
    void watchAd(const Engine& engine);
    void drawGuiPass(Engine& engine, int width, int height);
    void drawFigures(const SceneView& view, float W, float H, float left);
    void drawAd(int width, int height);
    void drawRuns(std::size_t count, bool wrap);
    void flow(float width);
    void placed();
    void breakLine() { lineOpen_ = false; }
    void collectLevelScreens();
    void findPopups(Engine& engine);
    [[nodiscard]] bool isPopup(const GameObject& object) const;

    ScreensOptions options_;
    ImFont* font_ = nullptr;
    ImFont* bold_ = nullptr;
    ImFont* big_ = nullptr;
    float unit_ = 20.0f;  // the interface's font size in pixels

    // What the player pressed in the last build.
    Ref<Button> press_;
    Ref<Scrollbar> pageBar_;
    float pageValue_ = 0.0f;
    bool releasePointer_ = false;
    bool closeAd_ = false;
    TouchControls touch_;
    std::array<glm::vec4, 4> pads_{};  // the pads' rectangles (x0, y0, x1, y1) as last drawn
    std::vector<glm::vec2> fingers_;

    // Flow layout of one window.
    bool lineOpen_ = false;
    float lineRight_ = 0.0f;
    float windowRight_ = 0.0f;
    int titleDepth_ = -1;  // labels first in their panel at this depth are its title

    // The level's screens, sorted by where they show.
    std::vector<Ref<GameObject>> hud_, centre_, controls_;
    std::vector<Ref<GameObject>> roots_;
    std::vector<Ref<GameObject>> persistentRoots_;
    const Scene* persistentScene_ = nullptr;
    Ref<GameObject> persistentAnchor_;
    std::uint64_t persistentAge_ = 0;
    std::vector<Ref<GameObject>> popups_;
    std::vector<const GameObject*> popupSet_;     // sorted, for the look-up while walking
    std::vector<Ref<GameObject>> hiddenAtStart_;  // the scene's panels hidden at its start
    const Scene* scene_ = nullptr;
    Ref<GameObject> anchor_;  // the scene's first object: a new scene at an old one's address
    bool inPopup_ = false;    // walking an open popup itself
    std::vector<std::pair<const Button*, glm::vec4>> buttonRects_;
    std::vector<TextRun> runs_;
    std::vector<std::size_t> guiOrder_;
    std::string scratch_;

    // The ad on screen.
    bool adSeen_ = false;
    double adShownAt_ = 0.0;
    bool adRewarded_ = false;
    double now_ = 0.0;
};

}  // namespace sd::window
