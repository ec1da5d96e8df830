#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.hpp"
#include "platform/text_hash.hpp"

namespace sd {

namespace detail {

// Out of line: the test before it is what a copy mostly runs.
void copyText(std::string& to, const std::string& from);

// `to` made equal to `from`, left untouched when it already is: a scene copied again assigns its
// widgets' texts from the prototype, and most read as they did.
inline void assignChanged(std::string& to, const std::string& from) {
    const std::size_t n = from.size();
    if (to.size() == n && sameText(to.data(), from.data(), n)) return;
    copyText(to, from);
}

}  // namespace detail

// One click action of a button: an operation of a component, with its bound argument.
struct ClickAction {
    Ref<Component> target;
    const Operation* operation = nullptr;
    OpArg arg;
    const ClassInfo* targetClass = nullptr;  // for the action's name, even once the target is gone
    std::size_t namePlace = 0;               // the object's given names when the action was bound

    ClickAction() = default;
    ClickAction(const ClickAction&) = default;
    ClickAction(ClickAction&&) noexcept = default;
    ClickAction& operator=(ClickAction&&) noexcept = default;
    ClickAction& operator=(const ClickAction& other) {
        RefTurns turns;
        assign(other, turns);
        return *this;
    }
    // In place, field by field, its target turned through `turns`: a button made again from its
    // prototype mostly gets the actions it had, and its argument's text is copied only when it
    // differs.
    void assign(const ClickAction& other, RefTurns& turns) {
        target.assign(other.target, turns);
        operation = other.operation;
        arg.kind = other.arg.kind;
        arg.i = other.arg.i;
        detail::assignChanged(arg.s, other.arg.s);
        targetClass = other.targetClass;
        namePlace = other.namePlace;
    }

    // The name the action gives its button: `Class.Operation`, `Class.Operation(3)` or
    // `Class.Operation(text)`.
    void writeName(std::string& out) const;
    [[nodiscard]] bool hasName(std::string_view name) const;
};

// A pressable button. The interactable flag is the guard of the operations it calls.
class Button final : public Component {
    SD_COMPONENT(Button)
  public:
    static constexpr bool kResetInPlace = true;
    Button() = default;
    Button(const Button&) = default;
    // The actions assigned in place, one run of references turned together (see RefTurns).
    Button& operator=(const Button& other);

    bool interactable = true;

    // Binds an operation of `target` by name; the button's object then carries the action's name
    // (`Class.Operation` or `Class.Operation(ARG)`). An unknown name is logged and left out.
    void addClick(Component& target, std::string_view operation, OpArg arg = {});
    [[nodiscard]] const std::vector<ClickAction>& clicks() const { return clicks_; }
    // Whether a player can press it now: visible (active in the hierarchy) and interactable.
    [[nodiscard]] bool pressable() const;
    // Runs every click action in order, as one press.
    void click();

    void deriveNames(std::size_t place, NameSink& sink) const override;
    [[nodiscard]] bool derivesName(std::string_view name) const override;

  private:
    std::vector<ClickAction> clicks_;
};

// A text label. The text keeps the engine's rich-text markup as written (<color=...>, <b>).
class Text final : public Component {
    SD_COMPONENT(Text)
  public:
    static constexpr bool kResetInPlace = true;
    Text() = default;
    Text(const Text&) = default;
    Text& operator=(const Text& other) {
        Component::operator=(other);
        detail::assignChanged(text, other.text);
        color = other.color;
        return *this;
    }

    std::string text;
    glm::vec4 color{1.0f};
};

// An image with a tint.
class RawImage final : public Component {
    SD_COMPONENT(RawImage)
  public:
    static constexpr bool kResetInPlace = true;
    glm::vec4 color{1.0f};
};

// A scrollbar whose value runs from 0 (first page) to 1 (last page).
class Scrollbar final : public Component {
    SD_COMPONENT(Scrollbar)
  public:
    static constexpr bool kResetInPlace = true;
    float value = 0.0f;
};

// A sound the scene can play; plays are counted.
class AudioSource final : public Component {
    SD_COMPONENT(AudioSource)
  public:
    static constexpr bool kResetInPlace = true;
    void play() { ++plays; }
    std::int64_t plays = 0;
};

// A renderer whose drawing can be switched off (a collected coin's mesh).
class MeshRenderer final : public Component {
    SD_COMPONENT(MeshRenderer)
  public:
    static constexpr bool kResetInPlace = true;
    bool enabled = true;
};

// A camera; the level sets its far clip distance from the player's view distance.
class Camera final : public Component {
    SD_COMPONENT(Camera)
  public:
    static constexpr bool kResetInPlace = true;
    float farClipPlane = 1000.0f;
};

}  // namespace sd
