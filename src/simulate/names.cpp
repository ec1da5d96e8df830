#include "simulate/names.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

#include "game/menu_content.hpp"
#include "game/scenes.hpp"
#include "platform/text_hash.hpp"
#include "profile/keys.hpp"

namespace sd::sim {

namespace {

// Copies a name into the seen names' text a word at a time, as sameText compares them: names
// are short, and a call to the library's copy would cost more than copying them.
void copyText(char* to, const char* from, std::size_t size) {
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(to + i, from + i, 8);
        }
        std::memcpy(to + size - 8, from + size - 8, 8);
        return;
    }
    if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
        return;
    }
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
}

}  // namespace

NameTable::NameTable() {
    names.resize(kNameCount);
    names[kAcceptPrivacy] = "Loading.ButtonAcceptPrivacy";
    names[kOpenGift] = "RewardPanels.OpenGiftCalendar";
    names[kClaimGift] = "DailyGiftManager.ClaimDailyReward";
    names[kCloseGift] = "RewardPanels.CloseGiftCalendar";
    names[kFreeKey] = "KeyRewardManager.GetRewardKey";
    names[kOpenChest] = "ChestManager.OpenChest";
    names[kOpenMissions] = "RewardPanels.OpenMissions";
    names[kCloseMissions] = "RewardPanels.CloseMissions";
    for (int m = 0; m < 3; ++m) {
        names[kClaimMission0 + m] = "MissionManager.ClaimMission(" + std::to_string(m) + ")";
    }
    names[kAcceptReward] = "RewardDisplayManager.DisableRewardDisplay";
    names[kDoubleReward] = "RewardDisplayManager.DoubleRewardAd";
    names[kRateNotNow] = "RateManager.NotNow";
    names[kCarAngleLow] = "MenuManager.CarAngleLow";
    names[kPlayFreeRoam] =
        "MenuManager.FreeRoamSt(" + std::to_string(menu_content::kFreeRoamMap) + ")";
    names[kBuyFreeRoam] = "MenuManager." + std::string(kFreeRoamMapBuy);
    names[kFinishLine] = "FinishLine";
    names[kFallBelow] = "FallBelow";
    names[kCountdownStart] = "CountdownStart";
    names[kCoin] = "Coin";
    names[kOutOfBounds] = "OutOfBounds";
    names[kNextLevel] = "GameController.NextLevel";
    names[kGoMenu] = "GameController.goMenu(" + std::to_string(kMenuScene) + ")";
    names[kKeyAd] = "GameController.KeyRewardAd";
    names[kPause] = "GameController.pauseGame";
    for (int i = 0; i < kLevels; ++i) {
        names[kLevelEntry0 + i] = "MenuManager.loadLevel(" + std::to_string(i) + ")";
    }
    for (int i = 0; i < kCars; ++i) {
        names[kSelectCar0 + i] = "MenuManager.elegirCoche(" + std::to_string(i) + ")";
    }
    for (const CatalogueCar& row : kCarCatalogue) {
        // Car 28 is not for sale: its slot keeps an empty name that no object carries.
        if (!row.buy.empty()) names[kBuySlot0 + row.slot] = "MenuManager." + std::string(row.buy);
    }
    for (int id = 0; id < kNameCount; ++id) {
        const std::string& name = names[static_cast<std::size_t>(id)];
        if (name.empty()) continue;
        // The scene index looks up no list element's name (see buildIndex).
        if (name.back() == ']') throw std::logic_error("list element in the name table: " + name);
        ids.add(name, id);
    }
}

const NameTable& nameTable() {
    static const NameTable table;
    return table;
}

ClickIds& clickIds() {
    thread_local ClickIds ids;
    return ids;
}

const SceneNames::Ranges& SceneNames::noRanges() {
    static const Ranges none{};
    return none;
}

SceneNames::SceneNames() : ranges_(&noRanges()) {}

void SceneNames::index(const Scene& scene) {
    ranges_ = &noRanges();
    entries_.clear();
    const Objects& objects = scene.objects();
    Kind& kind = kindOf(scene.buildIndex());
    reused_ = builtAlike(kind, objects) && placeAgain(kind, objects);
    if (reused_) return;
    const std::size_t from = placeStart(kind.seen, objects);
    if (from == objects.size() || !placeTail(kind, objects, from)) {
        const std::size_t firstUnplain = walk(kind, objects, from);
        if (from < objects.size()) keepTail(kind, objects, from, firstUnplain);
    }
    take(kind.seen, objects);
}

