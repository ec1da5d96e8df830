#pragma once

#include <functional>
#include <memory>
#include <string>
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
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const {
        return objects_;
    }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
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
