#pragma once

// The names a simulated player presses or enters, as the scenes bind them, and the lookup of a
// scene object's names and of a button's click actions in that table: each scene's objects are
// looked up once per load, so these lookups sit on the simulator's hot path.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/scene.hpp"
#include "platform/text_table.hpp"
#include "platform/ui.hpp"
#include "profile/car_catalogue.hpp"

namespace sd::sim {

inline constexpr int kCars = 28;
inline constexpr int kLevels = 51;

// The names the player presses or enters, as the scenes bind them. Looked up once per scene.
enum Name : int {
    kAcceptPrivacy,
    kOpenGift,
    kClaimGift,
    kCloseGift,
    kFreeKey,
    kOpenChest,
    kOpenMissions,
    kCloseMissions,
    kClaimMission0,  // ..2
    kAcceptReward = kClaimMission0 + 3,
    kDoubleReward,
    kRateNotNow,
    kCarAngleLow,
    kPlayFreeRoam,
    kBuyFreeRoam,
    kFinishLine,
    kFallBelow,
    kCountdownStart,
    kCoin,
    kOutOfBounds,
    kNextLevel,
    kGoMenu,
    kKeyAd,
    kPause,
    kLevelEntry0,                          // + level index
    kSelectCar0 = kLevelEntry0 + kLevels,  // + car index
    kBuySlot0 = kSelectCar0 + kCars,       // + garage slot
    kNameCount = kBuySlot0 + static_cast<int>(kCarCatalogue.size()),
};

// Every name of every object of a scene is looked up in the table's ids once per scene load, and
// most are not there.
class NameLookup {
  public:
    void add(std::string_view name, int id) {
        ids_.add(name, id);
        if (name.empty()) return;
        Filter& filter = filters_[lengthSlot(name)];
        filter.ends |= letterBit(name.back());
        filter.middles |= letterBit(middleOf(name));
    }
    [[nodiscard]] int find(std::string_view name) const {
        if (!mayHold(name)) return -1;
        const int* id = ids_.find(name);
        return id ? *id : -1;
    }
    // False for a text whose length, last letter and middle letter no name has together: none of
    // them, as most of a scene's are, told without hashing it. (The last letter alone lets
    // through names that differ in the middle, as a level's reset volumes do.)
    [[nodiscard]] bool mayHold(std::string_view name) const {
        if (name.empty()) return false;
        const Filter& filter = filters_[lengthSlot(name)];
        return (filter.ends & letterBit(name.back())) != 0 &&
               (filter.middles & letterBit(middleOf(name))) != 0;
    }

  private:
    // A slot per length below 63, every longer length in the last; in it, a bit per last and per
    // middle letter (by its low six bits).
    struct Filter {
        std::uint64_t ends = 0;
        std::uint64_t middles = 0;
    };
    static std::size_t lengthSlot(std::string_view name) {
        return name.size() < 63 ? name.size() : 63;
    }
    static char middleOf(std::string_view name) { return name[name.size() / 2]; }
    static std::uint64_t letterBit(char letter) {
        return std::uint64_t{1} << (static_cast<unsigned char>(letter) & 63);
    }
    TextTable<int> ids_{kNameCount};
    std::array<Filter, 64> filters_{};
};

struct NameTable {
    std::vector<std::string> names;
    NameLookup ids;

    NameTable();
};

const NameTable& nameTable();

// The table's id of a button's click action, by its operation and argument: a scene holds hundreds
// of actions, and writing out each one's name to look it up would cost more than the lookup. Each
// operation and number is named and looked up once per worker; operations live as long as it does.
class ClickIds {
  public:
    int find(const ClickAction& action) {
        if (action.arg.kind == ArgKind::String) return lookUp(action);
        const Key key{action.operation, action.arg.i};
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (!slot.key.operation) {
                const int id = lookUp(action);
                slot = {key, id};
                if (++used_ * 2 > slots_.size()) grow();
                return id;
            }
            if (slot.key == key) return slot.id;
        }
    }

  private:
    struct Key {
        const Operation* operation = nullptr;
        std::int32_t arg = 0;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key;
        int id = -1;
    };
    static int lookUp(const ClickAction& action) {
        std::string name;
        action.writeName(name);
        return nameTable().ids.find(name);
    }
    [[nodiscard]] std::size_t slotOf(const Key& key) const {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.operation) ^
                          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.arg)) << 32);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 32;
        return static_cast<std::size_t>(h) & mask_;
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.key.operation) continue;
            std::size_t i = slotOf(slot.key);
            while (slots_[i].key.operation) i = (i + 1) & mask_;
            slots_[i] = slot;
        }
    }
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t mask_ = 1023;
    std::size_t used_ = 0;
};

