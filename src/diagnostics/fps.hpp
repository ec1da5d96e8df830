#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace sd {

class Engine;

// The frame-rate overlay: a grey box near the top left corner with the sampled frame rate in black.
// It samples ten times per second of game time, so the shown rate freezes while the time scale is
// 0, and draws on every interface pass. Carried by whichever scene binds it; it affects nothing.
class Fps final : public Component {
    SD_COMPONENT(Fps)
  public:
    static constexpr glm::vec4 kBox{10.0f, 110.0f, 250.0f, 70.0f};
    static constexpr int kDepth = 2;
    static constexpr int kFontSize = 50;
    static constexpr double kSampleSeconds = 0.1;

    // Room for "FPS: " and the 39 digits and sign of the largest float.
    using TextBuffer = std::array<char, 48>;
    // "FPS: {0}" with the rate rounded to the nearest whole number, halves to the even neighbour,
    // in plain digits at every rate (60, not 60.0; 100000, not 1e+05). The text lives in `buffer`.
    [[nodiscard]] static std::string_view text(float rate, TextBuffer& buffer);

  private:
    void start();
    void onGui();
    Sequence Sample();

    float count = 0.0f;
    int guiDepth = 0;
    bool sampled = false;
};

// Adds the overlay to a scene as an object named "Fps", shown when `shown` is set (a scene builder
// passes its setting, `engine.gui.showFrameRate`). Returns the object.
GameObject& addFpsOverlay(Scene& scene, bool shown);

// Shows or hides every overlay in the loaded scenes and keeps the choice as the engine's setting
// for scenes built later. Showing with no overlay loaded adds one to the active scene.
void setFpsShown(Engine& engine, bool shown);

}  // namespace sd
