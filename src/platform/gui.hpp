#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace sd {

// The shared default label style of the immediate-mode interface.
struct LabelStyle {
    int fontSize = 0;
    glm::vec4 textColor{1.0f};
};

// Records the immediate-mode drawing of one interface pass, for a front end to draw and a test to
// read. Commands are reused from pass to pass, so a steady pass allocates nothing.
class GuiRecorder {
  public:
    enum class Kind { Texture, Label };
    struct Command {
        Kind kind = Kind::Texture;
        glm::vec4 rect{0.0f};  // x, y, width, height in screen pixels, origin top left
        glm::vec4 color{1.0f};
        int depth = 0;
        std::string texture;  // Texture: the texture's name ("gray" for the plain grey texture)
        std::string text;     // Label
        int fontSize = 0;
    };

    static constexpr std::string_view kGrayTexture = "gray";

    void beginPass() {
        count_ = 0;
        color = glm::vec4(1.0f);
        depth = 0;
    }
    void drawTexture(const glm::vec4& rect, std::string_view texture) {
        Command& c = next();
        c.kind = Kind::Texture;
        c.rect = rect;
        c.texture.assign(texture);
        c.text.clear();
        c.fontSize = 0;
    }
    void label(const glm::vec4& rect, std::string_view text) {
        Command& c = next();
        c.kind = Kind::Label;
        c.rect = rect;
        c.texture.clear();
        c.text.assign(text);
        c.fontSize = labelStyle.fontSize;
    }
    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] const Command& operator[](std::size_t i) const { return commands_[i]; }

    // Drawing state, as the immediate-mode interface keeps it between calls of one pass.
    glm::vec4 color{1.0f};
    int depth = 0;
    LabelStyle labelStyle;

    // A diagnostics setting, not drawing state: scenes that carry the frame-rate overlay build it
    // shown while this is on. It lasts for the running game.
    bool showFrameRate = false;

  private:
    Command& next() {
        if (count_ == commands_.size()) commands_.emplace_back();
        Command& c = commands_[count_++];
        c.color = color;
        c.depth = depth;
        return c;
    }
    std::vector<Command> commands_;
    std::size_t count_ = 0;
};

}  // namespace sd
