#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.hpp"

namespace sd {

class Engine;

struct ScenePrototype;

// A loaded scene: it owns its objects, in the order they were created (scene order).
class Scene {
  public:
    Scene(Engine& engine, int buildIndex) : engine_(engine), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] Engine& engine() const { return engine_; }

    // Creates an object at the root of this scene or under `parent` (and then in the parent's
    // scene). A destroyed parent is refused and logged: the object is made at the root.
    GameObject& create(std::string name, GameObject* parent = nullptr);
    // The same, the name written once into the object from a view (or a literal).
    GameObject& create(std::string_view name, GameObject* parent = nullptr);
    GameObject& create(const char* name, GameObject* parent = nullptr) {
        return create(std::string_view(name), parent);
    }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const {
        return objects_;
    }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    // Puts a newly made object, the last of the scene's, in its place: its serial, its parent.
    GameObject& place(GameObject& object, GameObject* parent);
    Engine& engine_;
    int buildIndex_;
    bool closing_ = false;  // being unloaded: what is built now goes with it
    // The prototype it was copied from, which may keep its objects for its next copy.
    ScenePrototype* prototype_ = nullptr;
    // A copied object gained or lost a component, or a widget of it started a sequence: the next
    // copy cannot make this one again in place.
    bool reshaped_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Builds a scene's content into a fresh scene.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace sd