// The worker's click ids: operations live as long as it does.
ClickIds& clickIds();

// The objects of the scene on screen that carry each name of the table, in scene order, whether
// visible or not; kept from scene to scene (and game to game) to spare most scenes a walk.
//
// A scene copied from a prototype gives the objects it copied the prototype's names at every copy,
// and the engine tells which of them may carry others since (Scene::firstChangedCopy): what a walk
// of one copy found in the others holds for every later copy, and only the objects changed in
// either copy, and those built after the copy (a level's level and car, after its frame), are
// looked up again.
//
// Any other scene of a kind is walked whole, and a later one whose objects are as many, all live
// with no content waiting to be built and with names as long as the last two walks saw, takes the
// places found then, each checked to carry its name still.
class SceneNames {
  public:
    SceneNames();
    void index(const Scene& scene);
    [[nodiscard]] std::span<const Ref<GameObject>> objectsNamed(int id) const {
        const Range range = (*ranges_)[static_cast<std::size_t>(id)];
        return {entries_.data() + range.begin, range.end - range.begin};
    }
    // Whether the last index() took the places of an earlier walk, for all or part of the scene.
    [[nodiscard]] bool reused() const { return reused_; }

  private:
    // Where a name sits in a scene of a kind: the object's place in the scene's list, and which
    // of its names it is (its own, a given one by place, or a button's click action).
    struct Placement {
        std::uint32_t position = 0;
        int id = -1;
        std::int32_t given = -1;      // the given name's place, or -1
        std::int32_t component = -1;  // the button's place among the components, or -1
        std::int32_t click = -1;      // the action's place in the button's list
        const Operation* operation = nullptr;
        std::int32_t arg = 0;
    };
    // A name's objects among the index's entries.
    struct Range {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    using Ranges = std::array<Range, kNameCount>;
    // The ranges of an index that holds nothing.
    static const Ranges& noRanges();
    // Places found, in scene order; the same grouped by name, each name's in scene order; and
    // where each name's are among those.
    struct Found {
        std::vector<Placement> placements;
        std::vector<Placement> byName;
        Ranges ranges{};
    };
    // What a walk of one of the kind's copies found in the objects the copy made, and which of
    // those it found changed since the copy (places in scene order).
    struct Copied {
        const ScenePrototype* prototype = nullptr;
        std::size_t places = 0;  // the copy's places (Scene::copiedPlaces)
        std::vector<std::uint32_t> changed;
        Found found;  // in the unchanged ones
    };
    struct Kind {
        int scene = -1;
        // Whether the next scene of the kind may take the last walk's places whole (by names'
        // lengths): that walk, and the one before it, saw only live objects with nothing to build.
        bool plain = false;
        bool record = true;                    // whether the last walk saw only such objects
        std::vector<std::uint32_t> nameSizes;  // per object, as the last walk saw it
        Found walked;                          // what the last walk found
        Copied copied;
        Found mixed;  // a copy's: the places taken from `copied` and those looked up after them
    };
    using Objects = std::vector<std::unique_ptr<GameObject>>;

    Kind& kindOf(int scene);
    void indexCopy(Kind& kind, const Scene& scene);
    // Keeps what was just found in the copy's unchanged objects, for the kind's later copies.
    void keepCopied(Copied& copied, const Scene& scene);
    static bool builtAlike(const Kind& kind, const Objects& objects);
    bool placeAgain(const Kind& kind, const Objects& objects);
    static inline bool carries(const GameObject& object, const Placement& p,
                               const std::vector<std::string>& names);
    // Looks up every name of the object (at `position`) and adds its places to found_.
    void lookUp(const GameObject& object, std::size_t position) {
        // Most objects have only a name of their own, and one none of the table's: told here,
        // without the call.
        if (object.givenNameCount() == 0 && !object.hasDerivedNames() &&
            !nameTable().ids.mayHold(object.name())) {
            return;
        }
        lookUpNames(object, position);
    }
    void lookUpNames(const GameObject& object, std::size_t position);
    // Every object looked up, and what the walk finds kept for the kind's next scene.
    void walk(Kind& kind, const Objects& objects);
    void groupByName(Found& found);
    void take(const Found& found, const Objects& objects);

    // The objects of the names the index holds, grouped by name; ranges_ says where each name's
    // are (the ranges of what was last taken).
    std::vector<Ref<GameObject>> entries_;
    const Ranges* ranges_;
    std::deque<Kind> kinds_;              // by scene kind; a deque, as ranges_ points into one
    std::vector<Placement> found_;        // the places the current index found
    std::vector<int> names_;              // the names found, as groupByName meets them
    std::vector<std::uint32_t> changed_;  // the current copy's changed objects' places
    bool reused_ = false;
};

}  // namespace sd::sim
