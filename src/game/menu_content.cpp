#include "game/menu_content.hpp"

#include <string>

namespace sd::menu_content {

int levelIndexOf(const Marker& marker) {
    // The level list follows the marker order shifted by one (index 50 is the first Riro Dedo
    // level); the level scene's next-level button relies on the same table.
    for (int index = 0;; ++index) {
        const Marker* opened = markerForLevel(index);
        if (!opened) return -1;
        if (opened->key == marker.key) return index;
    }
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
