#include "ads/ui_manager.hpp"

#include <gtest/gtest.h>

#include "ads/ads_fixture.hpp"

namespace sd {
namespace {

using AdsSettings = adstest::AdsGame;

// The ads-settings button itself is covered with the service it keeps (admobpru_test).
TEST_F(AdsSettings, ThePanelStartsHiddenAndOpensAndCloses) {
    openToMenu();
    EXPECT_FALSE(obj("UIManager.panelMenu").activeSelf());
    tap("UIManager.ShowMenu");
    EXPECT_TRUE(obj("UIManager.panelMenu").activeSelf());
    tap("UIManager.HideMenu");
    EXPECT_FALSE(obj("UIManager.panelMenu").activeSelf());
}

}  // namespace
}  // namespace sd
