// Scenes copied from a prototype. A menu is some 600 objects built through the builders' name
// formatting, bindings and operation lookups; copying them from a scene built once per thread
// costs a fraction of that. The copy keeps everything a load can observe: the objects in the same
// scene order with the same names, tags, activity, transforms and hierarchy, and each component a
// copy of the prototype's, its references turned to the copy's objects. A copy released whole
// (the same objects and components, as a menu is) is kept and made again by the next copy: its
// objects and widgets assigned the prototype's values in place, its other components made anew.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace sd {

namespace {

// The prototype's objects and components by their tokens: open addressing in one flat array, as a
// copy looks up every reference it copies (a menu copies about a thousand).
class SlotTable {
  public:
    void add(const LifeToken* token, std::uint32_t slot) {
        if (2 * (count_ + 1) > keys_.size()) grow();
        place(token, slot);
        ++count_;
    }
    // The slot of `token`, or -1 for a token of no object of the prototype.
    [[nodiscard]] std::int64_t find(const LifeToken* token) const {
        if (keys_.empty()) return -1;
        for (std::size_t i = home(token);; i = (i + 1) & mask_) {
            if (keys_[i] == token) return slots_[i];
            if (!keys_[i]) return -1;
        }
    }

  private:
    [[nodiscard]] std::size_t home(const LifeToken* token) const {
        return static_cast<std::size_t>(
                   (reinterpret_cast<std::uintptr_t>(token) * 0x9e3779b97f4a7c15ULL) >> 20) &
               mask_;
    }
    void place(const LifeToken* token, std::uint32_t slot) {
        std::size_t i = home(token);
        while (keys_[i]) i = (i + 1) & mask_;
        keys_[i] = token;
        slots_[i] = slot;
    }
    void grow() {
        std::vector<const LifeToken*> keys = std::move(keys_);
        std::vector<std::uint32_t> slots = std::move(slots_);
        const std::size_t size = keys.empty() ? 1024 : 2 * keys.size();
        keys_.assign(size, nullptr);
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i]) place(keys[i], slots[i]);
        }
    }

    std::vector<const LifeToken*> keys_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace

// A scene built once, never woken, with what a copy needs worked out ahead.
struct ScenePrototype {
    void (*builder)(Scene&) = nullptr;
    std::unique_ptr<Engine> engine;  // its own: the prototype's objects belong to no game
    bool copyable = true;
    // Every object and component of the prototype, objects first: its token and the address of
    // its Object base. A reference copied with the scene is found here by its token.
    SlotTable slotOf;
    std::vector<const char*> base;
    // Per component (in scene order): its class and size, where its Object base and Component
    // base sit in it, and whether it resets in place.
    struct Part {
        const Component* from;
        const ClassInfo* info;
        const Hooks* hooks;  // filled with the nodes
        std::size_t size;
        std::ptrdiff_t objectAt;
        std::ptrdiff_t componentAt;
        bool resettable;  // kept and assigned again by the next copy (see resetsInPlace)
        // The widgets a menu holds by the hundred, assigned again without a virtual call.
        enum class Widget : std::uint8_t { Other, Text, Button } widget;
        std::uint32_t classId;  // info->id(), read without going through the class
    };
    std::vector<Part> parts;
    std::size_t classes = 0;                   // one past the highest class id among the parts
    std::vector<const ClassInfo*> classInfos;  // the parts' classes, each once
    std::vector<std::int32_t> parentOf;        // per object: its parent's index, or -1
    // Per object, what every copy sets from it, in one table read in order: a scene copied again
    // leaves the prototype's own objects untouched (but for names changed since, and content still
    // to build).
    struct Node {
        glm::vec3 localPosition;
        glm::quat localRotation;
        glm::vec3 localScale;
        bool activeSelf;
        bool activeInHierarchy;
        bool derivedNames;
        bool tagListed;
        bool pendingContent;
    };
    std::vector<Node> nodes;
    std::vector<std::uint32_t> componentCount;  // per object
    // The parts that do not reset in place, in scene order: by object and place on it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> remade;

    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const {
        return engine->activeScene()->objects();
    }

    // The objects of the last copy released in the prototype's shape, kept to be made again: their
    // widgets (classes that reset in place) with them, every other component already freed. Last,
    // so that they go before the prototype's own objects.
    std::vector<std::unique_ptr<GameObject>> spare;
};

namespace {

// Where a copy puts each slot's object: its token and its Object base.
class Redirect final : public RefRedirect {
  public:
    Redirect(const ScenePrototype& prototype, LifeToken* const* tokens, char* const* bases)
        : prototype_(prototype), tokens_(tokens), bases_(bases) {}