SceneNames::Tail& SceneNames::tailFor(int scene, const Objects& objects, std::size_t from) {
    // One tail a slot, by the scene kind, where the tail starts, the scene's size and the tail's
    // first and last few names (a level's, and a car's with what follows it): a worker meets some
    // hundreds of levels and cars.
    constexpr std::size_t kSlots = 1024;
    constexpr std::size_t kLastNames = 4;
    thread_local std::vector<Tail> tails(kSlots);
    std::uint64_t h = hashText(objects[from]->name());
    for (std::size_t i = std::max(from + 1, objects.size() - std::min(objects.size(), kLastNames));
         i < objects.size(); ++i) {
        h = (h ^ hashText(objects[i]->name())) * 0xbf58476d1ce4e5b9ULL;
    }
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(scene)) << 40) ^
         (static_cast<std::uint64_t>(from) << 20) ^ objects.size();
    h *= 0x9e3779b97f4a7c15ULL;
    return tails[static_cast<std::size_t>(h >> 54) & (kSlots - 1)];
}

// Takes the places a walk found in a tail alike seen before, each checked to carry its name
// still, as placeStart takes the start's; false, with the kind as it was, when there is none.
bool SceneNames::placeTail(Kind& kind, const Objects& objects, std::size_t from) {
    const Tail& tail = tailFor(kind.scene, objects, from);
    if (tail.scene != kind.scene || tail.from != from || tail.count != objects.size()) {
        return false;
    }
    Seen& seen = kind.seen;
    const std::size_t before = found_.size();
    const std::size_t begin = from == 0 ? 0 : seen.marks[from - 1].nameEnd;
    const std::size_t count = tail.marks.size();
    if (alikeCount(tail.marks.data(), tail.names.data(), count, objects, from) != count) {
        return false;
    }
    const char* names = tail.names.data();
    const std::size_t at = count == 0 ? 0 : tail.marks.back().nameEnd;
    const std::vector<std::string>& table = nameTable().names;
    for (const Placement& p : tail.placements) {
        if (!carries(*objects[p.position], p, table)) {
            found_.resize(before);
            return false;
        }
        found_.push_back(p);
    }
    // The kind now holds what a walk from `from` would have left.
    const bool plain = seen.firstUnplain >= from && tail.firstUnplain == tail.marks.size();
    if (seen.firstUnplain >= from) seen.firstUnplain = from + tail.firstUnplain;
    seen.marks.resize(from);
    for (const Mark& mark : tail.marks) {
        seen.marks.push_back(mark);
        seen.marks.back().nameEnd += static_cast<std::uint32_t>(begin);
    }
    const std::size_t end = begin + at;
    if (seen.names.size() < end) seen.names.resize(2 * end);
    std::memcpy(seen.names.data() + begin, names, at);
    kind.plain = kind.record && plain;
    kind.record = plain;
    seen.placements.swap(found_);
    groupByName(seen);
    return true;
}

// Keeps what the walk just found from `from` on, for the next scene whose objects are alike there.
void SceneNames::keepTail(const Kind& kind, const Objects& objects, std::size_t from,
                          std::size_t firstUnplain) {
    Tail& tail = tailFor(kind.scene, objects, from);
    const Seen& seen = kind.seen;
    const std::size_t begin = from == 0 ? 0 : seen.marks[from - 1].nameEnd;
    tail.scene = kind.scene;
    tail.from = from;
    tail.count = objects.size();
    tail.marks.assign(seen.marks.begin() + static_cast<std::ptrdiff_t>(from), seen.marks.end());
    for (Mark& mark : tail.marks) mark.nameEnd -= static_cast<std::uint32_t>(begin);
    const std::size_t end = seen.marks.back().nameEnd;
    tail.names.assign(seen.names.begin() + static_cast<std::ptrdiff_t>(begin),
                      seen.names.begin() + static_cast<std::ptrdiff_t>(end));
    tail.firstUnplain = firstUnplain - from;
    tail.placements.clear();
    for (const Placement& p : seen.placements) {
        if (p.position >= from) tail.placements.push_back(p);
    }
}

SceneNames::Kind& SceneNames::kindOf(int scene) {
    for (Kind& kind : kinds_) {
        if (kind.scene == scene) return kind;
    }
    Kind& kind = kinds_.emplace_back();
    kind.scene = scene;
    return kind;
}

