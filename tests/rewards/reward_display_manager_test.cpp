/*
 * Drives the reward popup in a started menu scene through ShowReward and button taps, then reads
 * back which objects are switched on, the label text, the log and the audio state. Each test gets
 * a new fixture, so the log and the attempt counter start afresh. The checks compare the full set
 * of switched objects, which catches leftovers from an earlier reward as well as missing pieces.
 * The doubling button is tried first with no service in the scene and then with a recording one.
 */
#include "rewards/reward_display_manager.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rewards/ad_service.hpp"
#include "rewards/rewards_fixture.hpp"

namespace sd {
namespace {

using testing::RewardsMenu;

// countLogged compares whole log lines for equality, so this text has to match the logged message
// character for character.
constexpr std::string_view kNoService = "Error: No ha cargado el gameobject Admobpru.";

// Every object the popup switches, by its binding name.
const std::vector<std::string> kSwitched = {
    "goldKey",          "coinMoney1",         "coinMoney2",    "coinMoney3", "backGround1",
    "backGround2",      "backGround3",        "backGround4",   "carOff",     "amountTextObj",
    "AcceptNoAdButton", "AcceptWithAdButton", "RewardX2Button"};

// SetUp starts the menu before every test body, so display() can find the component straight away.
class RewardDisplay : public RewardsMenu {
  protected:
    void SetUp() override { startMenu(); }
    RewardDisplayManager& display() { return component<RewardDisplayManager>(); }