    void redirect(LifeToken*& life, const void*& ptr) override {
        if (!life) return;
        // Most references of a scene point at a few objects (every button's action at the menu's
        // controller): the last one found is tried first.
        std::size_t slot = lastSlot_;
        if (life != lastLife_) {
            const std::int64_t found = prototype_.slotOf.find(life);
            if (found < 0) {
                if (life->alive) ++foreign;
                return;
            }
            slot = static_cast<std::size_t>(found);
            lastLife_ = life;
            lastSlot_ = slot;
        }
        ptr = bases_[slot] + (static_cast<const char*>(ptr) - prototype_.base[slot]);
        life = tokens_[slot];
    }
    LifeToken* nextToken() override { return std::exchange(next, nullptr); }

    LifeToken* next = nullptr;
    std::size_t foreign = 0;  // live references to objects outside the prototype

  private:
    const ScenePrototype& prototype_;
    const LifeToken* lastLife_ = nullptr;
    std::size_t lastSlot_ = 0;
    LifeToken* const* tokens_;
    char* const* bases_;
};

const char* objectBase(const Object& object) {
    return reinterpret_cast<const char*>(&object);
}

std::unique_ptr<ScenePrototype> buildPrototype(void (*builder)(Scene&)) {
    auto p = std::make_unique<ScenePrototype>();
    p->builder = builder;
    p->engine = Engine::prototypeEngine(builder);
    const auto& objects = p->objects();
    std::unordered_map<const GameObject*, std::int32_t> indexOf;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& o = *objects[i];
        indexOf.emplace(&o, static_cast<std::int32_t>(i));
        p->slotOf.add(o.life(), static_cast<std::uint32_t>(p->base.size()));
        p->base.push_back(objectBase(o));
    }
    for (const auto& object : objects) {
        const GameObject* parent = object->parent();
        p->parentOf.push_back(parent ? indexOf.at(parent) : -1);
        p->componentCount.push_back(static_cast<std::uint32_t>(object->components().size()));
        const auto firstPart = static_cast<std::uint32_t>(p->parts.size());

        for (const auto& c : object->components()) {
            const std::size_t size = c->instanceSize();
            if (size == 0) p->copyable = false;
            const char* start = static_cast<const char*>(dynamic_cast<const void*>(c.get()));
            using Widget = ScenePrototype::Part::Widget;
            const ClassInfo& info = c->info();
            const Widget widget = &info == &Text::classInfo()     ? Widget::Text
                                  : &info == &Button::classInfo() ? Widget::Button
                                                                  : Widget::Other;
            p->parts.push_back({c.get(), &info, nullptr, size, objectBase(*c) - start,
                                reinterpret_cast<const char*>(c.get()) - start, c->resetsInPlace(),
                                widget, static_cast<std::uint32_t>(info.id())});
            if (std::find(p->classInfos.begin(), p->classInfos.end(), &info) ==
                p->classInfos.end()) {
                p->classInfos.push_back(&info);
            }
            p->classes = std::max(p->classes, info.id() + 1);
            if (!p->parts.back().resettable) {
                p->remade.emplace_back(static_cast<std::uint32_t>(p->componentCount.size() - 1),
                                       static_cast<std::uint32_t>(p->parts.size() - 1) - firstPart);
            }
            p->slotOf.add(c->life(), static_cast<std::uint32_t>(p->base.size()));
            p->base.push_back(objectBase(*c));
        }
    }
    return p;
}

ScenePrototype& prototypeOf(void (*builder)(Scene&)) {
    // Per thread: objects, their tokens and the bindings' shared name parts are the thread's own.
    thread_local std::vector<std::unique_ptr<ScenePrototype>> prototypes;
    for (const auto& p : prototypes) {
        if (p->builder == builder) return *p;
    }
    prototypes.push_back(buildPrototype(builder));
    return *prototypes.back();
}

}  // namespace

std::unique_ptr<Engine> Engine::prototypeEngine(void (*builder)(Scene&)) {
    auto e = std::make_unique<Engine>();
    e->active_ = std::make_unique<Scene>(*e, 0);
    e->building_ = true;
    builder(*e->active_);
    e->building_ = false;
    return e;
}

