/*
 * Builds the reward controls of the menu and wires them to the components that run them.
 * buildRewardsContent() first creates the components on objects of their own, then passes each to
 * a builder that lays its controls under the menu canvas. A builder stores references to the
 * controls in the component's fields and also binds each such object to the field's class and
 * name. Buttons name the operation they call as a string, on a reward component or on
 * RewardPanels, which opens and closes the two panels. Most views start inactive, and claim
 * buttons start non-interactable.
 */
#include "game/rewards_content.hpp"

#include <array>
#include <string>

#include "game/content.hpp"
#include "game/menu_content.hpp"
#include "profile/car_catalogue.hpp"
#include "rewards/chest_manager.hpp"
#include "rewards/daily_gift_manager.hpp"
#include "rewards/key_reward_manager.hpp"
#include "rewards/mission_manager.hpp"
#include "rewards/reward_display_manager.hpp"
#include "rewards/reward_tables.hpp"

namespace sd {

namespace {

// The free key comes back one hour after a claim in the shipped game.
constexpr std::int32_t kFreeKeyWaitHours = 1;
// The reward popup shows a picture for every car a reward can grant: cars 1 to 28.
constexpr int kCarPictures = 28;

// Opens and closes the menu's reward panels (the gift calendar and the missions) from their
// entry and close buttons.
class RewardPanels final : public Component {
    SD_COMPONENT(RewardPanels)
  public:
    // Both references are filled by the panel builders, giftCalendar in buildGiftCalendar() and
    // missionPanel in buildMissionPanel(). The operations below use them without a check, so they
    // must be set before a button can be pressed.
    Ref<GameObject> giftCalendar;
    Ref<GameObject> missionPanel;

