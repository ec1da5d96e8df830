#include "diagnostics/fps.hpp"

#include <cmath>
#include <cstring>

#include "platform/engine.hpp"
#include "platform/number_format.hpp"

namespace sd {

const ClassInfo& Fps::classInfo() {
    static const ClassInfo info{"Fps"};
    return info;
}

std::string_view Fps::text(float rate, TextBuffer& buffer) {
    static constexpr std::string_view kPrefix = "FPS: ";
    std::memcpy(buffer.data(), kPrefix.data(), kPrefix.size());
    // Digits at every rate: the shortest float form would show 100000 as "1e+05".
    const std::size_t digits =
        writeWholeNumberTo(std::span<char>(buffer).subspan(kPrefix.size()), rate);
    return {buffer.data(), kPrefix.size() + digits};
}

void Fps::start() {
    startSequence(Sample());
}

Sequence Fps::Sample() {
    guiDepth = kDepth;
    for (;;) {
        // A frame time of 0 (no frame run yet) gives no finite rate: the last one stays shown.
        const float frame = engine().time.unscaledDeltaTime;
        if (frame > 0.0f && std::isfinite(1.0f / frame)) {
            count = 1.0f / frame;
            sampled = true;
        }
        // Until a first rate is measured, try again next frame so the first passes show one.
        if (sampled) {
            co_await waitSeconds(kSampleSeconds);
        } else {
            co_await nextFrame();
        }
    }
}

void Fps::onGui() {
    GuiRecorder& gui = engine().gui;
    // The depth is this component's own; the colour and the label style stay changed, as the
    // interface shares them with whatever draws next.
    const int otherDepth = gui.depth;
    gui.depth = guiDepth;
    gui.drawTexture(kBox, GuiRecorder::kGrayTexture);
    gui.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    gui.labelStyle.fontSize = kFontSize;
    TextBuffer buffer;
    gui.label(kBox, text(count, buffer));
    gui.depth = otherDepth;
}

GameObject& addFpsOverlay(Scene& scene, bool shown) {
    GameObject& object = scene.create("Fps");
    object.addComponent<Fps>();
    // Hidden after its component exists: it starts (and samples) when first shown.
    if (!shown) object.setActive(false);
    return object;
}

void setFpsShown(Engine& engine, bool shown) {
    engine.gui.showFrameRate = shown;
    bool any = false;
    for (Component* c : engine.componentsOf(Fps::classInfo())) {
        if (!c->alive()) continue;
        c->gameObject().setActive(shown);
        any = true;
    }
    if (shown && !any && engine.activeScene()) addFpsOverlay(*engine.activeScene(), true);
}

}  // namespace sd