void Engine::copyPrototype(void (*builder)(Scene&), Scene& to) {
    ScenePrototype& p = prototypeOf(builder);
    if (!p.copyable) {
        builder(to);
        return;
    }
    const auto& from = p.objects();
    const std::size_t count = from.size();
    if (p.nodes.size() != count) {
        p.nodes.clear();
        std::size_t part = 0;
        for (const auto& src : from) {
            const Transform& t = src->transform_;
            p.nodes.push_back({t.localPosition, t.localRotation, t.localScale, src->activeSelf_,
                               src->activeInHierarchy_, src->derivedNames_, src->tagListed_,
                               static_cast<bool>(src->pendingContent_)});
            for (const auto& c : src->components_) p.parts[part++].hooks = c->hooks_;
        }
    }
    // Per slot (objects, then components): its token and its Object base; per component its room,
    // null for a kept widget, which is its own room.
    // (Left unfilled until written: a menu has some 1,200 slots.)
    auto tokens = std::make_unique_for_overwrite<LifeToken*[]>(p.base.size());
    auto bases = std::make_unique_for_overwrite<char*[]>(p.base.size());
    auto memory = std::make_unique_for_overwrite<char*[]>(p.parts.size());
    // The last copy's objects, when it was released in the prototype's shape, are made again in
    // place: their widgets assigned over, the rest of the components new, the hierarchy set again.
    std::vector<std::unique_ptr<GameObject>> kept = std::move(p.spare);
    p.spare.clear();
    const bool again = !kept.empty();

    // The objects, and room and a token for every component, before any component is copied: a
    // reference has somewhere to go even to a component made later (a menu's controller's to its
    // buttons).
    const std::size_t first = to.objects_.size();
    if (byClass_.size() < p.classes) byClass_.resize(p.classes);
    if (again && first == 0) {
        to.objects_ = std::move(kept);
    } else {
        to.objects_.reserve(first + count);
        for (auto& o : kept) to.objects_.push_back(std::move(o));
    }
    // The tables read in place, their lengths held apart: the stores into the copy would
    // otherwise send every loop back to the prototype for them.
    const std::uint32_t* const componentCount = p.componentCount.data();
    const ScenePrototype::Part* const parts = p.parts.data();
    const ScenePrototype::Node* const nodes = p.nodes.data();
    // The objects' places in scene order follow one another.
    const std::uint64_t firstSerial = nextSerial_ + 1;
    nextSerial_ += count;
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ScenePrototype::Node& node = nodes[i];
        if (!again) {
            to.objects_.push_back(std::make_unique<GameObject>(to, std::string(from[i]->name_)));
        }
        GameObject& o = *to.objects_[first + i];
        if (again) {
            o.scene_ = &to;
            o.renewLife();
            if (o.renamed_) {
                o.tag_ = from[i]->tag_;
                o.names_.assign(from[i]->names_);
                o.renamed_ = false;
            }
            o.tagListed_ = node.tagListed;
            if (o.tagListed_) listTagged(o);
            o.awakened_ = false;
            o.farewellPath_ = false;
            o.transform_.parent_ = nullptr;
            o.transform_.children_.clear();
            o.transform_.pass_ = 0;
            o.transform_.world_.stamp = 0;
        } else {
            const GameObject& src = *from[i];
            if (src.tagListed_) {
                o.setTag(src.tag_);
                o.renamed_ = false;
            }
            for (const GameObject::GivenName& given : src.names_) o.names_.appendSlot() = given;
        }
        o.serial_ = firstSerial + i;
        o.copiedAs_ = static_cast<std::int32_t>(i);
        o.activeSelf_ = node.activeSelf;
        o.activeInHierarchy_ = node.activeInHierarchy;
        o.derivedNames_ = node.derivedNames;
        o.transform_.localPosition = node.localPosition;
        o.transform_.localRotation = node.localRotation;
        o.transform_.localScale = node.localScale;
        tokens[i] = o.life();
        bases[i] = const_cast<char*>(objectBase(o));
        const std::size_t components = componentCount[i];
        for (std::size_t j = 0; j < components; ++j, ++k) {
            if (Component* widget = again ? o.components_[j].get() : nullptr) {
                widget->renewLife();
                memory[k] = nullptr;
                tokens[count + k] = widget->life();
                bases[count + k] = const_cast<char*>(objectBase(*widget));
            } else {
                const ScenePrototype::Part& part = parts[k];
                memory[k] = static_cast<char*>(Component::operator new(part.size));
                tokens[count + k] = LifeToken::make();
                bases[count + k] = memory[k] + part.objectAt;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t parent = p.parentOf[i];
        if (parent < 0) continue;
        Transform& child = to.objects_[first + i]->transform_;
        Transform& up = to.objects_[first + static_cast<std::size_t>(parent)]->transform_;
        child.parent_ = &up;
        if (!again && up.children_.empty()) {
            up.children_.reserve(from[static_cast<std::size_t>(parent)]->transform_.childCount());
        }
        up.children_.push_back(&child);
    }

    // The copy's components all go after the loaded scene's in their class's list, or all before
    // the persistent ones, whichever the list ends with when the copy begins.
    copyTails_.assign(p.classes, kTailUnknown);
    for (const ClassInfo* info : p.classInfos) {
        ClassList& listed = byClass_[info->id()];
        listed.info = info;
        const std::vector<Component*>& list = listed.components;
        copyTails_[info->id()] = !list.empty() && list.back()->object_->scene_ == persistent_.get()
                                     ? kTailPersistent
                                     : kTailOpen;
    }
    Redirect redirect(p, tokens.get(), bases.get());
    // Only this copy's references are turned, even if a copy throws.
    struct Turning {
        explicit Turning(Redirect& r) { activeRedirect = &r; }
        ~Turning() { activeRedirect = nullptr; }
        Turning(const Turning&) = delete;
        Turning& operator=(const Turning&) = delete;
    } turning(redirect);
    k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& o = *to.objects_[first + i];
        const std::size_t components = componentCount[i];
        for (std::size_t j = 0; j < components; ++j, ++k) {
            const ScenePrototype::Part& part = parts[k];
            Component* made;
            if (!memory[k]) {
                made = o.components_[j].get();
                switch (part.widget) {
                    case ScenePrototype::Part::Widget::Text:
                        static_cast<Text&>(*made) = static_cast<const Text&>(*part.from);
                        break;
                    case ScenePrototype::Part::Widget::Button:
                        static_cast<Button&>(*made) = static_cast<const Button&>(*part.from);
                        break;
                    case ScenePrototype::Part::Widget::Other:
                        part.from->assignTo(*made);
                        break;
                }
                made->awakened_ = false;
                made->farewellDone_ = false;
            } else {
                redirect.next = tokens[count + k];
                part.from->copyTo(memory[k]);
                made = reinterpret_cast<Component*>(memory[k] + part.componentAt);
                // Attached as GameObject::attach does for a scene being built.
                made->object_ = &o;
                made->hooks_ = part.hooks;
                if (again) {
                    o.components_[j].reset(made);
                } else {
                    o.components_.push_back(std::unique_ptr<Component>(made));
                }
            }
            // Listed with its class: it comes after every component of the loaded scene, so it
            // goes last unless persistent components end the list.
            if (copyTails_[part.classId] == kTailOpen) {
                made->serial_ = ++nextSerial_;
                byClass_[part.classId].components.push_back(made);
            } else {
                registerComponent(*made);
            }
        }
        // The content still to build, copied while references turn (it may capture some). A
        // kept object's was let go at its release.
        if (nodes[i].pendingContent) o.pendingContent_ = from[i]->pendingContent_;
    }
    if (redirect.foreign != 0) {
        log_.error("The copy of scene " + std::to_string(to.buildIndex()) + " holds " +
                   std::to_string(redirect.foreign) +
                   " references to objects outside its prototype; they point at the prototype");
    }
    to.prototype_ = &p;
}

