#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

// Checked access to the objects a scene binds to a menu component. A scene that binds fewer
// elements than a step indexes, or an element that is already gone, is left out of the step
// instead of being reached through: the menu start reports such gaps once (reportGaps).
namespace sd::menu {

template <class T>
[[nodiscard]] T* element(const std::vector<Ref<T>>& array, std::size_t i) {
    return i < array.size() ? array[i].get() : nullptr;
}

template <class T>
[[nodiscard]] T* element(const std::vector<Ref<T>>& array, int i) {
    return i >= 0 ? element(array, static_cast<std::size_t>(i)) : nullptr;
}

inline void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

inline void setActive(Button* button, bool active) {
    if (button) setActive(&button->gameObject(), active);
}

inline void setInteractable(Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Logs one line when `array` holds fewer than `needed` bound elements.
template <class T>
void reportGaps(Log& log, std::string_view owner, std::string_view field,
                const std::vector<Ref<T>>& array, std::size_t needed) {
    // Elements past the end are missing; of those present, the ones whose object is gone.
    const std::size_t present = std::min(needed, array.size());
    std::size_t missing = needed - present;
    for (std::size_t i = 0; i < present; ++i) {
        if (!array[i]) ++missing;
    }
    if (missing == 0) return;
    log.error(std::string(owner) + "." + std::string(field) + " lacks " + std::to_string(missing) +
              " of its " + std::to_string(needed) + " elements; the menu leaves them out");
}

template <class T>
void reportGap(Log& log, std::string_view owner, std::string_view field, const Ref<T>& ref) {
    if (ref) return;
    log.error(std::string(owner) + "." + std::string(field) +
              " is not bound; the menu leaves it out");
}

}  // namespace sd::menu
