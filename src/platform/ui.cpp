#include "platform/ui.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

const ClassInfo& Button::classInfo() {
    static const ClassInfo info{"Button"};
    return info;
}
const ClassInfo& Text::classInfo() {
    static const ClassInfo info{"Text"};
    return info;
}
const ClassInfo& RawImage::classInfo() {
    static const ClassInfo info{"RawImage"};
    return info;
}
const ClassInfo& Scrollbar::classInfo() {
    static const ClassInfo info{"Scrollbar"};
    return info;
}
const ClassInfo& AudioSource::classInfo() {
    static const ClassInfo info{"AudioSource"};
    return info;
}
const ClassInfo& MeshRenderer::classInfo() {
    static const ClassInfo info{"MeshRenderer"};
    return info;
}
const ClassInfo& Camera::classInfo() {
    static const ClassInfo info{"Camera"};
    return info;
}

void Button::addClick(Component& target, std::string_view operation, OpArg arg) {
    const Operation* op = target.info().find(operation);
    if (!op || op->arg != arg.kind) {
        engine().log().error("Button \"" + gameObject().name() + "\": " + target.info().name() +
                             " has no operation " + std::string(operation) +
                             (op ? " with that argument" : "") + "; the click action is left out");
        return;
    }
    if (clicks_.empty()) clicks_.reserve(4);  // menu entries bind up to four actions
    clicks_.push_back({Ref<Component>(target), op, std::move(arg)});
    const OpArg& bound = clicks_.back().arg;
    std::string name;
    name.reserve(target.info().name().size() + op->name.size() + bound.s.size() + 16);
    name.append(target.info().name()).append(".").append(op->name);
    if (bound.kind == ArgKind::Int) name.append("(").append(std::to_string(bound.i)).append(")");
    if (bound.kind == ArgKind::String) name.append("(").append(bound.s).append(")");
    gameObject().addName(std::move(name));
}

bool Button::pressable() const {
    return interactable && gameObject().activeInHierarchy();
}

void Button::click() {
    Engine& e = engine();
    StoreOccasion press(e.prefs());  // every action of one press is one unit of work
    // An action may add actions to this very button; the press runs those it started with.
    const std::size_t count = clicks_.size();
    for (std::size_t i = 0; i < count && i < clicks_.size(); ++i) {
        const ClickAction action = clicks_[i];
        if (Component* target = action.target.get()) e.call(*target, *action.operation, action.arg);
    }
}

}  // namespace sd
