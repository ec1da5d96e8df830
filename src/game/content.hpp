#pragma once

#include <string>
#include <string_view>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"
#include "platform/ui.hpp"

// Small helpers for building scene content: objects with their labels and buttons, and the names
// that follow from their bindings (`Class.field`, `Class.field[i]`).
namespace sd::content {

// Gives `object` the binding name `Class.field` (or `Class.field[index]`) and returns it.
GameObject& bind(GameObject& object, std::string_view cls, std::string_view field, int index = -1);

// A plain object (a panel, a marker, a level root), active or not.
GameObject& node(Scene& scene, std::string name, GameObject* parent = nullptr, bool active = true);
// The same, named from a view or a literal (written once, into the object).
GameObject& node(Scene& scene, std::string_view name, GameObject* parent = nullptr,
                 bool active = true);
inline GameObject& node(Scene& scene, const char* name, GameObject* parent = nullptr,
                        bool active = true) {
    return node(scene, std::string_view(name), parent, active);
}

// An object with a text label.
Text& label(Scene& scene, std::string name, GameObject* parent, std::string text);

// An object with a button and its caption; the click action is bound when `target` is given.
Button& button(Scene& scene, std::string name, GameObject* parent, std::string caption);
Button& button(Scene& scene, std::string name, GameObject* parent, std::string caption,
               Component& target, std::string_view operation, OpArg arg = {});

// The caption text of a button made by `button`, or null.
Text* caption(const Button& button);

}  // namespace sd::content
