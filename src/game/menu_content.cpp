#include "game/menu_content.hpp"

#include <string>
#include <string_view>
#include <unordered_map>

namespace sd::menu_content {

int levelIndexOf(const Marker& marker) {
    // The level list follows the marker order shifted by one (index 50 is the first Riro Dedo
    // level); the level scene's next-level button relies on the same table. Found once by key:
    // the menu asks it for every level entry it builds.
    static const std::unordered_map<std::string_view, int> byKey = [] {
        std::unordered_map<std::string_view, int> keys;
        for (int index = 0; const Marker* opened = markerForLevel(index); ++index) {
            keys.emplace(opened->key, index);
        }
        return keys;
    }();
    auto it = byKey.find(marker.key);
    return it == byKey.end() ? -1 : it->second;
}

std::string levelCaption(const Marker& marker) {
    std::string title;
    for (const ModeTab& tab : kModeTabs) {
        if (tab.group == marker.group) title = std::string(tab.title);
    }
    if (marker.key.rfind("PolkaDot_SP_", 0) == 0) return title + " special";
    // The level number is the marker key's trailing number.
    return title + " " + marker.key.substr(marker.key.find_last_of('_') + 1);
}

}  // namespace sd::menu_content