bool SceneNames::builtAlike(const Kind& kind, const Objects& objects) {
    const std::vector<Mark>& marks = kind.seen.marks;
    if (!kind.plain || marks.size() != objects.size()) return false;
    // Told at the end: a kind taken as plain is nearly always built alike, and one test of all its
    // objects costs less than one per object.
    std::size_t differs = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& object = *objects[i];
        differs |= static_cast<std::size_t>(!object.alive()) |
                   static_cast<std::size_t>(object.contentPending()) |
                   (object.name().size() ^ marks[i].nameSize);
    }
    return differs == 0;
}

// Whether the object carries the placement's name still: a button's click action of the same
// operation and number (the click ids are kept by that pair), or the same whole or given name.
bool SceneNames::carries(const GameObject& object, const Placement& p,
                         const std::vector<std::string>& names) {
    if (p.component >= 0) {
        const auto& components = object.components();
        if (static_cast<std::size_t>(p.component) >= components.size()) return false;
        const Component& component = *components[static_cast<std::size_t>(p.component)];
        if (typeid(component) != typeid(Button)) return false;
        const auto& clicks = static_cast<const Button&>(component).clicks();
        if (static_cast<std::size_t>(p.click) >= clicks.size()) return false;
        const ClickAction& action = clicks[static_cast<std::size_t>(p.click)];
        if (action.arg.kind != ArgKind::String) {
            return action.operation == p.operation && action.arg.i == p.arg;
        }
        return clickIds().find(action) == p.id;
    }
    const std::string& name = names[static_cast<std::size_t>(p.id)];
    if (p.given < 0) return object.name() == name;
    std::int32_t place = 0;
    bool found = false;
    object.forEachGivenNamePart([&](std::string_view given, int index) {
        if (place++ == p.given) found = index < 0 && given == name;
    });
    return found;
}

// False, with nothing taken, when an object there no longer carries its name.
bool SceneNames::placeAgain(const Kind& kind, const Objects& objects) {
    const std::vector<std::string>& names = nameTable().names;
    for (const Placement& p : kind.seen.byName) {
        GameObject& object = *objects[p.position];
        if (!carries(object, p, names)) {
            entries_.clear();
            return false;
        }
        entries_.emplace_back(object);
    }
    ranges_ = &kind.seen.ranges;
    return true;
}

std::uint8_t SceneNames::flagsOf(const GameObject& object) {
    return static_cast<std::uint8_t>((object.alive() ? 1 : 0) | (object.contentPending() ? 2 : 0) |
                                     (object.hasDerivedNames() ? 4 : 0));
}

constexpr std::uint8_t kAlive = 1;
constexpr std::uint8_t kPending = 2;

// How many of the `count` objects from `from` on are as `marks` and `names` (whose ends count from
// the first of them) say a walk saw them.
std::size_t SceneNames::alikeCount(const Mark* marks, const char* names, std::size_t count,
                                   const Objects& objects, std::size_t from) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const GameObject& object = *objects[from + i];
        const Mark& mark = marks[i];
        const std::string& name = object.name();
        // One test of every count, as nearly every object is alike.
        const std::size_t differs = static_cast<std::size_t>(mark.flags ^ flagsOf(object)) |
                                    (mark.given ^ object.givenNameCount()) |
                                    (mark.components ^ object.components().size()) |
                                    (name.size() ^ mark.nameSize);
        if (differs != 0 || !sameText(names + begin, name.data(), name.size())) return i;
        begin = mark.nameEnd;
    }
    return count;
}

// How many objects from the first are as the last walk saw them.
std::size_t SceneNames::sameStart(const Seen& seen, const Objects& objects) {
    return alikeCount(seen.marks.data(), seen.names.data(),
                      std::min(seen.marks.size(), objects.size()), objects, 0);
}

// Takes the last walk's places among the objects as it saw them, each checked to carry its name
// still, and says where the walk goes on: 0, with nothing taken, when one no longer does.
std::size_t SceneNames::placeStart(const Seen& seen, const Objects& objects) {
    found_.clear();
    const std::size_t same = sameStart(seen, objects);
    const std::vector<std::string>& names = nameTable().names;
    for (const Placement& p : seen.placements) {
        if (p.position >= same) break;
        if (!carries(*objects[p.position], p, names)) {
            found_.clear();
            return 0;
        }
        found_.push_back(p);
    }
    return same;
}

