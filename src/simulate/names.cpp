#include "simulate/names.hpp"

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
    if (!reused_) walk(kind, objects);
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
    if (!kind.plain || kind.nameLengths.size() != objects.size()) return false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& object = *objects[i];
        if (!object.alive() || object.contentPending() ||
            object.name().size() != kind.nameLengths[i]) {
            return false;
        }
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
    for (const Placement& p : kind.placements) {
        GameObject& object = *objects[p.position];
        if (!carries(object, p, names)) return false;
        add(p.id, object);
    }
    return true;
}

// Every object looked up. What the walk finds is kept while the scene holds only live objects with
// nothing left to build; a kind whose last scene was not such keeps nothing from this one, and
// keeps the next one's only if this one was.
void SceneNames::walk(Kind& kind, const Objects& objects) {
    clear();
    bool plain = true;
    bool record = kind.record;
    kind.plain = false;
    kind.nameLengths.clear();
    kind.placements.clear();
    const NameTable& table = nameTable();
    ClickIds& clicks = clickIds();
    for (std::size_t position = 0; position < objects.size(); ++position) {
        GameObject& object = *objects[position];
        const bool alive = object.alive();
        if (plain && (!alive || object.contentPending())) {
            plain = false;
            record = false;
            kind.nameLengths.clear();
            kind.placements.clear();
        }
        if (record) kind.nameLengths.push_back(object.name().size());
        if (!alive) continue;
        // Two actions of one button may carry one name: the object is listed once.
        auto place = [&](int id, std::int32_t given, std::int32_t component, std::int32_t click,
                         const ClickAction* action) {
            auto& list = index_[static_cast<std::size_t>(id)];
            if (!list.empty() && list.back().get() == &object) return;
            if (record) {
                kind.placements.push_back({static_cast<std::uint32_t>(position), id, given,
                                           component, click, action ? action->operation : nullptr,
                                           action ? action->arg.i : 0});
            }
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
    kind.plain = record;
    kind.record = plain;
}

}  // namespace sd::sim
