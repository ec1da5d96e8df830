#include "simulate/names.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

#include "game/menu_content.hpp"
#include "game/scenes.hpp"
#include "profile/keys.hpp"

namespace sd::sim {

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

void SceneNames::index(const Scene& scene) {
    clear();
    const Objects& objects = scene.objects();
    Kind& kind = kindOf(scene.buildIndex());
    reused_ = builtAlike(kind, objects) && placeAgain(kind, objects);
    if (!reused_) walk(kind, objects, placeStart(kind.seen, objects));
}

void SceneNames::clear() {
    for (const int id : used_) index_[static_cast<std::size_t>(id)].clear();
    used_.clear();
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
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& object = *objects[i];
        if (!object.alive() || object.contentPending() ||
            object.name().size() != marks[i].nameEnd - begin) {
            return false;
        }
        begin = marks[i].nameEnd;
    }
    return true;
}

void SceneNames::add(int id, GameObject& object) {
    auto& list = index_[static_cast<std::size_t>(id)];
    if (list.empty()) used_.push_back(id);
    list.emplace_back(object);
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

// False, with the index left partly filled, when an object there no longer carries its name.
bool SceneNames::placeAgain(const Kind& kind, const Objects& objects) {
    const std::vector<std::string>& names = nameTable().names;
    for (const Placement& p : kind.seen.placements) {
        GameObject& object = *objects[p.position];
        if (!carries(object, p, names)) return false;
        add(p.id, object);
    }
    return true;
}

std::uint8_t SceneNames::flagsOf(const GameObject& object) {
    return static_cast<std::uint8_t>((object.alive() ? 1 : 0) | (object.contentPending() ? 2 : 0) |
                                     (object.hasDerivedNames() ? 4 : 0));
}

constexpr std::uint8_t kAlive = 1;
constexpr std::uint8_t kPending = 2;

// Whether two texts of `size` bytes are equal, a word at a time: names are short, and a call to
// the library's compare would cost more than comparing them.
bool sameText(const char* a, const char* b, std::size_t size) {
    for (; size >= 8; a += 8, b += 8, size -= 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    if (size >= 4) {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        if (x != y) return false;
        a += 4;
        b += 4;
        size -= 4;
    }
    for (; size > 0; ++a, ++b, --size) {
        if (*a != *b) return false;
    }
    return true;
}

// How many objects from the first are as the last walk saw them.
std::size_t SceneNames::sameStart(const Seen& seen, const Objects& objects) {
    const std::size_t n = std::min(seen.marks.size(), objects.size());
    const char* names = seen.names.data();
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const GameObject& object = *objects[i];
        const Mark& mark = seen.marks[i];
        const std::string& name = object.name();
        if (mark.flags != flagsOf(object) || mark.given != object.givenNameCount() ||
            mark.components != object.components().size() || name.size() != mark.nameEnd - begin ||
            !sameText(names + begin, name.data(), name.size())) {
            return i;
        }
        begin = mark.nameEnd;
    }
    return n;
}

// Takes the last walk's places among the objects as it saw them, each checked to carry its name
// still, and says where the walk goes on: 0, with nothing taken, when one no longer does.
std::size_t SceneNames::placeStart(const Seen& seen, const Objects& objects) {
    clear();
    found_.clear();
    const std::size_t same = sameStart(seen, objects);
    const std::vector<std::string>& names = nameTable().names;
    for (const Placement& p : seen.placements) {
        if (p.position >= same) break;
        GameObject& object = *objects[p.position];
        if (!carries(object, p, names)) {
            clear();
            found_.clear();
            return 0;
        }
        found_.push_back(p);
        add(p.id, object);
    }
    return same;
}

// Every object from `from` on looked up; those before it are as the last walk saw them, and their
// places are taken already. What the walk finds is kept while the scene holds only live objects
// with nothing left to build; a kind whose last scene was not such keeps nothing from this one,
// and keeps the next one's only if this one was.
void SceneNames::walk(Kind& kind, const Objects& objects, std::size_t from) {
    Seen& seen = kind.seen;
    bool plain = true;
    for (std::size_t i = 0; i < from; ++i) {
        if ((seen.marks[i].flags & (kAlive | kPending)) != kAlive) plain = false;
    }
    seen.marks.resize(from);
    seen.names.resize(from == 0 ? 0 : seen.marks[from - 1].nameEnd);
    const NameTable& table = nameTable();
    ClickIds& clicks = clickIds();
    for (std::size_t position = from; position < objects.size(); ++position) {
        GameObject& object = *objects[position];
        const std::uint8_t flags = flagsOf(object);
        const bool alive = (flags & kAlive) != 0;
        if ((flags & (kAlive | kPending)) != kAlive) plain = false;
        seen.names += object.name();
        seen.marks.push_back({static_cast<std::uint32_t>(seen.names.size()),
                              static_cast<std::uint32_t>(object.givenNameCount()),
                              static_cast<std::uint32_t>(object.components().size()), flags});
        if (!alive) continue;
        // Two actions of one button may carry one name: the object is listed once.
        auto place = [&](int id, std::int32_t given, std::int32_t component, std::int32_t click,
                         const ClickAction* action) {
            auto& list = index_[static_cast<std::size_t>(id)];
            if (!list.empty() && list.back().get() == &object) return;
            found_.push_back({static_cast<std::uint32_t>(position), id, given, component, click,
                              action ? action->operation : nullptr, action ? action->arg.i : 0});
            add(id, object);
        };
        if (const int id = table.ids.find(object.name()); id >= 0) place(id, -1, -1, -1, nullptr);
        // No name of the table is an element of a list binding (`Class.field[i]`), so only whole
        // names and plain bindings are looked up.
        std::int32_t given = 0;
        object.forEachGivenNamePart([&](std::string_view name, int index) {
            if (index < 0) {
                if (const int id = table.ids.find(name); id >= 0) place(id, given, -1, -1, nullptr);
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
    kind.plain = kind.record && plain;
    kind.record = plain;
    seen.placements.swap(found_);
}

}  // namespace sd::sim
