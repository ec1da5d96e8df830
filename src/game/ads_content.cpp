/*
 * Builds the scene objects for advertising and rating: the ad service, the ads-settings panel and
 * the rating panel. The two menu builders attach a component, point its fields at the nodes they
 * create and connect buttons to its methods by name. The rating panel starts hidden, and a
 * separate gate object reads the stored answer once and decides whether to show it.
 */
#include "game/ads_content.hpp"

#include <cstdlib>
#include <string>

#include "ads/rate_manager.hpp"
#include "ads/ui_manager.hpp"
#include "game/content.hpp"
#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {

namespace {

using content::button;
using content::label;
using content::node;

// The defaults of the advertising account's settings.
constexpr const char* kDefaultInterstitialUnit = "stuntdrive-interstitial-main";
constexpr const char* kDefaultRewardedUnit = "stuntdrive-rewarded-main";
// The store page a five-star rating opens.
constexpr const char* kStorePage = "https://stuntdrive.example/store";
constexpr int kStars = 5;

// Returns a copy, since the text `getenv` points to may change when the environment does.
std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0' ? std::string(value) : std::string(fallback);
}

}  // namespace

AdUnitIds adUnitIdsFromSettings() {
    return {setting("STUNTDRIVE_AD_UNIT_INTERSTITIAL", kDefaultInterstitialUnit),
            setting("STUNTDRIVE_AD_UNIT_REWARDED", kDefaultRewardedUnit)};
}

const ClassInfo& RatePromptGate::classInfo() {
    static const ClassInfo info{"RatePromptGate"};
    return info;
}

// Both values are read only at this start, so a change made while the menu is open does not bring
// the panel up.
void RatePromptGate::start() {
    PreferenceStore& prefs = engine().prefs();
    if (prefs.getInt(keys::rateStatus) == 0 && prefs.getInt(keys::FirstWin) == 1) {
        rateCanvas->setActive(true);
    }
}

void buildAdService(Scene& scene) {
    // A root: only a root object can survive scene loads.
    GameObject& service = node(scene, "AdService");
    // `liveAdService` searches for this tag, so it must stay equal to `kAdServiceTag`.
    service.setTag("AdmobTag");
    service.addComponent<Admobpru>(adUnitIdsFromSettings());
}

void buildAdsSettings(Scene& scene, GameObject& menuCanvas) {
    constexpr std::string_view cls = "UIManager";
    GameObject& holder = node(scene, "AdsSettings", &menuCanvas);
    // The component and its open button sit on the holder, outside the panel, so they stay usable
    // while the panel is hidden.
    UIManager& ui = holder.addComponent<UIManager>();
    GameObject& panel = content::bind(node(scene, "AdsSettingsPanel", &holder), cls, "panelMenu");
    ui.panelMenu = panel;
    button(scene, "AdsSettingsOpen", &holder, "Ads settings", ui, "ShowMenu");
    label(scene, "AdsSettingsText", &panel,
          "Choose how ads may use your data. The game restarts to apply your choice.");
    button(scene, "AdsSettingsButton", &panel, "Change ad settings", ui, "OnUserClickAdsSettings");
    button(scene, "AdsSettingsClose", &panel, "Close", ui, "HideMenu");
}

void buildRatePrompt(Scene& scene, GameObject& menuCanvas) {
    constexpr std::string_view cls = "RateManager";
    GameObject& panel =
        content::bind(node(scene, "RatePanel", &menuCanvas, false), cls, "rateCanvas");
    // On the panel itself: its reset runs the first time the panel is shown.
    RateManager& rate = panel.addComponent<RateManager>();
    rate.rateCanvas = panel;
    rate.gameLink = kStorePage;
    label(scene, "RateTitle", &panel, "<b>Enjoying Stunt Drive?</b> Rate us!");
    // Stars count from 1 for `SetStar` but from 0 in the lists: star 3 passes 3 and is bound at
    // index 2. The loop must run upwards, because `emplace_back` sets the real position and the
    // bound index has to match it.
    for (int star = 1; star <= kStars; ++star) {
        Button& pick = button(scene, "Star" + std::to_string(star), &panel,
                              "Star " + std::to_string(star), rate, "SetStar", OpArg::of(star));
        rate.starDisable.emplace_back(
            content::bind(label(scene, "StarOff", &pick.gameObject(), "(o)").gameObject(), cls,
                          "starDisable", star - 1));
        rate.starEnable.emplace_back(
            content::bind(label(scene, "StarOn", &pick.gameObject(), "(*)").gameObject(), cls,
                          "starEnable", star - 1));
    }
    Button& submit = button(scene, "RateSubmit", &panel, "Submit", rate, "SubmitClick");
    content::bind(submit.gameObject(), cls, "submitButton");
    // The button and its two labels are separate references, and the labels are children of the
    // button, so they disappear with it if it is hidden.
    rate.submitButton = submit;
    rate.submitEnable =
        content::bind(label(scene, "SubmitReady", &submit.gameObject(), "(ready)").gameObject(),
                      cls, "submitEnable");
    rate.submitDisable = content::bind(
        label(scene, "SubmitGreyed", &submit.gameObject(), "(pick a star)").gameObject(), cls,
        "submitDisable");
    button(scene, "RateNotNow", &panel, "Not now", rate, "NotNow");

    // Placed beside the panel, not on it: a component on the hidden panel starts only once the
    // panel is shown, so a gate there could never be what shows it.
    GameObject& gate = node(scene, "RatePromptGate", &menuCanvas);
    gate.addComponent<RatePromptGate>().rateCanvas = panel;
}

}  // namespace sd
