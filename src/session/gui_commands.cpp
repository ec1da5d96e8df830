// The session commands of the interface pass: `fps on|off` switches the frame-rate overlay, and
// `expect gui box|label` reads what the last GUI pass drew.
#include <cmath>
#include <sstream>

#include "diagnostics/fps.hpp"
#include "platform/object_names.hpp"
#include "session/session.hpp"

namespace sd::session {

namespace {

// GUI rectangles are screen points; a script writes them as whole or decimal numbers.
constexpr double kRectTolerance = 1e-3;

// Default stream formatting keeps six significant digits and drops trailing zeros: 100 prints as
// "100", 0.5 as "0.5" and 1234.567 as "1234.57".
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string rectText(const glm::vec4& r) {
    return number(r.x) + " " + number(r.y) + " " + number(r.z) + " " + number(r.w);
}

// Compares component by component, so 10 matches 10.0005 but not 10.002. The test is written as a
// negated `<=` so that a NaN in either rectangle counts as a mismatch; with a plain `>` it would
// pass. From 16384 up, neighbouring floats are more than 0.001 apart, so only equal values match
// there.
bool sameRect(const glm::vec4& a, const glm::vec4& b) {
    for (int i = 0; i < 4; ++i) {
        if (!(std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i])) <= kRectTolerance)) {
            return false;
        }
    }
    return true;
}

// Succeeds by returning at the first match. The texts gathered on the way serve only the failure
// message, which lists the boxes in recorded order, as in "boxes 0 0 8 8 (bar), 5 5 20 20 (logo)".
void expectBox(Session& s, const glm::vec4& rect) {
    const GuiRecorder& gui = s.game().gui;
    std::vector<std::string> boxes;
    for (std::size_t i = 0; i < gui.size(); ++i) {
        const GuiRecorder::Command& c = gui[i];
        if (c.kind != GuiRecorder::Kind::Texture) continue;
        if (sameRect(c.rect, rect)) return;
        boxes.push_back(rectText(c.rect) + " (" + c.texture + ")");
    }
    std::string got = boxes.empty() ? "no box in the last GUI pass" : "boxes ";
    for (std::size_t i = 0; i < boxes.size(); ++i) got += (i ? ", " : "") + boxes[i];
    s.fail("expected gui box " + rectText(rect) + ", got " + got);
}

void expectLabel(Session& s, const std::string& text) {
    const GuiRecorder& gui = s.game().gui;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < gui.size(); ++i) {
        const GuiRecorder::Command& c = gui[i];
        if (c.kind != GuiRecorder::Kind::Label) continue;
        // The whole text must be equal, case and spaces included; a label that merely contains the
        // text is listed as a candidate instead.
        if (c.text == text) return;
        labels.push_back(c.text);
    }
    s.fail("expected gui label " + quoted(text) + ", got " +
           (labels.empty() ? std::string("no label in the last GUI pass")
                           : "labels " + listQuoted(labels)));
}

const SessionCommandRegistrar kGuiCommands{
    {"fps", "fps on|off",
     "show or hide the frame-rate overlay in the running game (scenes built later follow)",
     [](SessionArgs& a) -> SessionStep {
         // The step captures the parsed value by copy: the argument reader is gone by the time the
         // step runs, so a step must not hold a reference to it.
         const bool on = a.oneOf("STATE", {"on", "off"}) == "on";
         a.end();
         return [on](Session& s) { setFpsShown(s.game(), on); };
     }},
    {"expect gui", "expect gui box X Y W H | expect gui label \"TEXT\"",
     "the last GUI pass drew a box (a texture) at that rectangle, or a label with that text",
     [](SessionArgs& a) -> SessionStep {
         const std::string what = a.oneOf("WHAT", {"box", "label"});
         if (what == "label") {
             std::string text = a.text("TEXT");
             a.end();
             return [text](Session& s) { expectLabel(s, text); };
         }
         constexpr double kLimit = 1e6;
         glm::vec4 rect;
         // The reads follow the order of the usage line, X Y W H, with the size in z and w. A
         // position may be negative, but a size starts at 0.
         rect.x = static_cast<float>(a.number("X", -kLimit, kLimit));
         rect.y = static_cast<float>(a.number("Y", -kLimit, kLimit));
         rect.z = static_cast<float>(a.number("W", 0.0, kLimit));
         rect.w = static_cast<float>(a.number("H", 0.0, kLimit));
         a.end();
         return [rect](Session& s) { expectBox(s, rect); };
     }},
};

}  // namespace

}  // namespace sd::session
