#include "platform/game_object.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <unordered_set>

#include "platform/engine.hpp"
#include "platform/kept_blocks.hpp"
#include "platform/scene.hpp"
#include "platform/text_hash.hpp"

namespace sd {

GameObject::GameObject(Scene& scene, std::string&& name) : scene_(&scene), name_(std::move(name)) {}

GameObject::GameObject(Scene& scene, std::string_view name) : scene_(&scene), name_(name) {}

GameObject::~GameObject() {
    // Content still to build, then the components, go before the rest: a component's last reaction
    // may read its object's transform and names.
    pendingContent_ = nullptr;
    components_.destroyAll();
}

namespace {

// Freed objects, kept for reuse per thread: a few scenes' worth; beyond it they go back to the
// heap.
constinit thread_local detail::KeptLists<1> keptObjects{};
constexpr std::uint32_t kKeptObjects = 4096;

}  // namespace

void* GameObject::operator new(std::size_t size) {
    if (detail::kKeepFreed && size == sizeof(GameObject)) {
        if (void* block = keptObjects.take(0)) return block;
    }
    return ::operator new(size);
}

void GameObject::operator delete(void* block, std::size_t size) noexcept {
    if (detail::kKeepFreed && size == sizeof(GameObject) &&
        keptObjects.keep(0, block, kKeptObjects)) {
        return;
    }
    ::operator delete(block);
}

Engine& GameObject::engine() const {
    return scene_->engine();
}

namespace {

// The `Class.field` parts of bindings, kept once per thread for every object that uses them. They
// come from the scenes' code, so there are a few hundred at most.
const std::string* internStem(std::string_view stem) {
    thread_local std::unordered_set<std::string, TextHash, std::equal_to<>> stems;
    auto it = stems.find(stem);
    if (it == stems.end()) it = stems.emplace(stem).first;
    return &*it;
}

// Room for `size` characters: in `small` when they fit, else in `large`. Names are written out at
// every load and by every lookup, and nearly all of them fit.
char* roomFor(std::size_t size, std::array<char, 96>& small, std::string& large) {
    if (size <= small.size()) return small.data();
    large.resize(size);
    return large.data();
}

// The stem of `cls` and `field`. Builders pass the same literals at every load, so the last stem
// of each pair of texts is remembered by where they are, and checked by what they say.
const std::string* stemOf(std::string_view cls, std::string_view field) {
    struct Seen {
        const char* cls = nullptr;
        const char* field = nullptr;
        const std::string* stem = nullptr;
    };
    thread_local std::array<Seen, 512> seen;
    const auto mix = (reinterpret_cast<std::uintptr_t>(cls.data()) * 0x9e3779b97f4a7c15ULL) ^
                     reinterpret_cast<std::uintptr_t>(field.data());
    Seen& slot = seen[(mix ^ (mix >> 23)) % seen.size()];
    if (slot.cls == cls.data() && slot.field == field.data()) {
        const std::string& s = *slot.stem;
        if (s.size() == cls.size() + 1 + field.size() && s.starts_with(cls) &&
            s[cls.size()] == '.' && s.ends_with(field)) {
            return slot.stem;
        }
    }
    std::array<char, 96> small;
    std::string large;
    const std::size_t size = cls.size() + 1 + field.size();
    char* out = roomFor(size, small, large);
    char* at = std::copy(cls.begin(), cls.end(), out);
    *at++ = '.';
    std::copy(field.begin(), field.end(), at);
    slot = {cls.data(), field.data(), internStem({out, size})};
    return slot.stem;
}

}  // namespace

bool GameObject::GivenName::is(std::string_view name) const {
    if (!stem) return text == name;
    if (!consumePrefix(name, *stem)) return false;
    return index < 0 ? name.empty() : isNumbered(name, '[', index, ']');
}

std::string_view GameObject::NameText::of(const GivenName& given) {
    if (!given.stem) return given.text;
    const std::string& stem = *given.stem;
    if (given.index < 0) return stem;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, given.index).ptr;
    const std::size_t size = stem.size() + static_cast<std::size_t>(end - digits) + 2;
    char* out = roomFor(size, small_, large_);
    char* at = std::copy(stem.begin(), stem.end(), out);
    *at++ = '[';
    at = std::copy(digits, end, at);
    *at = ']';
    return {out, size};
}

void GameObject::addName(std::string name) {
    if (hasName(name)) return;
    renamed_ = true;
    names_.push_back({nullptr, -1, std::move(name)});
}

void GameObject::bind(std::string_view cls, std::string_view field, int index) {
    const std::string* stem = stemOf(cls, field);
    const std::int32_t at = index < 0 ? -1 : index;
    if (!names_.empty() || derivedNames_ || name_.size() >= stem->size()) {
        NameText text;
        if (hasName(text.of({stem, at, {}}))) return;
    }
    // Filled in place: a scene binds hundreds of objects, and a binding holds no text of its own.
    renamed_ = true;
    GivenName& given = names_.appendSlot();
    given.stem = stem;
    given.index = at;
    given.text.clear();
}

bool GameObject::hasName(std::string_view name) const {
    if (name_ == name) return true;
    for (const GivenName& given : names_) {
        if (given.is(name)) return true;
    }
    if (!derivedNames_) return false;
    for (const auto& c : components_) {
        if (c->derivesName(name)) return true;
    }
    return false;
}