// Every object from `from` on looked up; those before it are as the last walk saw them, and their
// places are taken already. What the walk finds is kept while the scene holds only live objects
// with nothing left to build; a kind whose last scene was not such keeps nothing from this one,
// and keeps the next one's only if this one was.
std::size_t SceneNames::walk(Kind& kind, const Objects& objects, std::size_t from) {
    Seen& seen = kind.seen;
    const bool plainStart = seen.firstUnplain >= from;
    std::size_t firstUnplain = objects.size();  // from `from` on
    seen.marks.resize(from);
    std::size_t end = from == 0 ? 0 : seen.marks[from - 1].nameEnd;
    const NameTable& table = nameTable();
    ClickIds& clicks = clickIds();
    for (std::size_t position = from; position < objects.size(); ++position) {
        GameObject& object = *objects[position];
        const std::uint8_t flags = flagsOf(object);
        const bool alive = (flags & kAlive) != 0;
        if ((flags & (kAlive | kPending)) != kAlive && firstUnplain == objects.size()) {
            firstUnplain = position;
        }
        const std::string& name = object.name();
        // Grown ahead, so that a name is copied in without a call.
        if (seen.names.size() < end + name.size()) seen.names.resize(2 * (end + name.size()));
        copyText(seen.names.data() + end, name.data(), name.size());
        end += name.size();
        seen.marks.push_back({static_cast<std::uint32_t>(end),
                              static_cast<std::uint32_t>(name.size()),
                              static_cast<std::uint32_t>(object.givenNameCount()),
                              static_cast<std::uint32_t>(object.components().size()), flags});
        if (!alive) continue;
        // Two actions of one button may carry one name: the object is listed once.
        const std::size_t first = found_.size();
        auto place = [&](int id, std::int32_t given, std::int32_t component, std::int32_t click,
                         const ClickAction* action) {
            for (std::size_t i = first; i < found_.size(); ++i) {
                if (found_[i].id == id) return;
            }
            found_.push_back({static_cast<std::uint32_t>(position), id, given, component, click,
                              action ? action->operation : nullptr, action ? action->arg.i : 0});
        };
        if (const int id = table.ids.find(name); id >= 0) place(id, -1, -1, -1, nullptr);
        // No name of the table is an element of a list binding (`Class.field[i]`), so only whole
        // names and plain bindings are looked up.
        std::int32_t given = 0;
        object.forEachGivenNamePart([&](std::string_view part, int index) {
            if (index < 0) {
                if (const int id = table.ids.find(part); id >= 0) place(id, given, -1, -1, nullptr);
            }
            ++given;
        });
        if (!object.hasDerivedNames()) continue;  // no button with click actions
        const auto& components = object.components();
        for (std::size_t c = 0; c < components.size(); ++c) {
            const Component& component = *components[c];
            if (typeid(component) != typeid(Button)) continue;
            const auto& actions = static_cast<const Button&>(component).clicks();
            for (std::size_t k = 0; k < actions.size(); ++k) {
                if (const int id = clicks.find(actions[k]); id >= 0) {
                    place(id, -1, static_cast<std::int32_t>(c), static_cast<std::int32_t>(k),
                          &actions[k]);
                }
            }
        }
    }
    const bool plain = plainStart && firstUnplain == objects.size();
    if (plainStart) seen.firstUnplain = firstUnplain;
    kind.plain = kind.record && plain;
    kind.record = plain;
    seen.placements.swap(found_);
    groupByName(seen);
    return firstUnplain;
}

// The walk's places grouped by name, each name's in scene order (a name's group where it first
// comes), and each name's range among them: a counting sort, the names being few.
void SceneNames::groupByName(Seen& seen) {
    Ranges& ranges = seen.ranges;
    for (const Placement& p : seen.byName) ranges[static_cast<std::size_t>(p.id)] = {};
    names_.clear();
    for (const Placement& p : seen.placements) {
        Range& range = ranges[static_cast<std::size_t>(p.id)];
        if (range.end++ == 0) names_.push_back(p.id);
    }
    std::uint32_t next = 0;
    for (const int id : names_) {
        Range& range = ranges[static_cast<std::size_t>(id)];
        range.begin = next;
        next += range.end;
        range.end = range.begin;
    }
    seen.byName.resize(seen.placements.size());
    for (const Placement& p : seen.placements) {
        seen.byName[ranges[static_cast<std::size_t>(p.id)].end++] = p;
    }
}

// The index made of the kind's last walk.
void SceneNames::take(const Seen& seen, const Objects& objects) {
    entries_.clear();  // the ranges count from the first entry
    for (const Placement& p : seen.byName) entries_.emplace_back(*objects[p.position]);
    ranges_ = &seen.ranges;
}

}  // namespace sd::sim
