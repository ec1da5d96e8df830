#include <array>
#include <cstdint>
#include <vector>

#include "menu/menu_manager.hpp"
#include "menu/scene_refs.hpp"
#include "platform/engine.hpp"

namespace sd {

namespace {

// The menu's fields for each marker group, in the order of kMarkerGroups.
struct GroupFields {
    Ref<GameObject> MenuManager::*modeMarker;
    std::vector<Ref<GameObject>> MenuManager::*levelMarkers;
    std::int32_t MenuManager::*counter;
};

constexpr std::array<GroupFields, kMarkerGroups.size()> kGroupFields = {{
    {&MenuManager::PD_GM_MR, &MenuManager::PD_MR, &MenuManager::counter_PD_MR},
    {&MenuManager::PD_GM_CR, &MenuManager::PD_CR, &MenuManager::counter_PD_CR},
    {&MenuManager::PD_GM_SR, &MenuManager::PD_SR, &MenuManager::counter_PD_SR},
    {&MenuManager::PD_GM_PL, &MenuManager::PD_PL, &MenuManager::counter_PD_PL},
    {&MenuManager::PD_GM_FR, &MenuManager::PD_FR, &MenuManager::counter_PD_FR},
    {&MenuManager::PD_GM_Season, &MenuManager::PD_Season, &MenuManager::counter_PD_Season},
}};

const GroupFields& fieldsOf(MarkerGroup group) {
    return kGroupFields[static_cast<std::size_t>(group)];
}

// Which markers' keys the in-memory profile held at the last menu start on this thread, and when:
// every start asks about all of them, and whether a key is held changes only with a key added or
// deleted. (A store on disk is asked every time.)
struct HeldMarkers {
    std::uint64_t store = 0;  // the store's stamp; 0: nothing kept
    std::uint64_t additions = 0;
    std::uint64_t deletions = 0;
    std::vector<bool> held;

    [[nodiscard]] bool holdsFor(const MemoryStore& memory) const {
        return store == memory.contentStamp().store && additions == memory.additions() &&
               deletions == memory.deletions();
    }
    void lookUp(const MemoryStore& memory) {
        held.clear();
        for (const Marker& marker : markers()) held.push_back(memory.hasKey(marker.key));
        store = memory.contentStamp().store;
        additions = memory.additions();
        deletions = memory.deletions();
    }
};
thread_local HeldMarkers heldMarkers;

}  // namespace

void MenuManager::checkMarkerBindings() {
    Log& log = engine().log();
    for (const MarkerGroupInfo& group : kMarkerGroups) {
        const GroupFields& fields = fieldsOf(group.group);
        menu::reportGap(log, "MenuManager", group.modeMarker, this->*fields.modeMarker);
        menu::reportGaps(log, "MenuManager", group.levelArray, this->*fields.levelMarkers,
                         static_cast<std::size_t>(group.size));
    }
}

void MenuManager::clearMarkerOf(const Marker& marker) {
    clearMarker(engine().prefs(), marker);
}

// The markers as the profile has them now. A mode marker shows while its group has fewer cleared
// markers than level markers on the tab; nothing here hides a marker the scene gave hidden.
void MenuManager::showMarkers() {
    PreferenceStore& prefs = engine().prefs();
    for (const MarkerGroupInfo& group : kMarkerGroups) {
        const GroupFields& fields = fieldsOf(group.group);
        if (!prefs.hasKey(group.counterKey)) prefs.setInt(group.counterKey, 0);
        const std::int32_t cleared = prefs.getInt(group.counterKey);
        this->*fields.counter = cleared;
        const auto levelMarkers = static_cast<std::int64_t>((this->*fields.levelMarkers).size());
        if (cleared < levelMarkers) menu::setActive((this->*fields.modeMarker).get(), true);
    }
    const std::vector<Marker>& all = markers();
    const auto* memory = dynamic_cast<const MemoryStore*>(&prefs);
    HeldMarkers& known = heldMarkers;
    if (memory && !known.holdsFor(*memory)) known.lookUp(*memory);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Marker& marker = all[i];
        if (memory ? known.held[i] : prefs.hasKey(marker.key)) continue;
        menu::setActive(menu::element(this->*fieldsOf(marker.group).levelMarkers, marker.element),
                        true);
        // What the shown marker woke may have written keys: the rest are asked about again.
        if (memory && !known.holdsFor(*memory)) known.lookUp(*memory);
    }
}

}  // namespace sd
