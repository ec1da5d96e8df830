/*
 * Builds the table of new-content markers once and serves lookups by level and by group from it,
 * along with the step that clears a marker. The level order holds pointers into that table, which
 * stay valid because it is a function-local static that is never changed once built.
 */
#include "profile/markers.hpp"

#include "profile/wallet.hpp"

namespace sd {

namespace {

std::vector<Marker> buildMarkers() {
    std::vector<Marker> out;
    // firstElement shifts the index within the group: PolkaDot_SP_1 takes element 0 of ColorRamp,
    // so PolkaDot_CR_1 to PolkaDot_CR_7 take 1 to 7.
    auto family = [&out](std::string_view op, std::string_view key, MarkerGroup group, int count,
                         int firstElement) {
        for (int n = 1; n <= count; ++n) {
            out.push_back({std::string(op) + std::to_string(n),
                           std::string(key) + std::to_string(n), group, firstElement + n - 1});
        }
    };
    family("SetPD_MR_", "PolkaDot_MR_", MarkerGroup::RiroDedo, 9, 0);
    family("SetPD_SP_", "PolkaDot_SP_", MarkerGroup::ColorRamp, 1, 0);
    family("SetPD_CR_", "PolkaDot_CR_", MarkerGroup::ColorRamp, 7, 1);
    family("SetPD_SR_", "PolkaDot_SR_", MarkerGroup::StuntRoad, 15, 0);
    family("SetPD_PL_", "PolkaDot_PL_", MarkerGroup::Parkour, 10, 0);
    family("SetPD_FR_", "PolkaDot_FR_", MarkerGroup::FreeRoam, 1, 0);
    family("SetPD_Season_", "PolkaDot_SS24_", MarkerGroup::Season, 9, 0);
    return out;
}

// Marker order without the Free Roam marker: the order the level list follows.
std::vector<const Marker*> buildLevelOrder() {
    std::vector<const Marker*> out;
    for (const Marker& m : markers()) {
        if (m.group != MarkerGroup::FreeRoam) out.push_back(&m);
    }
    return out;
}

}  // namespace

const std::vector<Marker>& markers() {
    static const std::vector<Marker> table = buildMarkers();
    return table;
}

const MarkerGroupInfo& groupInfo(MarkerGroup group) {
    // The enum value is the index, so kMarkerGroups must keep the enum's order.
    return kMarkerGroups[static_cast<std::size_t>(group)];
}

const Marker* markerForLevel(int levelIndex) {
    static const std::vector<const Marker*> order = buildLevelOrder();
    const int count = static_cast<int>(order.size());  // 51
    if (levelIndex < 0 || levelIndex >= count) return nullptr;
    // Level i opens the marker after position i; the last level wraps to the first marker.
    return order[static_cast<std::size_t>((levelIndex + 1) % count)];
}

void clearMarker(PreferenceStore& store, const Marker& marker) {
    // A key already present, whatever its value, ends the call, so clearing twice raises the
    // counter once.
    if (store.hasKey(marker.key)) return;
    store.setInt(marker.key, 1);
    const std::string_view counter = groupInfo(marker.group).counterKey;
    store.setInt(counter, saturatingAdd(store.getInt(counter), 1));
}

}  // namespace sd
