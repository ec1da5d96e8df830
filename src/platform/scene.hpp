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
    // The prototype the scene was copied from, or null for a scene its builder built.
    [[nodiscard]] const ScenePrototype* prototype() const { return prototype_; }
    // How many of the scene's first places the copy filled: the prototype's objects, as far as the
    // scene holds as many (0 for a scene its builder built).
    [[nodiscard]] std::size_t copiedPlaces() const;
    // The first of those places from `from` on whose object no longer carries, for certain, the
    // names the copy gave it (the prototype's), or copiedPlaces() when none: an object that is
    // not the one the copy made there, or destroyed, or given names or a tag since, or whose
    // components gained or lost one (in any of the copy's objects), or that derives names now
    // and not then (a button that got its first click action). Click actions added to a button
    // that had some are not told.
    [[nodiscard]] std::size_t firstChangedCopy(std::size_t from) const;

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
