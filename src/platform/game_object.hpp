#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/transform.hpp"

namespace sd {

class Scene;

// A list that keeps its first N elements in itself and moves to the heap, all together, only when
// it holds more. An object's components and names are such lists: nearly every object has one or
// two components (a widget and its caption) and at most one binding.
template <class T, std::size_t N>
class SmallList {
  public:
    SmallList() = default;
    SmallList(const SmallList&) = delete;
    SmallList& operator=(const SmallList&) = delete;
    ~SmallList() { destroyAll(); }

    // What owns an object (a component) goes first to last, as they were added: the inline ones in
    // use here (those past them hold nothing), the spilled ones with their vector. Plain values
    // (names) go with the array, in whatever order. Called ahead of the destructor by an owner
    // whose other members must outlive the elements.
    void destroyAll() {
        if constexpr (requires(T & x) { x.reset(); }) {
            if (spilled_.empty()) {
                for (std::size_t i = 0; i < size_; ++i) inline_[i].reset();
            }
        }
        spilled_.clear();
        size_ = 0;
    }

    [[nodiscard]] const T* begin() const { return data(); }
    [[nodiscard]] const T* end() const { return data() + size_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] const T& operator[](std::size_t i) const { return data()[i]; }

    void push_back(T value) {
        if (size_ < N && spilled_.empty()) {
            inline_[size_++] = std::move(value);
            return;
        }
        if (spilled_.empty()) {
            spilled_.reserve(2 * N);
            for (T& x : inline_) spilled_.push_back(std::move(x));
        }
        spilled_.push_back(std::move(value));
        ++size_;
    }
    // Makes room for one more element and returns it for the caller to fill in: the inline one
    // as it was left (default, or moved from), a spilled one default-constructed.
    T& appendSlot() {
        if (size_ < N && spilled_.empty()) return inline_[size_++];
        if (spilled_.empty()) {
            spilled_.reserve(2 * N);
            for (T& x : inline_) spilled_.push_back(std::move(x));
        }
        ++size_;
        return spilled_.emplace_back();
    }
    [[nodiscard]] T& operator[](std::size_t i) { return mutableData()[i]; }
    // Makes the list a copy of `from`, element by element (what the elements own is reused).
    void assign(const SmallList& from) {
        if (size_ != from.size_) {
            eraseIf([](const T&) { return true; });
            for (const T& x : from) appendSlot() = x;
            return;
        }
        T* to = mutableData();
        for (std::size_t i = 0; i < size_; ++i) to[i] = from[i];
    }
    // Drops the elements `pred` holds for (freeing what they own) and closes the gaps.
    template <class P>
    void eraseIf(P pred) {
        T* first = spilled_.empty() ? inline_.data() : spilled_.data();
        T* last = first + size_;
        T* kept = std::remove_if(first, last, pred);
        for (T* x = kept; x != last; ++x) *x = T();
        size_ = static_cast<std::size_t>(kept - first);
        if (!spilled_.empty()) spilled_.resize(size_);
    }

  private:
    [[nodiscard]] const T* data() const {
        return spilled_.empty() ? inline_.data() : spilled_.data();
    }
    [[nodiscard]] T* mutableData() { return spilled_.empty() ? inline_.data() : spilled_.data(); }

    std::array<T, N> inline_{};
    std::vector<T> spilled_;
    std::size_t size_ = 0;
};

using ComponentList = SmallList<std::unique_ptr<Component>, 2>;

// An object of a scene: name, tag, active flag, transform and components. Its scene owns it;
// everything else holds it through a Ref.
class GameObject final : public Object {
  public:
    GameObject(Scene& scene, std::string&& name);
    // Named from a view: builders pass their names as literals, written once, here.
    GameObject(Scene& scene, std::string_view name);
    ~GameObject() override;
    // A scene load makes and frees objects by the hundred: their memory is kept for reuse, per
    // thread (except under the address sanitizer, which then sees every use of a freed object).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    // Searches compare every object's tag, and most are "Untagged", as long as some tags sought:
    // the first letter tells them apart before the texts are compared.
    [[nodiscard]] bool compareTag(std::string_view tag) const {
        return tag_.size() == tag.size() && (tag.empty() || tag_[0] == tag[0]) && tag_ == tag;
    }

    // Names by which scripts and tests address the object (its bindings: `Class.field`,
    // `Class.field[i]`, `Class.Operation(ARG)`); one object may carry several. The names given to
    // it come in order, with those its components derive (a button's click actions) in the place
    // they came. `names()` writes them all out; `forEachName` passes each as a view, without
    // making strings.
    [[nodiscard]] std::vector<std::string> names() const;
    template <class F>
    void forEachName(F&& visit) const {
        struct Sink final : NameSink {
            explicit Sink(F& f) : f(f) {}
            void operator()(std::string_view name) override { f(name); }
            F& f;
        } sink(visit);
        visitNames(sink);
    }
    void addName(std::string name);
    // Gives the binding name `Class.field`, or `Class.field[index]` for an index of 0 or more. A
    // scene binds hundreds of objects to the same few fields: the `Class.field` part is kept once
    // per thread and shared, and the whole name is written out only when asked.
    void bind(std::string_view cls, std::string_view field, int index = -1);
    [[nodiscard]] bool hasName(std::string_view name) const;
    // The names given to the object (by addName and bind), without those its components derive,
    // as their parts: a binding's `Class.field` and index, or a whole name and -1.
    template <class F>
    void forEachGivenNamePart(F&& visit) const {
        for (const GivenName& given : names_) {
            if (given.stem) {
                visit(std::string_view(*given.stem), given.index);
            } else {
                visit(std::string_view(given.text), -1);
            }
        }
    }
    [[nodiscard]] std::size_t givenNameCount() const { return names_.size(); }
    // Whether a component derives names (a button with click actions).
    [[nodiscard]] bool hasDerivedNames() const { return derivedNames_; }