    // The switched objects that are on, plus any car picture that is on ("carIcon[n]").
    std::set<std::string> shown() {
        // Reads each object's own switch, not its parents' state. An object left on under a hidden
        // canvas therefore still counts, and an empty set proves that each one was switched off
        // itself.
        std::set<std::string> on;
        for (const auto& field : kSwitched) {
            if (active("RewardDisplayManager." + field)) on.insert(field);
        }
        // Car numbers start at 1 and pictures at 0: car 28 is carIcon[27], the last index visited
        // here.
        for (int i = 0; i < 28; ++i) {
            const std::string name = "carIcon[" + std::to_string(i) + "]";
            if (active("RewardDisplayManager." + name)) on.insert(name);
        }
        return on;
    }
};

TEST_F(RewardDisplay, EachTypeShowsItsIconBackgroundLabelAndControls) {
    struct Case {
        int type, amount;
        bool offer;
        std::set<std::string> on;
        std::string label;  // empty: the label is hidden
    };
    // The rows run one after another on the same popup without closing it, so each row also checks
    // that ShowReward clears what the row before switched on. For keys the amount picks the
    // background: 1, 2 and 3 take backGround1 to backGround3, and 0 falls back to backGround1.
    const Case cases[] = {
        {0,
         1,
         true,
         {"goldKey", "backGround1", "amountTextObj", "AcceptWithAdButton", "RewardX2Button"},
         "x1"},
        {0, 2, false, {"goldKey", "backGround2", "amountTextObj", "AcceptNoAdButton"}, "x2"},
        {0, 3, false, {"goldKey", "backGround3", "amountTextObj", "AcceptNoAdButton"}, "x3"},
        {0, 0, false, {"goldKey", "backGround1", "amountTextObj", "AcceptNoAdButton"}, "x0"},
        {1,
         10,
         true,
         {"coinMoney1", "backGround1", "amountTextObj", "AcceptWithAdButton", "RewardX2Button"},
         "+10"},
        {2, 100, false, {"coinMoney2", "backGround2", "amountTextObj", "AcceptNoAdButton"}, "+100"},
        {3,
         1500,
         false,
         {"coinMoney3", "backGround3", "amountTextObj", "AcceptNoAdButton"},
         "+1500"},
        {4, 28, false, {"carIcon[27]", "backGround4", "AcceptNoAdButton"}, ""},
        {4, 1, false, {"carIcon[0]", "backGround4", "AcceptNoAdButton"}, ""},
        {5, 1, false, {"carOff", "backGround4", "AcceptNoAdButton"}, ""},
        {9, 5, false, {"AcceptNoAdButton"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ShowReward(" + std::to_string(c.type) + ", " + std::to_string(c.amount) +
                     ")");
        display().ShowReward(c.type, c.amount, c.offer);
        EXPECT_EQ(shown(), c.on);
        EXPECT_TRUE(visible("RewardDisplayManager.RewardDisplayCanvas"));
        // A hidden label needs no text check, because its row leaves amountTextObj out of the
        // expected set.
        if (!c.label.empty()) {
            EXPECT_EQ(text("RewardDisplayManager.amountText"), c.label);
        }
        // Type and amount are recorded even for type 9, which has no icon or background.
        EXPECT_EQ(display().currentType, c.type);
        EXPECT_EQ(display().currentAmount, c.amount);
    }
    // Only the type 9 row may log this, so one line for the whole table also shows that types 0 to
    // 5 were all recognised.
    EXPECT_EQ(countLogged("switch type out of range"), 1u);
}

TEST_F(RewardDisplay, ClosingHidesEverythingAndReopeningShowsOnlyTheNewReward) {
    display().ShowReward(4, 14, false);
    tap("RewardDisplayManager.AcceptNoAdButton");
    EXPECT_FALSE(active("RewardDisplayManager.RewardDisplayCanvas"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(display().currentAmount, 14);  // closing keeps the reward on record

    display().ShowReward(0, 2, false);
    EXPECT_EQ(shown(), (std::set<std::string>{"goldKey", "backGround2", "amountTextObj",
                                              "AcceptNoAdButton"}));
}

TEST_F(RewardDisplay, CarNumbersWithoutAPictureLogAndShowNoIcon) {
    // The values just outside 1 to 28, a negative one and the largest int, which would expose
    // careless arithmetic on the index.
    for (const int car : {0, 29, -1, 2147483647}) {
        SCOPED_TRACE(car);
        // Taken anew for each car, so every bad number must add exactly one log entry of its own.
        const std::size_t before = engine->log().size();
        display().ShowReward(4, car, false);
        EXPECT_EQ(shown(), (std::set<std::string>{"backGround4", "AcceptNoAdButton"}));
        EXPECT_EQ(engine->log().size(), before + 1);
    }
}

TEST_F(RewardDisplay, WithoutAServiceEachAttemptFailsAndTheSixthAsksNothing) {
    display().ShowReward(1, 10, true);
    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE(attempt);
        // Clears any pause before the tap, so the check below speaks for this attempt alone.
        engine->audio.resumeAll();
        tap("RewardDisplayManager.RewardX2Button");
        EXPECT_FALSE(engine->audio.paused);
        EXPECT_TRUE(active("RewardDisplayManager.rewardFail"));
        // The offer stays, so the player can accept or try again.
        EXPECT_TRUE(active("RewardDisplayManager.RewardX2Button"));
        // The first five attempts log one line each; on the sixth, min(6, 5) keeps the count at 5.
        EXPECT_EQ(countLogged(kNoService), static_cast<std::size_t>(std::min(attempt, 5)));
    }
    EXPECT_EQ(display().rewardedCounter, 5);

    // A new reward resets the counter and hides the failure notice, so the next tap asks again and
    // brings the logged total to 6.
    display().ShowReward(1, 50, true);
    EXPECT_EQ(display().rewardedCounter, 0);
    EXPECT_FALSE(active("RewardDisplayManager.rewardFail"));
    tap("RewardDisplayManager.RewardX2Button");
    EXPECT_EQ(countLogged(kNoService), 6u);
}

// A stand-in advertising service: notes each doubling request and pays nothing.
class FakeAdService final : public Component, public rewards::DoubleRewardAds {
    SD_COMPONENT(FakeAdService)
  public:
    std::vector<std::pair<int, int>> requests;
    void ShowDoubleRewardedAd(std::int32_t type, std::int32_t amount) override {
        requests.emplace_back(type, amount);
    }
};

const ClassInfo& FakeAdService::classInfo() {
    static const ClassInfo info{"FakeAdService"};
    return info;
}

TEST_F(RewardDisplay, ALiveServiceGetsTheRewardOnDisplayWithAudioPaused) {
    // The service joins the scene after the start hooks have run, so the popup cannot depend on a
    // lookup made only at start.
    GameObject& object = engine->activeScene()->create("AdService");
    object.setTag("AdmobTag");
    auto& service = object.addComponent<FakeAdService>();

    display().ShowReward(1, 50, true);
    tap("RewardDisplayManager.RewardX2Button");
    // Stops the test here if nothing was requested, since requests[0] must not be read from an
    // empty vector.
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0], (std::pair<int, int>{1, 50}));
    EXPECT_TRUE(engine->audio.paused);  // the service resumes it when the ad ends
    EXPECT_FALSE(logged(kNoService));
    EXPECT_FALSE(active("RewardDisplayManager.rewardFail"));
    EXPECT_EQ(display().rewardedCounter, 1);
}

}  // namespace
}  // namespace sd