std::size_t Scene::copiedPlaces() const {
    return prototype_ ? std::min(objects_.size(), prototype_->nodes.size()) : 0;
}

std::size_t Scene::firstChangedCopy(std::size_t from) const {
    const std::size_t count = copiedPlaces();
    if (reshaped_) return std::min(from, count);
    const ScenePrototype::Node* const nodes = prototype_ ? prototype_->nodes.data() : nullptr;
    for (std::size_t i = from; i < count; ++i) {
        const GameObject& o = *objects_[i];
        // An object's deriving names only ever turns on: the prototype's is read for those that
        // derive some, a menu's buttons.
        if (o.copiedAs_ != static_cast<std::int32_t>(i) || !o.alive() || o.renamed_ ||
            (o.derivedNames_ && !nodes[i].derivedNames)) {
            return i;
        }
    }
    return count;
}

bool Engine::keepCopy(Scene& scene) {
    ScenePrototype& p = *scene.prototype_;
    auto& objects = scene.objects_;
    const std::size_t count = p.componentCount.size();
    if (!p.spare.empty() || scene.reshaped_ || count == 0 || objects.size() < count) return false;
    // Still the prototype's objects first (their components as copied, or the scene would be
    // reshaped). The hierarchy may have changed (a carousel moves its entries) and more may have
    // been built after them (a level's track): a copy sets the hierarchy again.
    for (std::size_t i = 0; i < count; ++i) {
        if (objects[i]->copiedAs_ != static_cast<std::int32_t>(i)) return false;
    }
    // Freed as the scene's release frees them, in scene order: every component of the kept objects
    // but the widgets, then (by the caller) what was built after them.
    for (const auto& [object, place] : p.remade) objects[object]->components_[place].reset();
    if (objects.size() == count) {
        p.spare = std::move(objects);
        objects.clear();
    } else {
        p.spare.reserve(count);
        for (std::size_t i = 0; i < count; ++i) p.spare.push_back(std::move(objects[i]));
        objects.erase(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return true;
}

}  // namespace sd
