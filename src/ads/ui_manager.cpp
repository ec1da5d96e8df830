/*
 * Shows and hides one settings panel, and offers a button action that stores a choice and loads
 * the boot scene. The panel is hidden on awake() and opens through ShowMenu().
 */
#include "ads/ui_manager.hpp"

#include "platform/engine.hpp"
#include "profile/keys.hpp"

namespace sd {

namespace {

constexpr int kBootScene = 0;

}  // namespace

const ClassInfo& UIManager::classInfo() {
    static const ClassInfo info{
        "UIManager",
        {
            Operation::of("ShowMenu", &UIManager::ShowMenu),
            Operation::of("HideMenu", &UIManager::HideMenu),
            Operation::of("OnUserClickAdsSettings", &UIManager::OnUserClickAdsSettings),
        }};
    return info;
}

void UIManager::awake() {
    panelMenu->setActive(false);
}

void UIManager::ShowMenu() {
    panelMenu->setActive(true);
}

void UIManager::HideMenu() {
    panelMenu->setActive(false);
}

void UIManager::OnUserClickAdsSettings() {
    Engine& e = engine();
    // Stored before the scene load, so the boot scene can already read it.
    e.prefs().setInt(keys::npa, -1);
    e.loadScene(kBootScene);
}

}  // namespace sd
