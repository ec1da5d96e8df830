#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/kept_blocks.hpp"
#include "platform/ref.hpp"
#include "platform/sanitizer.hpp"
#include "platform/sequence.hpp"
#include "platform/text_table.hpp"

namespace sd {

class Component;
class Collider;
class Engine;
class GameObject;

// The argument a button binding or a script passes to an operation.
enum class ArgKind { None, Int, String };

struct OpArg {
    ArgKind kind = ArgKind::None;
    std::int32_t i = 0;
    std::string s;

    static OpArg none() { return {}; }
    static OpArg of(std::int32_t v) { return {ArgKind::Int, v, {}}; }
    static OpArg of(std::string v) { return {ArgKind::String, 0, std::move(v)}; }
};

// A public operation of a component class, callable by name from a button, a scheduled call or a
// script. Families (BuyCar2 ... BuyCar27) are rows of a table over one body, each a closure.
struct Operation {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;

    template <class T>
    static Operation of(std::string name, void (T::*fn)()) {
        return {std::move(name), ArgKind::None,
                [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }};
    }
    template <class T>
    static Operation of(std::string name, void (T::*fn)(int)) {
        return {std::move(name), ArgKind::Int,
                [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); }};
    }
    template <class T>
    static Operation of(std::string name, void (T::*fn)(const std::string&)) {
        return {std::move(name), ArgKind::String,
                [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.s); }};
    }
    // A family member: a callable taking the component (and its argument, if any).
    template <class T, class F>
    requires std::invocable<F, T&>
    static Operation row(std::string name, F body) {
        return {std::move(name), ArgKind::None,
                [body](Component& c, const OpArg&) { body(static_cast<T&>(c)); }};
    }
    template <class T, class F>
    requires std::invocable<F, T&, int>
    static Operation rowInt(std::string name, F body) {
        return {std::move(name), ArgKind::Int,
                [body](Component& c, const OpArg& a) { body(static_cast<T&>(c), a.i); }};
    }
};

// What the engine knows of a component class: its name and its operations by name.
class ClassInfo {
  public:
    ClassInfo(std::string name, std::vector<Operation> operations = {});
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<Operation>& operations() const { return operations_; }
    // The first operation of that name, or null.
    [[nodiscard]] const Operation* find(std::string_view name) const;
    // A small number of its own, dense over every class: the engine keeps its lists by it.
    [[nodiscard]] std::size_t id() const { return id_; }

  private:
    std::string name_;
    std::vector<Operation> operations_;
    // Buttons bind operations by name while a scene is built: found by hash, not by a walk.
    TextTable<const Operation*> byName_;
    std::size_t id_;
};

// The engine occasions a class reacts to, found at compile time: the engine calls a hook only on
// components whose class has it.
struct Hooks {
    void (*awake)(Component&) = nullptr;
    void (*start)(Component&) = nullptr;
    void (*update)(Component&) = nullptr;
    void (*lateUpdate)(Component&) = nullptr;
    void (*triggerEnter)(Component&, Collider&) = nullptr;
    void (*gui)(Component&) = nullptr;
    void (*destroyed)(Component&) = nullptr;
    // Set for a class that declares `static constexpr bool kStillWhileTimeStops = true;`: while
    // the game's time is stopped (time scale 0), once its per-frame hooks have run in a frame
    // after the last change, running them again changes nothing. The engine then leaves them out
    // of the frames in which nothing else happens.
    bool stillWhileTimeStops = false;
};

// Builds the hook table of a class. Component classes befriend it (SD_COMPONENT) so their
// reactions can stay private.
struct HookTable {
    template <class T>
    static const Hooks& of() {
        static const Hooks hooks = [] {
            Hooks h;
            if constexpr (requires(T & t) { t.awake(); })
                h.awake = [](Component& c) { static_cast<T&>(c).awake(); };
            if constexpr (requires(T & t) { t.start(); })
                h.start = [](Component& c) { static_cast<T&>(c).start(); };
            if constexpr (requires(T & t) { t.update(); })
                h.update = [](Component& c) { static_cast<T&>(c).update(); };
            if constexpr (requires(T & t) { t.lateUpdate(); })
                h.lateUpdate = [](Component& c) { static_cast<T&>(c).lateUpdate(); };
            if constexpr (requires(T & t, Collider & other) { t.onTriggerEnter(other); })
                h.triggerEnter = [](Component& c, Collider& o) {
                    static_cast<T&>(c).onTriggerEnter(o);
                };
            if constexpr (requires(T & t) { t.onGui(); })
                h.gui = [](Component& c) { static_cast<T&>(c).onGui(); };
            if constexpr (requires(T & t) { t.onDestroy(); })
                h.destroyed = [](Component& c) { static_cast<T&>(c).onDestroy(); };
            if constexpr (requires { T::kStillWhileTimeStops; })
                h.stillWhileTimeStops = T::kStillWhileTimeStops;
            return h;
        }();
        return hooks;
    }
};

// A copy of `from` made in place at `at`, for a class that can be copied.
template <class T>
void copyComponentTo(void* at, const T& from) {
    if constexpr (std::is_copy_constructible_v<T>) ::new (at) T(from);
}

// A class of plain values and references whose destructor does nothing a game can see (a widget)
// declares `static constexpr bool kResetInPlace = true;`. A scene copied again from its prototype
// then keeps the last copy's instances of it and assigns the prototype's values over them, instead
// of freeing them and making new ones.
template <class T>
constexpr bool resetsInPlace() {
    if constexpr (requires { T::kResetInPlace; }) {
        return T::kResetInPlace;
    } else {
        return false;
    }
}
template <class T>
void assignComponent(Component& to, const T& from) {
    if constexpr (resetsInPlace<T>()) static_cast<T&>(to) = from;
}

