#include "simulate/names.hpp"

#include <algorithm>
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
    if (scene.copiedPlaces() > 0) {
        indexCopy(kind, scene);
        return;
    }
    reused_ = builtAlike(kind, objects) && placeAgain(kind, objects);
    if (reused_) return;
    walk(kind, objects);
    take(kind.walked, objects);
}

// The places the kind's copies' walk found in objects unchanged both then and now; every other
// object looked up as it is now.
void SceneNames::indexCopy(Kind& kind, const Scene& scene) {
    const Objects& objects = scene.objects();
    const std::size_t places = scene.copiedPlaces();
    Copied& copied = kind.copied;
    if (copied.prototype != scene.prototype()) {
        copied.prototype = scene.prototype();
        copied.places = 0;
        copied.changed.clear();
    }
    // The places a walk of the kind found are not this scene's: a scene of the kind that its
    // builder builds takes none (see walk).
    kind.plain = false;
    kind.record = false;
    changed_.clear();
    for (std::size_t at = scene.firstChangedCopy(0); at < places;
         at = scene.firstChangedCopy(at + 1)) {
        changed_.push_back(static_cast<std::uint32_t>(at));
    }
    const std::size_t covered = std::min(copied.places, places);
    reused_ = covered > 0;
    found_.clear();
    if (covered == objects.size() && copied.places == places && changed_ == copied.changed) {
        // A menu: changed where the walk found it changed, and nothing built after the copy.
        for (const std::uint32_t at : changed_) lookUp(*objects[at], at);
        if (found_.empty()) {
            take(copied.found, objects);
            return;
        }
        found_.clear();
    }
    // In scene order: the places kept, and in place of theirs the objects changed now or then,
    // looked up.
    const std::vector<Placement>& kept = copied.found.placements;
    const std::vector<std::uint32_t>& then = copied.changed;
    std::size_t thenAt = 0;
    std::size_t nowAt = 0;
    std::size_t next = 0;
    for (;;) {
        const std::size_t fresh = std::min({covered, thenAt < then.size() ? then[thenAt] : covered,
                                            nowAt < changed_.size() ? changed_[nowAt] : covered});
        while (next < kept.size() && kept[next].position < fresh) found_.push_back(kept[next++]);
        if (fresh == covered) break;
        while (next < kept.size() && kept[next].position == fresh) ++next;
        lookUp(*objects[fresh], fresh);
        if (thenAt < then.size() && then[thenAt] == fresh) ++thenAt;
        if (nowAt < changed_.size() && changed_[nowAt] == fresh) ++nowAt;
    }
    for (std::size_t position = covered; position < objects.size(); ++position) {
        lookUp(*objects[position], position);
    }
    // The walk over the most places, and of those the one that found the fewest changed, is kept.
    if (places > copied.places ||
        (places == copied.places && changed_.size() < copied.changed.size())) {
        keepCopied(copied, scene);
    }
    kind.mixed.placements.swap(found_);
    groupByName(kind.mixed);
    take(kind.mixed, objects);
}

void SceneNames::keepCopied(Copied& copied, const Scene& scene) {
    const std::size_t places = scene.copiedPlaces();
    copied.places = places;
    copied.changed = changed_;
    std::vector<Placement>& kept = copied.found.placements;
    kept.clear();
    std::size_t now = 0;
    for (const Placement& p : found_) {
        if (p.position >= places) break;
        while (now < changed_.size() && changed_[now] < p.position) ++now;
        if (now < changed_.size() && changed_[now] == p.position) continue;
        kept.push_back(p);
    }
    groupByName(copied.found);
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
    const std::vector<std::uint32_t>& sizes = kind.nameSizes;
    if (!kind.plain || sizes.size() != objects.size()) return false;
    // Told at the end: a kind taken as plain is nearly always built alike, and one test of all its
    // objects costs less than one per object.
    std::size_t differs = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const GameObject& object = *objects[i];
        differs |= static_cast<std::size_t>(!object.alive()) |
                   static_cast<std::size_t>(object.contentPending()) |
                   (object.name().size() ^ sizes[i]);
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
    for (const Placement& p : kind.walked.byName) {
        GameObject& object = *objects[p.position];
        if (!carries(object, p, names)) {
            entries_.clear();
            return false;
        }
        entries_.emplace_back(object);
    }
    ranges_ = &kind.walked.ranges;
    return true;
}

void SceneNames::lookUpNames(const GameObject& object, std::size_t position) {
    if (!object.alive()) return;
    const NameTable& table = nameTable();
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
    if (const int id = table.ids.find(object.name()); id >= 0) place(id, -1, -1, -1, nullptr);
    // No name of the table is an element of a list binding (`Class.field[i]`), so only whole
    // names and plain bindings are looked up.
    std::int32_t given = 0;
    object.forEachGivenNamePart([&](std::string_view part, int index) {
        if (index < 0) {
            if (const int id = table.ids.find(part); id >= 0) place(id, given, -1, -1, nullptr);
        }
        ++given;
    });
    if (!object.hasDerivedNames()) return;  // no button with click actions
    ClickIds& clicks = clickIds();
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

// What the walk finds is kept while the scene holds only live objects with nothing left to build;
// a kind whose last scene was not such keeps nothing from this one, and keeps the next one's only
// if this one was.
void SceneNames::walk(Kind& kind, const Objects& objects) {
    found_.clear();
    kind.nameSizes.clear();
    bool plain = true;
    for (std::size_t position = 0; position < objects.size(); ++position) {
        const GameObject& object = *objects[position];
        plain = plain && object.alive() && !object.contentPending();
        kind.nameSizes.push_back(static_cast<std::uint32_t>(object.name().size()));
        lookUp(object, position);
    }
    kind.plain = kind.record && plain;
    kind.record = plain;
    kind.walked.placements.swap(found_);
    groupByName(kind.walked);
}

// The places grouped by name, each name's in scene order (a name's group where it first comes),
// and each name's range among them: a counting sort, the names being few.
void SceneNames::groupByName(Found& found) {
    Ranges& ranges = found.ranges;
    for (const Placement& p : found.byName) ranges[static_cast<std::size_t>(p.id)] = {};
    names_.clear();
    for (const Placement& p : found.placements) {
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
    found.byName.resize(found.placements.size());
    for (const Placement& p : found.placements) {
        found.byName[ranges[static_cast<std::size_t>(p.id)].end++] = p;
    }
}

// The index made of what was found.
void SceneNames::take(const Found& found, const Objects& objects) {
    entries_.clear();  // the ranges count from the first entry
    for (const Placement& p : found.byName) entries_.emplace_back(*objects[p.position]);
    ranges_ = &found.ranges;
}

}  // namespace sd::sim
