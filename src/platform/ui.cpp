/*
 * Gives several component classes their ClassInfo and implements a button's click actions:
 * binding, copying, naming and running them. addClick looks the operation up once in the target's
 * class and keeps the pointer, so a press needs no search by name. Each action also has a derived
 * name, which writeName builds and hasName recognises without building it, so the two must agree
 * on the format.
 */
#include "platform/ui.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

// One object per class, made on the first call, so classes can be told apart by address, as
// sameName does.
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

void detail::copyText(std::string& to, const std::string& from) {
    to = from;
}

Button& Button::operator=(const Button& other) {
    Component::operator=(other);
    interactable = other.interactable;
    // Both lists must be equally long before the loop, which writes through a bare pointer.
    if (clicks_.size() != other.clicks_.size()) clicks_.resize(other.clicks_.size());
    RefTurns turns;
    ClickAction* to = clicks_.data();
    for (const ClickAction& from : other.clicks_) (to++)->assign(from, turns);
    return *this;
}

// The argument's kind must match the operation's exactly; otherwise the error is logged and the
// button stays unchanged.
void Button::addClick(Component& target, std::string_view operation, OpArg arg) {
    const ClassInfo& targetClass = target.info();
    const Operation* op = targetClass.find(operation);
    if (!op || op->arg != arg.kind) {
        engine().log().error("Button \"" + gameObject().name() + "\": " + target.info().name() +
                             " has no operation " + std::string(operation) +
                             (op ? " with that argument" : "") + "; the click action is left out");
        return;
    }
    if (clicks_.empty()) clicks_.reserve(5);  // a menu's level entry binds five actions
    // Filled in place, field by field: clang 14 builds no aggregate from parentheses.
    ClickAction& action = clicks_.emplace_back();
    action.target = Ref<Component>(target);
    action.operation = op;
    action.arg = std::move(arg);
    action.targetClass = &targetClass;
    // deriveNames reports the action only when asked for this same place.
    action.namePlace = gameObject().givenNameCount();
    deriveNamesFromNowOn();
}

void ClickAction::writeName(std::string& out) const {
    out.assign(targetClass->name()).append(".").append(operation->name);
    if (arg.kind == ArgKind::Int) {
        out.append("(").append(std::to_string(arg.i)).append(")");
    } else if (arg.kind == ArgKind::String) {
        out.append("(").append(arg.s).append(")");
    }
}

bool ClickAction::hasName(std::string_view name) const {
    // Most names asked about are another action's or a binding's: their length or last character
    // tells them apart before any text is compared.
    const std::size_t stem = targetClass->name().size() + 1 + operation->name.size();
    // For class Text and operation show the stem is 4 + 1 + 4 = 9; an empty string argument gives
    // "Text.show()", 11 characters, hence the bound of stem + 2.
    if (arg.kind == ArgKind::None ? name.size() != stem
                                  : name.size() < stem + 2 || name.back() != ')') {
        return false;
    }
    if (!consumePrefix(name, targetClass->name()) || !consumePrefix(name, ".") ||
        !consumePrefix(name, operation->name)) {
        return false;
    }
    switch (arg.kind) {
        case ArgKind::None:
            return name.empty();
        case ArgKind::Int:
            return isNumbered(name, '(', arg.i, ')');
        case ArgKind::String:
            // Only the closing bracket may remain: with the argument "ab", the text "(abc)" leaves
            // "c)" and fails.
            return consumePrefix(name, "(") && consumePrefix(name, arg.s) && name == ")";
    }
    return false;
}

namespace {

bool sameName(const ClickAction& a, const ClickAction& b) {
    return a.targetClass == b.targetClass && a.operation == b.operation &&
           a.arg.kind == b.arg.kind && a.arg.i == b.arg.i && a.arg.s == b.arg.s;
}

}  // namespace

void Button::deriveNames(std::size_t place, NameSink& sink) const {
    std::string name;
    for (std::size_t i = 0; i < clicks_.size(); ++i) {
        const ClickAction& action = clicks_[i];
        if (action.namePlace != place) continue;
        bool repeated = false;
        // Earlier actions count whatever their place, so a name bound at places 1 and 3 is
        // reported at 1 only.
        for (std::size_t j = 0; j < i && !repeated; ++j) repeated = sameName(clicks_[j], action);
        if (repeated) continue;
        action.writeName(name);
        sink(name);
    }
}

bool Button::derivesName(std::string_view name) const {
    for (const ClickAction& action : clicks_) {
        if (action.hasName(name)) return true;
    }
    return false;
}

bool Button::pressable() const {
    return interactable && gameObject().activeInHierarchy();
}

void Button::click() {
    Engine& e = engine();
    StoreOccasion press(e.prefs());  // every action of one press is one unit of work
    // An action may add actions to this very button; the press runs those it started with.
    const std::size_t count = clicks_.size();
    // The second bound is tested each round in case an action shortens the list.
    for (std::size_t i = 0; i < count && i < clicks_.size(); ++i) {
        // A copy, since an action that adds to this button may reallocate the list and leave a
        // reference dangling.
        const ClickAction action = clicks_[i];
        // An action whose target is gone is skipped and the later ones still run.
        if (Component* target = action.target.get()) e.call(*target, *action.operation, action.arg);
    }
}

}  // namespace sd