// Declares a component class: its class information (name and operations, defined in its source
// file) and the engine's access to its private reactions. Leaves the class body private.
#define SD_COMPONENT(Class)                                             \
  public:                                                               \
    static const ::sd::ClassInfo& classInfo();                          \
    const ::sd::ClassInfo& info() const override {                      \
        return classInfo();                                             \
    }                                                                   \
    std::size_t instanceSize() const override {                         \
        return std::is_copy_constructible_v<Class> ? sizeof(Class) : 0; \
    }                                                                   \
    void copyTo(void* at) const override {                              \
        ::sd::copyComponentTo(at, *this);                               \
    }                                                                   \
    bool resetsInPlace() const override {                               \
        return ::sd::resetsInPlace<Class>();                            \
    }                                                                   \
    void assignTo(::sd::Component& to) const override {                 \
        ::sd::assignComponent(to, *this);                               \
    }                                                                   \
                                                                        \
  private:                                                              \
    friend struct ::sd::HookTable;

// Removes `part` from the front of `rest`, when `rest` begins with it.
bool consumePrefix(std::string_view& rest, std::string_view part);
// Whether `rest` is exactly `open`, the number in decimal, and `close`: the `[3]` of a list
// binding's name, the `(3)` of a click action's.
[[nodiscard]] bool isNumbered(std::string_view rest, char open, std::int32_t number, char close);

// Receives names one at a time; a name is valid only for the call.
class NameSink {
  public:
    virtual void operator()(std::string_view name) = 0;

  protected:
    ~NameSink() = default;
};

// A behaviour attached to a game object. Belongs to its object and dies with it; the sequences and
// scheduled calls it starts die with it too.
class Component : public Object {
  public:
    ~Component() override;
    // Components come and go with their objects, by the hundred at every scene load: their memory
    // is kept for reuse, per thread and by size (except under the address sanitizer).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    [[nodiscard]] virtual const ClassInfo& info() const = 0;
    // For scenes copied from a prototype: the size of the component's own class, 0 when it
    // cannot be copied (it owns something of its own, such as a physics body), and a copy made in
    // place at `at` (memory of that size from operator new), its references turned to the copied
    // scene's objects.
    [[nodiscard]] virtual std::size_t instanceSize() const { return 0; }
    virtual void copyTo(void*) const {}
    // For a class that resets in place (see resetsInPlace): its values assigned over `to`, an
    // instance of the same class, references turned as in a copy.
    [[nodiscard]] virtual bool resetsInPlace() const { return false; }
    virtual void assignTo(Component&) const {}

    // Names the object carries because of this component (a button's click actions), written out
    // only when someone asks: a scene has hundreds of them and a player reads a few. Each has a
    // place among the object's given names: `deriveNames` gives those that came when the object had
    // `place` given names.
    virtual void deriveNames(std::size_t place, NameSink& sink) const;
    [[nodiscard]] virtual bool derivesName(std::string_view name) const;
    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] Engine& engine() const;

    // Starts a timed sequence: it runs at once up to its first wait, then the engine resumes it.
    void startSequence(Sequence sequence);
    // Schedules this component's operation `name` after `seconds` of game time.
    void invoke(std::string_view name, double seconds);

  protected:
    Component() = default;
    // The class's own fields are copied by the class; what the engine keeps of a component (its
    // object, hooks, wake-up and order) starts afresh, as for one just made.
    Component(const Component& other) : Object(other) {}
    // Likewise an assignment takes the class's own fields alone: the engine resets the rest.
    Component& operator=(const Component&) { return *this; }

    // Tells the object that this component now derives names (see deriveNames).
    void deriveNamesFromNowOn();

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* object_ = nullptr;
    const Hooks* hooks_ = nullptr;
    bool awakened_ = false;
    bool farewellDone_ = false;  // onDestroy has been called (or skipped): never twice
    std::uint64_t serial_ = 0;   // registration order, for scene order within an object
    std::vector<Sequence::Handle> sequences_;
};

// Inline, so that every component class's own destructor takes it in: a scene load frees hundreds.
inline Component::~Component() {
    for (auto handle : sequences_) handle.destroy();
}

namespace detail {

// Freed components by size, in steps of 16 bytes up to the largest a scene makes many of; larger
// ones go to the heap. Plain thread-locals, never destroyed, as the life tokens'.
inline constexpr std::size_t kKeptSizeStep = 16;
inline constexpr std::size_t kKeptSizes = 64;  // up to 1 KiB
inline constexpr std::uint32_t kKeptPerSize = 2048;
inline constinit thread_local KeptLists<kKeptSizes> keptComponents{};

constexpr std::size_t keptSizeClass(std::size_t size) {
    return (size + kKeptSizeStep - 1) / kKeptSizeStep - 1;
}
// Hands a component's block to the heap (beside Component::operator new, which took it there).
void giveBack(void* block) noexcept;

}  // namespace detail

// Inline as the destructors that call it.
inline void Component::operator delete(void* block, std::size_t size) noexcept {
    using namespace detail;
    const std::size_t at = keptSizeClass(size);
    if (kKeepFreed && at < kKeptSizes && keptComponents.keep(at, block, kKeptPerSize)) return;
    giveBack(block);
}

}  // namespace sd
