#include "game/menu_content.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/car_handling.hpp"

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

const std::string& carFigureBars(std::size_t carIndex) {
    static const std::array<std::string, kCars.size()> bars = [] {
        std::array<std::string, kCars.size()> texts;
        // The bar before the name, so that the bars line up in a proportional font too.
        const auto row = [](std::string& text, int value, std::string_view name) {
            constexpr int kSquares = 10;
            const int filled = std::clamp(value, 0, kSquares);
            if (!text.empty()) text += '\n';
            for (int i = 0; i < kSquares; ++i) {
                text += i < filled ? "\xE2\x96\xA0" : "\xE2\x96\xA1";  // ■ or □
            }
            text += ' ';
            text += name;
        };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const car_handling::Figures f = car_handling::figuresOf(i);
            row(texts[i], f.speed, "Speed");
            row(texts[i], f.grip, "Grip");
            row(texts[i], f.weight, "Weight");
        }
        return texts;
    }();
    return bars[carIndex < bars.size() ? carIndex : 0];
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
