/*
 * Drives a star-rating panel: choosing a star lights the images up to it and enables submission,
 * and both ways out store an answer and hide the panel. start() sets the unrated state, SetStar()
 * changes it, and both use light() to switch a star's pair of images. The object references must
 * be set before start() runs, as they are used without a test.
 */
#include "ads/rate_manager.hpp"

#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {

namespace {

constexpr std::int32_t kSubmitted = 1;
constexpr std::int32_t kDeclined = 2;
constexpr std::int32_t kStarsThatOpenTheStore = 5;

}  // namespace

const ClassInfo& RateManager::classInfo() {
    static const ClassInfo info{"RateManager",
                                {
                                    Operation::of("SetStar", &RateManager::SetStar),
                                    Operation::of("SubmitClick", &RateManager::SubmitClick),
                                    Operation::of("NotNow", &RateManager::NotNow),
                                }};
    return info;
}

// The panel's object starts hidden, so this runs the first time the panel is shown.
void RateManager::start() {
    currentStart = 0;
    submitButton->interactable = false;
    submitDisable->setActive(true);
    submitEnable->setActive(false);
    for (std::size_t i = 0; i < starEnable.size(); ++i) light(i, false);
}

void RateManager::light(std::size_t i, bool lit) {
    starEnable[i]->setActive(lit);
    if (i < starDisable.size()) {
        starDisable[i]->setActive(!lit);
    } else {
        engine().log().error(
            "RateManager: star " + std::to_string(i + 1) + " has no unlit image (starDisable has " +
            std::to_string(starDisable.size()) + " entries); only its lit image is switched");
    }
}

void RateManager::SetStar(int selectStar) {
    // After start() the count is 0, so SetStar(0) changes nothing then and submission stays
    // disabled.
    if (selectStar == currentStart) return;
    currentStart = selectStar;
    submitButton->interactable = true;
    for (std::size_t i = 0; i < starEnable.size(); ++i) {
        // Compares a zero-based index with a count: SetStar(3) lights indexes 0, 1 and 2.
        light(i, static_cast<std::int64_t>(i) < selectStar);
    }
    submitEnable->setActive(true);
    submitDisable->setActive(false);
    submitButton->interactable = true;
}

void RateManager::SubmitClick() {
    Engine& e = engine();
    e.prefs().setInt(keys::rateStatus, kSubmitted);
    rateCanvas->setActive(false);
    // Lower counts are stored as submitted too, but open nothing.
    if (currentStart == kStarsThatOpenTheStore) e.openUrl(gameLink);
}

void RateManager::NotNow() {
    engine().prefs().setInt(keys::rateStatus, kDeclined);
    rateCanvas->setActive(false);
}

}  // namespace sd
