#include "platform/gui.hpp"

#include <gtest/gtest.h>

#include "platform/engine.hpp"

namespace sd {
namespace {

// An overlay that draws a grey box and a label on every interface pass while it is shown.
class Overlay final : public Component {
    SD_COMPONENT(Overlay)
  public:
    int passes = 0;

  private:
    void onGui() {
        ++passes;
        GuiRecorder& gui = engine().gui;
        gui.depth = -1;
        gui.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
        gui.drawTexture({0, 0, 100, 20}, GuiRecorder::kGrayTexture);
        gui.color = glm::vec4(1.0f);
        gui.labelStyle.fontSize = 18;
        gui.label({5, 2, 90, 16}, "60 FPS");
    }
};

const ClassInfo& Overlay::classInfo() {
    static const ClassInfo info{"Overlay"};
    return info;
}

TEST(GuiRecorder, RecordsEachPassWithItsDrawingState) {
    Engine engine;
    engine.registerScene(0, [](Scene& s) { s.create("Fps").addComponent<Overlay>(); });
    engine.startGame(0);
    engine.gui.labelStyle.fontSize = 0;
    engine.tick(1.0 / 60.0);
    ASSERT_EQ(engine.gui.size(), 2u);
    const auto& box = engine.gui[0];
    EXPECT_EQ(box.kind, GuiRecorder::Kind::Texture);
    EXPECT_EQ(box.texture, "gray");
    EXPECT_EQ(box.depth, -1);
    EXPECT_EQ(box.color, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(box.fontSize, 0);
    const auto& text = engine.gui[1];
    EXPECT_EQ(text.kind, GuiRecorder::Kind::Label);
    EXPECT_EQ(text.text, "60 FPS");
    EXPECT_EQ(text.rect, glm::vec4(5, 2, 90, 16));
    EXPECT_EQ(text.fontSize, 18);
    EXPECT_EQ(text.color, glm::vec4(1.0f));

    // The next pass starts from a clean drawing state and the same two commands.
    const auto* first = &engine.gui[0];
    engine.tick(1.0 / 60.0);
    ASSERT_EQ(engine.gui.size(), 2u);
    EXPECT_EQ(&engine.gui[0], first);

    // Hidden, it draws nothing; the recorder shows an empty pass.
    engine.findObjectOfType<Overlay>()->gameObject().setActive(false);
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(engine.gui.size(), 0u);
    EXPECT_EQ(engine.gui.depth, 0);
    EXPECT_EQ(engine.gui.color, glm::vec4(1.0f));
}

// A command reused for another kind carries nothing of what it was.
TEST(GuiRecorder, ReusedCommandTakesOnlyItsNewKindsFields) {
    GuiRecorder gui;
    gui.beginPass();
    gui.labelStyle.fontSize = 24;
    gui.label({1, 2, 3, 4}, "Title");
    gui.beginPass();
    gui.drawTexture({0, 0, 8, 8}, GuiRecorder::kGrayTexture);
    ASSERT_EQ(gui.size(), 1u);
    EXPECT_EQ(gui[0].kind, GuiRecorder::Kind::Texture);
    EXPECT_EQ(gui[0].text, "");
    EXPECT_EQ(gui[0].fontSize, 0);
    gui.beginPass();
    gui.label({1, 2, 3, 4}, "Again");
    EXPECT_EQ(gui[0].texture, "");
    EXPECT_EQ(gui[0].fontSize, 24);
}

}  // namespace
}  // namespace sd