    // The object's own active flag, and whether it and every ancestor are active.
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    // Inline: its own flag and its parent's decide the hierarchy's, so setting the flag it has
    // changes nothing, and the menus and popups set dozens so at every fill.
    void setActive(bool active) {
        if (alive() && activeSelf_ != active) changeActive(active);
    }

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    // Re-parents keeping the world position and rotation; the activity follows the new parent, and
    // the object goes with its new root's scene (under a persistent object it survives loads).
    // A destroyed parent or one of its own descendants is refused and logged.
    void setParent(GameObject* parent);
    [[nodiscard]] GameObject* parent() const;

    // Content built the first time the object is active in the hierarchy (at once when it is
    // already): a scene that holds many tracks or cars and shows one of them builds only that one.
    // Until then the object has only what was given to it directly.
    void buildWhenShown(std::function<void(GameObject&)> builder);
    [[nodiscard]] bool contentPending() const { return static_cast<bool>(pendingContent_); }

    [[nodiscard]] Scene& scene() const { return *scene_; }
    [[nodiscard]] Engine& engine() const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        // Components' memory is kept by size, in blocks aligned as the heap aligns them.
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        // Held here once per class: a track's load adds the same few classes by the dozen.
        static const ClassInfo& info = T::classInfo();
        attach(std::move(component), &HookTable::of<T>(), info);
        return ref;
    }

    // The first component of class T (or derived from it) on this object, or null.
    template <class T>
    [[nodiscard]] T* getComponent() const {
        for (const auto& c : components_) {
            if (!c->alive()) continue;
            if constexpr (std::is_final_v<T>) {
                // Nothing derives from a final class: its hook table, one per class, tells the
                // class in one comparison (a type comparison that fails compares names).
                if (c->hooks_ == &HookTable::of<T>()) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    [[nodiscard]] const ComponentList& components() const { return components_; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    // A name given to the object: a binding's shared `Class.field` and index, or a whole text.
    struct GivenName {
        const std::string* stem = nullptr;
        std::int32_t index = -1;
        std::string text;
        [[nodiscard]] bool is(std::string_view name) const;
    };
    // Writes given names out, each valid until the next.
    class NameText {
      public:
        std::string_view of(const GivenName& given);

      private:
        std::array<char, 96> small_;
        std::string large_;
    };
    void visitNames(NameSink& sink) const;
    // What makes wakeWork_: whether components of a class do anything on waking.
    [[nodiscard]] static bool wakeWorkOf(const Hooks& hooks) {
        return hooks.awake || hooks.start || hooks.update || hooks.lateUpdate || hooks.gui ||
               hooks.destroyed;
    }
    void attach(std::unique_ptr<Component> component, const Hooks* hooks, const ClassInfo& info);
    void changeActive(bool active);
    void refreshHierarchy(bool parentActive);
    // refreshHierarchy for an object active in the hierarchy whose parent is not (or that is
    // hidden itself): no reaction runs, so the walk goes only down the branches that were shown.
    void hideInHierarchy();
    void buildPendingContent();
    // Marks the object and its descendants destroyed.
    void kill();
    // Marks the object and its components alone destroyed; whether a component of it is yet to
    // hear onDestroy.
    bool killAlone();

    // What loads, frames and copies walk comes first, in the object's first lines; its names and
    // its transform's world cache, read far less often, come last.
    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool awakened_ = false;
    // Whether a component of it may have something to do on waking: an awake, start, per-frame or
    // onDestroy hook (one without is never asked anything that its waking decides). Cleared by a
    // wake that found none, set by a component added with some: a menu's hundreds of widgets, and
    // their copies in the next load, are then only marked awake.
    bool wakeWork_ = true;
    bool derivedNames_ = false;  // a component derives names (see Component::deriveNames)
    bool tagListed_ = false;     // in the engine's list of tagged objects
    // While its scene is released: this object or one below it has a component to hear onDestroy,
    // so the farewell walks down here (Engine::unload).
    bool farewellPath_ = false;
    // Its tag or given names changed since it was made: an object kept to be made again by a
    // scene copy takes the prototype's again (its name never changes).
    bool renamed_ = false;
    std::int32_t copiedAs_ = -1;  // its index in the prototype of the scene copy that made it
    std::uint64_t serial_ = 0;    // place in its scene's order
    ComponentList components_;
    std::function<void(GameObject&)> pendingContent_;
    Transform transform_{*this};
    std::string name_;
    std::string tag_ = "Untagged";
    SmallList<GivenName, 1> names_;
};

// Inline: a released scene marks its hundreds of objects one after the other.
inline bool GameObject::killAlone() {
    markDead();
    activeInHierarchy_ = false;
    if (pendingContent_) pendingContent_ = nullptr;
    bool hears = false;
    for (const auto& c : components_) {
        c->markDead();
        hears = hears || (c->awakened_ && !c->farewellDone_ && c->hooks_->destroyed);
    }
    return hears;
}

}  // namespace sd
