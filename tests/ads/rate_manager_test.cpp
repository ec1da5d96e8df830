/*
 * Checks the rating prompt in the real menu: when its panel shows, how choosing stars switches the
 * images and the submit button, and what each answer stores. The prompt reads its stored state as
 * the menu starts, so a test that changes that state has to open the game again. Answers are then
 * read back from the store and from the recording browser, which both outlive the engine.
 */
#include "ads/rate_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_fixture.hpp"
#include "profile/keys.hpp"

namespace sd {
namespace {

class Rating : public adstest::AdsGame {
  protected:
    // The menu after a finished level, with the prompt not answered yet: the panel shows.
    void SetUp() override {
        // Both values have to be stored before the menu is opened, because they decide whether the
        // panel shows at all.
        store.setInt(keys::FirstWin, 1);
        store.setInt(keys::rateStatus, 0);
        openToMenu();
        ASSERT_TRUE(obj("RateManager.rateCanvas").activeInHierarchy());
    }
    RateManager& rate() { return component<RateManager>(); }
    // Which stars are lit, as the panel shows them: "11100".
    std::string stars() {
        // Also checks that each star shows exactly one of its two images. It walks starEnable and
        // indexes starDisable with the same number, so it needs both lists to be equally long.
        std::string out;
        for (std::size_t i = 0; i < rate().starEnable.size(); ++i) {
            const bool lit = rate().starEnable[i]->activeSelf();
            EXPECT_NE(lit, rate().starDisable[i]->activeSelf()) << "star " << i + 1;
            out += lit ? '1' : '0';
        }
        return out;
    }
    bool submittable() { return rate().submitButton->interactable; }
};

TEST_F(Rating, ThePanelStartsWithNoStarAndSubmitUnavailable) {
    EXPECT_EQ(stars(), "00000");
    EXPECT_FALSE(submittable());
    EXPECT_TRUE(rate().submitDisable->activeSelf());
    EXPECT_FALSE(rate().submitEnable->activeSelf());
}

TEST_F(Rating, ChoosingStarsLightsThatManyAndMakesSubmitAvailable) {
    tap("RateManager.SetStar(5)");
    EXPECT_EQ(stars(), "11111");
    EXPECT_TRUE(submittable());
    EXPECT_TRUE(rate().submitEnable->activeSelf());
    EXPECT_FALSE(rate().submitDisable->activeSelf());
    tap("RateManager.SetStar(3)");
    EXPECT_EQ(stars(), "11100");
    EXPECT_TRUE(submittable());
    // The same count again changes nothing, even what was switched by hand since.
    rate().starEnable[4]->setActive(true);
    // Star 5 was lit by hand and stays lit, because choosing the current count of 3 again returns
    // without touching the images.
    rate().SetStar(3);
    EXPECT_TRUE(rate().starEnable[4]->activeSelf());
}

TEST_F(Rating, SubmitStoresTheAnswerAndOnlyFiveStarsOpenTheStorePage) {
    for (int chosen : {5, 4, 1}) {
        SCOPED_TRACE(chosen);
        store.setInt(keys::rateStatus, 0);
        openToMenu();
        // The browser belongs to the fixture, so a page opened in the five-star pass would
        // otherwise still be listed in the later ones.
        browser.opened.clear();
        tap("RateManager.SetStar(" + std::to_string(chosen) + ")");
        tap("RateManager.SubmitClick");
        EXPECT_EQ(key(keys::rateStatus), 1);
        EXPECT_FALSE(obj("RateManager.rateCanvas").activeSelf());
        if (chosen == 5) {
            EXPECT_EQ(browser.opened, std::vector<std::string>{"https://stuntdrive.example/store"});
        } else {
            EXPECT_TRUE(browser.opened.empty());
        }
    }
}

TEST_F(Rating, NotNowStoresTwoAndClosesThePanel) {
    tap("RateManager.NotNow");
    EXPECT_EQ(key(keys::rateStatus), 2);
    EXPECT_FALSE(obj("RateManager.rateCanvas").activeSelf());
    EXPECT_TRUE(browser.opened.empty());
}

TEST_F(Rating, ThePanelShowsOnlyWhileUnansweredAfterAFinishedLevel) {
    struct Case {
        int firstWin, rateStatus;
        bool shown;
    };
    // Only a finished level with status 0 shows the panel; both a submitted answer (1) and "not
    // now" (2) keep it away.
    for (const Case c :
         {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}, Case{1, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.firstWin) + " " + std::to_string(c.rateStatus));
        store.setInt(keys::FirstWin, c.firstWin);
        store.setInt(keys::rateStatus, c.rateStatus);
        openToMenu();
        EXPECT_EQ(obj("RateManager.rateCanvas").activeSelf(), c.shown);
    }
}

TEST_F(Rating, FewerUnlitImagesThanStarsAreReportedNotOverrun) {
    rate().starDisable.resize(3);
    rate().SetStar(4);
    EXPECT_TRUE(rate().starEnable[3]->activeSelf());
    // With three unlit images left, SetStar(4) still lights star 4, then reports stars 4 and 5
    // separately: the first gap does not end the loop.
    EXPECT_EQ(countStarting("RateManager: star 4 has no unlit image"), 1u);
    EXPECT_EQ(countStarting("RateManager: star 5 has no unlit image"), 1u);
}

}  // namespace
}  // namespace sd