    void OpenGiftCalendar() { giftCalendar->setActive(true); }
    void CloseGiftCalendar() { giftCalendar->setActive(false); }
    void OpenMissions() { missionPanel->setActive(true); }
    void CloseMissions() { missionPanel->setActive(false); }
};

const ClassInfo& RewardPanels::classInfo() {
    // The builders pass these names as plain strings when they create the entry and close buttons.
    // Renaming an operation means changing its string here and at the button() call, since the
    // compiler does not compare the two.
    static const ClassInfo info{
        "RewardPanels",
        {
            Operation::of("OpenGiftCalendar", &RewardPanels::OpenGiftCalendar),
            Operation::of("CloseGiftCalendar", &RewardPanels::CloseGiftCalendar),
            Operation::of("OpenMissions", &RewardPanels::OpenMissions),
            Operation::of("CloseMissions", &RewardPanels::CloseMissions),
        }};
    return info;
}

// A labelled object bound to a component field, active or not.
GameObject& boundLabel(Scene& scene, std::string name, GameObject& parent, std::string text,
                       std::string_view cls, std::string_view field, bool active, int index = -1) {
    // The label's text component is dropped and its object kept, because callers of this helper
    // store a Ref<GameObject>. A field that needs the Text itself is built by hand, as amountText
    // is.
    GameObject& object =
        content::label(scene, std::move(name), &parent, std::move(text)).gameObject();
    // An index of -1 marks a field that holds a single reference. For a list field the caller
    // passes the element's position, counted from 0.
    content::bind(object, cls, field, index);
    if (!active) object.setActive(false);
    return object;
}

// A car by the name the garage gives it.
std::string carName(int car) {
    // Cars count from 1 and the table from 0, so car 1 reads cars[0]. A number outside the table,
    // such as 0, gives "car 0" instead of reading past its ends.
    const auto& cars = menu_content::kCars;
    if (car < 1 || car > static_cast<int>(cars.size())) return "car " + std::to_string(car);
    return std::string(cars[static_cast<std::size_t>(car - 1)].name) + " (a car)";
}

// Only an amount of exactly 1 takes the singular: 1 gives "1 key", while 0 gives "0 keys" and 3
// gives "3 keys".
std::string count(int amount, std::string_view one, std::string_view many) {
    return std::to_string(amount) + " " + std::string(amount == 1 ? one : many);
}

// What a gift day's cell says.
std::string giftCaption(int day, const rewards::Reward& gift) {
    std::string text = "Day " + std::to_string(day) + ": ";
    // The meaning of gift.amount depends on what the gift pays: a quantity for keys and money, but
    // a car number for the two car kinds, which leave the switch and are worded after it. Five
    // keys on day 2 read "Day 2: 5 keys".
    switch (gift.pays) {
        case rewards::Pays::Keys:
            return text + count(gift.amount, "key", "keys");
        case rewards::Pays::Money:
            return text + count(gift.amount, "coin", "coins");
        case rewards::Pays::Car:
        case rewards::Pays::ChestCar:
            break;
    }
    return text + "the " + carName(gift.amount);
}

// What a mission reward's icon says.
std::string missionRewardCaption(const rewards::Reward& reward) {
    // Whatever is not keys is worded as coins, so a reward that pays a car must not be passed
    // here: its car number would read as a sum of money.
    if (reward.pays == rewards::Pays::Keys) return "Reward: " + count(reward.amount, "key", "keys");
    return "Reward: " + count(reward.amount, "coin", "coins");
}

void buildRewardDisplay(Scene& scene, GameObject& canvas, RewardDisplayManager& display) {
    using namespace content;
    // The class name and the field strings below must match the component's members, as each
    // control is both bound by name and assigned to the member directly.
    constexpr std::string_view cls = "RewardDisplayManager";

    // The two canvas fields are easily confused: RewardCanvas is the chest-opening view, and
    // RewardDisplayCanvas further down is the popup with the reward. Both start inactive.
    GameObject& chestView =
        content::bind(node(scene, "ChestOpening", &canvas, false), cls, "RewardCanvas");
    label(scene, "ChestOpeningText", &chestView, "Opening the chest...");
    display.RewardCanvas = chestView;

    GameObject& popup =
        content::bind(node(scene, "RewardPopup", &canvas, false), cls, "RewardDisplayCanvas");
    display.RewardDisplayCanvas = popup;
    label(scene, "RewardTitle", &popup, "<b>REWARD</b>");

    // The backgrounds, the key and the coin pictures all start inactive, so opening the popup
    // alone shows none of them; the one that fits a reward has to be activated as well.
    display.backGround1 =
        boundLabel(scene, "BackgroundSmall", popup, "(bronze)", cls, "backGround1", false);
    display.backGround2 =
        boundLabel(scene, "BackgroundMedium", popup, "(silver)", cls, "backGround2", false);
    display.backGround3 =
        boundLabel(scene, "BackgroundLarge", popup, "(gold)", cls, "backGround3", false);
    display.backGround4 =
        boundLabel(scene, "BackgroundCar", popup, "(garage)", cls, "backGround4", false);
    display.goldKey = boundLabel(scene, "GoldKey", popup, "[KEY]", cls, "goldKey", false);
    display.coinMoney1 = boundLabel(scene, "CoinsSmall", popup, "[COIN]", cls, "coinMoney1", false);
    display.coinMoney2 =
        boundLabel(scene, "CoinsMedium", popup, "[COINS]", cls, "coinMoney2", false);
    display.coinMoney3 =
        boundLabel(scene, "CoinsLarge", popup, "[CHEST OF COINS]", cls, "coinMoney3", false);

    GameObject& pictures = node(scene, "CarPictures", &popup);
    // Sized on top of what the list already holds, so that the loop appends without reallocating.
    display.carIcon.reserve(display.carIcon.size() + kCarPictures);
    for (int car = 1; car <= kCarPictures; ++car) {
        // The bound index is car - 1, from 0 for car 1 to 27 for car 28. It equals the picture's
        // position in carIcon as long as the list was empty before the loop.
        display.carIcon.emplace_back(boundLabel(scene, "CarPicture" + std::to_string(car), pictures,
                                                "[" + carName(car) + "]", cls, "carIcon", false,
                                                car - 1));
    }
    display.carOff =
        boundLabel(scene, "NoCarLeft", popup, "[EVERY CAR OWNED]", cls, "carOff", false);

    // One object serves two fields, amountText for its text and amountTextObj for switching it on
    // and off. bind() returns the object it is given, which lets the two calls nest.
    Text& amount = label(scene, "RewardAmount", &popup, "");
    content::bind(content::bind(amount.gameObject(), cls, "amountText"), cls, "amountTextObj");
    amount.gameObject().setActive(false);
    display.amountText = amount;
    display.amountTextObj = amount.gameObject();

    // Accept and "No, thanks" call the same operation, so both just dismiss the popup; they differ
    // in caption and in the field that holds them.
    Button& accept =
        button(scene, "AcceptButton", &popup, "Accept", display, "DisableRewardDisplay");
    content::bind(accept.gameObject(), cls, "AcceptNoAdButton").setActive(false);
    display.AcceptNoAdButton = accept.gameObject();
    Button& noThanks =
        button(scene, "NoThanksButton", &popup, "No, thanks", display, "DisableRewardDisplay");
    // Despite its name, AcceptWithAdButton holds the "No, thanks" button. The button that starts
    // the ad is the doubling one, kept in RewardX2Button.
    content::bind(noThanks.gameObject(), cls, "AcceptWithAdButton").setActive(false);
    display.AcceptWithAdButton = noThanks.gameObject();
    Button& doubling =
        button(scene, "DoubleButton", &popup, "x2: watch an ad", display, "DoubleRewardAd");
    content::bind(doubling.gameObject(), cls, "RewardX2Button").setActive(false);
    display.RewardX2Button = doubling.gameObject();

    display.rewardFail =
        boundLabel(scene, "RewardAdFailed", popup, "No ad is ready. Please try again later.", cls,
                   "rewardFail", false);
}

void buildChest(Scene& scene, GameObject& canvas, ChestManager& chest) {
    Button& open = content::button(scene, "OpenChestButton", &canvas, "Open a chest (1 key)", chest,
                                   "OpenChest");
    content::bind(open.gameObject(), "ChestManager", "openChestButton");
    // Starts locked, so a press before the chest component has enabled it opens nothing.
    open.interactable = false;
    chest.openChestButton = open;
}

void buildGiftCalendar(Scene& scene, GameObject& canvas, DailyGiftManager& gift,
                       RewardPanels& panels) {
    using namespace content;
    constexpr std::string_view cls = "DailyGiftManager";

    // The entry button calls RewardPanels and not the gift component, which receives only the
    // button's object. Opening the calendar therefore claims nothing.
    Button& entry = button(scene, "GiftButton", &canvas, "Daily gift", panels, "OpenGiftCalendar");
    content::bind(entry.gameObject(), cls, "giftButton");
    gift.giftButton = entry.gameObject();
    gift.giftIcon_PD =
        boundLabel(scene, "GiftMarker", entry.gameObject(), "(!)", cls, "giftIcon_PD", false);

    GameObject& calendar = node(scene, "GiftCalendar", &canvas, false);
    // OpenGiftCalendar and CloseGiftCalendar act on this reference, so the calendar can be built
    // inactive and still be reached.
    panels.giftCalendar = calendar;
    label(scene, "GiftTitle", &calendar, "<b>DAILY GIFTS</b>");
    // The two banners exclude each other: the invitation starts active and the completion message
    // inactive, which is the state of a calendar not yet finished.
    gift.bannerMinus14 = boundLabel(scene, "GiftBannerOpen", calendar,
                                    "Come back every day: 14 gifts, the last one a car!", cls,
                                    "bannerMinus14", true);
    gift.bannerPlus14 = boundLabel(scene, "GiftBannerDone", calendar,
                                   "You have claimed all 14 gifts!", cls, "bannerPlus14", false);

    // The three lists grow together in the loop below, one element a day, so each gets the same
    // extra room.
    for (auto* days : {&gift.checks, &gift.selectDay, &gift.claimedDay}) {
        days->reserve(days->size() + rewards::kGiftDays);
    }
    for (int day = 1; day <= rewards::kGiftDays; ++day) {
        // Days are shown from 1 but stored from 0: day 1 reads kGiftCalendar[0], and its three
        // marks are bound with index 0. One index thus stands for the same day in the reward table
        // and in all three lists.
        const int i = day - 1;
        GameObject& cell =
            label(scene, "GiftDay" + std::to_string(day), &calendar,
                  giftCaption(day, rewards::kGiftCalendar[static_cast<std::size_t>(i)]))
                .gameObject();
        gift.checks.emplace_back(
            boundLabel(scene, "Tick", cell, "(ticked)", cls, "checks", false, i));
        gift.selectDay.emplace_back(
            boundLabel(scene, "Today", cell, "(today)", cls, "selectDay", false, i));
        gift.claimedDay.emplace_back(
            boundLabel(scene, "JustClaimed", cell, "(claimed)", cls, "claimedDay", false, i));
    }

    Button& claim = button(scene, "ClaimGiftButton", &calendar, "Claim", gift, "ClaimDailyReward");
    content::bind(claim.gameObject(), cls, "claimGiftButton");
    // The button's object is bound a second time for its caption: claimGiftText refers to the text
    // on the button, not to a label of its own.
    content::bind(claim.gameObject(), cls, "claimGiftText");
    claim.interactable = false;
    gift.claimGiftButton = claim;
    // The dereference relies on the button having a caption, which button() was given as "Claim".
    gift.claimGiftText = *caption(claim);
    button(scene, "GiftCalendarClose", &calendar, "Close", panels, "CloseGiftCalendar");
}

void buildFreeKey(Scene& scene, GameObject& canvas, KeyRewardManager& freeKey) {
    using namespace content;
    constexpr std::string_view cls = "KeyRewardManager";
    freeKey.waitHoursTime = kFreeKeyWaitHours;

    // Unlike the calendar and the missions, this panel starts active: it sits directly on the menu
    // and has no entry button. Only its prompt, markers and timer start inactive.
    GameObject& panel = node(scene, "FreeKey", &canvas);
    Button& get = button(scene, "FreeKeyButton", &panel, "Free key", freeKey, "GetRewardKey");
    content::bind(get.gameObject(), cls, "getKeyButton");
    get.interactable = false;
    freeKey.getKeyButton = get;
    freeKey.PD_1 = boundLabel(scene, "FreeKeyMarker", get.gameObject(), "(!)", cls, "PD_1", false);
    freeKey.claimText =
        boundLabel(scene, "FreeKeyPrompt", panel, "Claim your free key!", cls, "claimText", false);

    // The caption and the countdown both hang under this object, so switching the timer on or off
    // takes one call.
    GameObject& timer = content::bind(node(scene, "FreeKeyTimer", &panel, false), cls, "timer");
    freeKey.timer = timer;
    label(scene, "FreeKeyTimerCaption", &timer, "Next free key in");
    Text& countdown = label(scene, "FreeKeyCountdown", &timer, "00:00:00");
    content::bind(countdown.gameObject(), cls, "timerText");
    freeKey.timerText = countdown;

    // The second marker sits by the chest, where the free key is spent.
    freeKey.PD_2 =
        boundLabel(scene, "FreeKeyChestMarker", canvas, "(free key!)", cls, "PD_2", false);
}

void buildMissionPanel(Scene& scene, GameObject& canvas, MissionManager& missions,
                       RewardPanels& panels) {
    using namespace content;
    constexpr std::string_view cls = "MissionManager";

    Button& entry = button(scene, "MissionsButton", &canvas, "Missions", panels, "OpenMissions");
    missions.missionIcon_PD = boundLabel(scene, "MissionsMarker", entry.gameObject(), "(!)", cls,
                                         "missionIcon_PD", false);

    GameObject& panel = node(scene, "MissionPanel", &canvas, false);
    panels.missionPanel = panel;
    label(scene, "MissionsTitle", &panel, "<b>DAILY MISSIONS</b>");
    label(scene, "MissionsTimerCaption", &panel, "New missions in");
    // Only a starting text; the component reaches the label through timerText to write the time
    // left.
    Text& countdown = label(scene, "MissionsCountdown", &panel, "12:00:00");
    content::bind(countdown.gameObject(), cls, "timerText");
    missions.timerText = countdown;

    // Pointers to one mission's members in MissionManager, so that a single loop can fill three
    // sets of separately named fields. They point into the component and are used only within this
    // function.
    struct RowFields {
        Ref<Text>* text;
        Ref<Button>* claimButton;
        Ref<Text>* buttonText;
        Ref<GameObject>* claimObj;
        Ref<GameObject>* check;
        Ref<GameObject>* marker;
        std::vector<Ref<GameObject>>* icons;
    };
    // The order of the rows is the order of the missions: rows[0] must hold the mission1 members,
    // because the loop derives the bound field names from the same index.
    const RowFields rows[3] = {
        {&missions.mission1Text, &missions.mission1ClaimButton, &missions.mission1ButtonText,
         &missions.mission1ClaimObj, &missions.mission1Check, &missions.mission1_PD,
         &missions.iconRewardMission1},
        {&missions.mission2Text, &missions.mission2ClaimButton, &missions.mission2ButtonText,
         &missions.mission2ClaimObj, &missions.mission2Check, &missions.mission2_PD,
         &missions.iconRewardMission2},
        {&missions.mission3Text, &missions.mission3ClaimButton, &missions.mission3ButtonText,
         &missions.mission3ClaimObj, &missions.mission3Check, &missions.mission3_PD,
         &missions.iconRewardMission3},
    };
    // Every row offers the same rewards, so their captions are written once.
    std::array<std::string, rewards::kMissionRewards.size()> rewardCaptions;
    // Keeps the order of kMissionRewards, so that position i means the same reward in the captions
    // and in every row's icon list.
    for (std::size_t i = 0; i < rewardCaptions.size(); ++i) {
        rewardCaptions[i] = missionRewardCaption(rewards::kMissionRewards[i]);
    }
    for (int m = 0; m < 3; ++m) {
        const RowFields& f = rows[m];
        // Names count from 1 while m counts from 0: m = 1 gives "mission2", from which come
        // "mission2Text", "mission2ClaimObj" and "mission2_PD".
        const std::string n = std::to_string(m + 1);
        const std::string field = "mission" + n;
        GameObject& rowObject = node(scene, "Mission" + n, &panel);

        Text& text = label(scene, "MissionText", &rowObject, "");
        content::bind(text.gameObject(), cls, field + "Text");
        *f.text = text;

        GameObject& icons = node(scene, "MissionRewards", &rowObject);
        const std::string iconsField = "iconRewardMission" + n;
        f.icons->reserve(f.icons->size() + rewardCaptions.size());
        for (std::size_t i = 0; i < rewardCaptions.size(); ++i) {
            // Every icon starts inactive, as a mission shows only what it offers. The caption is
            // passed as a copy, since the next rows need it again; moving it would leave their
            // icons blank.
            f.icons->emplace_back(boundLabel(scene, "RewardIcon", icons, rewardCaptions[i], cls,
                                             iconsField, false, static_cast<int>(i)));
        }

        // The tick lies inside this object and both start inactive, so showing the tick takes
        // activating the two of them.
        GameObject& claimObj =
            content::bind(node(scene, "MissionClaim", &rowObject, false), cls, field + "ClaimObj");
        *f.claimObj = claimObj;
        *f.check =
            boundLabel(scene, "MissionTick", claimObj, "(done)", cls, field + "Check", false);

        // All three buttons call the same operation and are told apart by the argument, which
        // counts from 0: the button of "Mission3" passes 2.
        Button& claim = button(scene, "MissionClaimButton", &rowObject, "Go!", missions,
                               "ClaimMission", OpArg::of(m));
        content::bind(claim.gameObject(), cls, field + "ClaimButton");
        // As with the gift button, the caption belongs to the button, so the button's object is
        // bound for both the Button and the Text field.
        content::bind(claim.gameObject(), cls, field + "ButtonText");
        claim.interactable = false;
        *f.claimButton = claim;
        *f.buttonText = *caption(claim);
        *f.marker = boundLabel(scene, "MissionMarker", claim.gameObject(), "(!)", cls,
                               field + "_PD", false);
    }
    button(scene, "MissionPanelClose", &panel, "Close", panels, "CloseMissions");
}

}  // namespace

void buildRewardsContent(Scene& scene, GameObject& menuCanvas) {
    using namespace content;
    GameObject& systems = node(scene, "RewardSystems");
    // Components come before any control, because the builders take them by reference, as targets
    // for buttons and as holders of the fields they fill.
    auto& display = node(scene, "RewardDisplay", &systems).addComponent<RewardDisplayManager>();
    auto& chest = node(scene, "Chest", &systems).addComponent<ChestManager>();
    auto& gift = node(scene, "DailyGift", &systems).addComponent<DailyGiftManager>();
    auto& freeKey = node(scene, "FreeKeyReward", &systems).addComponent<KeyRewardManager>();
    auto& missions = node(scene, "Missions", &systems).addComponent<MissionManager>();
    // Shared by the gift and mission builders, each of which sets the one panel reference it owns;
    // both must run for all four operations to have a target.
    auto& panels = node(scene, "RewardPanels", &systems).addComponent<RewardPanels>();

    buildChest(scene, menuCanvas, chest);
    buildGiftCalendar(scene, menuCanvas, gift, panels);
    buildFreeKey(scene, menuCanvas, freeKey);
    buildMissionPanel(scene, menuCanvas, missions, panels);
    // Last, so that the popup draws over every other reward control.
    buildRewardDisplay(scene, menuCanvas, display);
}

}  // namespace sd