std::vector<std::string> GameObject::names() const {
    std::vector<std::string> out;
    forEachName([&out](std::string_view name) { out.emplace_back(name); });
    return out;
}

void GameObject::visitNames(NameSink& sink) const {
    NameText text;
    if (!derivedNames_) {
        for (const GivenName& given : names_) sink(text.of(given));
        return;
    }
    // A derived name that repeats the object's name or a given one is that one.
    struct Derived final : NameSink {
        Derived(const GameObject& object, NameSink& out) : object(object), out(out) {}
        void operator()(std::string_view name) override {
            if (name == object.name_) return;
            for (const GivenName& given : object.names_) {
                if (given.is(name)) return;
            }
            out(name);
        }
        const GameObject& object;
        NameSink& out;
    } derived(*this, sink);
    for (std::size_t place = 0; place <= names_.size(); ++place) {
        for (const auto& c : components_) c->deriveNames(place, derived);
        if (place < names_.size()) sink(text.of(names_[place]));
    }
}

void GameObject::setTag(std::string tag) {
    renamed_ = true;
    tag_ = std::move(tag);
    if (!tagListed_ && !compareTag("Untagged")) {
        tagListed_ = true;
        engine().listTagged(*this);
    }
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::changeActive(bool active) {
    engine().noteChange();
    activeSelf_ = active;
    GameObject* p = parent();
    refreshHierarchy(p ? p->activeInHierarchy_ : true);
}

void GameObject::setParent(GameObject* parent) {
    if (!alive()) return;
    Engine& e = engine();
    if (parent && !parent->alive()) {
        e.log().error("\"" + name_ + "\" cannot be placed under \"" + parent->name_ +
                      "\", which is destroyed; it stays where it was");
        return;
    }
    for (const GameObject* p = parent; p; p = p->parent()) {
        if (p == this) {
            e.log().error("\"" + name_ + "\" cannot be placed under \"" + parent->name_ +
                          "\", its own descendant; it stays where it was");
            return;
        }
    }
    e.noteChange();
    transform_.setParent(parent ? &parent->transform_ : nullptr);
    // A child lives in its root's scene: it is unloaded, or kept alive, with it.
    if (parent && &parent->scene() != scene_) e.moveTree(*this, parent->scene());
    GameObject* p = this->parent();
    refreshHierarchy(p ? p->activeInHierarchy_ : true);
}

void GameObject::buildWhenShown(std::function<void(GameObject&)> builder) {
    if (!alive() || !builder) return;
    pendingContent_ = std::move(builder);
    if (activeInHierarchy_) buildPendingContent();
}

void GameObject::buildPendingContent() {
    // Taken first: the builder may activate this object again.
    auto build = std::move(pendingContent_);
    pendingContent_ = nullptr;
    Scene& scene = *scene_;
    const std::size_t first = scene.objects().size();
    try {
        build(*this);
    } catch (const std::exception& e) {
        engine().log().error("Building the content of \"" + name_ + "\" failed: " + e.what() +
                             "; it shows what was built before the failure");
    }
    if (scene_ == &scene) engine().placeContent(*this, first);
}

void GameObject::refreshHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && alive();
    if (now == activeInHierarchy_) return;  // nothing changes below
    if (!now) {
        hideInHierarchy();
        return;
    }
    if (pendingContent_) {
        // Built while still hidden, so that what it makes wakes up below as if it had been there.
        buildPendingContent();
        now = parentActive && activeSelf_ && alive();
        if (now == activeInHierarchy_) return;
        if (!now) {
            hideInHierarchy();
            return;
        }
    }
    activeInHierarchy_ = true;
    Engine& e = engine();
    // Components added while the object was hidden awake now (awaken skips those already awake).
    if (!e.building_) e.awaken(*this);
    // A reaction may re-parent children, or hide this object again; walk by index over the live
    // list. A child whose activity stays as it is (a hidden panel of a shown menu) is passed by.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        GameObject& child = transform_.children_[i]->gameObject();
        const bool shown = activeInHierarchy_;
        if ((shown && child.activeSelf_ && child.alive()) != child.activeInHierarchy_) {
            child.refreshHierarchy(shown);
        }
    }
}

void GameObject::hideInHierarchy() {
    activeInHierarchy_ = false;
    // What was hidden below stays so, and stays unwalked; a leaf (most are: captions, icons) is
    // hidden where it is met.
    for (Transform* child : transform_.children_) {
        GameObject& below = child->gameObject();
        if (!below.activeInHierarchy_) continue;
        if (below.transform_.children_.empty()) {
            below.activeInHierarchy_ = false;
        } else {
            below.hideInHierarchy();
        }
    }
}

void GameObject::attach(std::unique_ptr<Component> component, const Hooks* hooks,
                        const ClassInfo& info) {
    Component& c = *component;
    c.object_ = this;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    wakeWork_ = wakeWork_ || wakeWorkOf(*hooks);
    if (copiedAs_ >= 0) scene_->reshaped_ = true;
    if (!alive()) c.markDead();  // added to a destroyed object: it goes with it
    Engine& e = scene_->engine();
    e.registerComponent(c, info);
    if (awakened_ && activeInHierarchy_ && !e.building_) e.awakenComponent(c);
}

void GameObject::kill() {
    if (!alive()) return;
    killAlone();
    for (Transform* child : transform_.children_) child->gameObject().kill();
}

}  // namespace sd
