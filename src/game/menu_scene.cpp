/*
 * Builds the menu scene's object tree in code and connects it to one MenuManager. The manager is
 * created first because the section builders take it by reference, both to register button
 * operations on it and to fill its fields. An object the manager needs is handled twice: it is
 * bound under a field name, with an element index for arrays, and stored in that same field, so
 * the two must agree. Content comes from the tables in menu_content and the profile headers, and
 * garage slots start in their not-owned state, with buttons disabled and the locked card showing.
 */
#include <string>
#include <utility>

#include "game/ads_content.hpp"
#include "game/content.hpp"
#include "game/menu_content.hpp"
#include "game/rewards_content.hpp"
#include "game/scenes.hpp"
#include "menu/menu_manager.hpp"
#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "profile/car_catalogue.hpp"
#include "profile/markers.hpp"

namespace sd {

namespace {

using namespace content;
using namespace menu_content;

// The component name passed to the bind calls; the field name that goes with it is plain text, so
// renaming a MenuManager field means changing that string too.
constexpr std::string_view kMM = "MenuManager";
// A car number, not an index: the car is kCars[22], "Summer Spyder".
constexpr int kSeasonCar = 23;

// A horizontally snapping list: the carousel object (its children are the pages) and its
// scrollbar beside it.
template <class Carousel>
GameObject& carousel(Scene& scene, const std::string& name, GameObject& parent) {
    // The Carousel type must have a scrollbar field that accepts a GameObject. The list is
    // returned so that the caller can add pages as its children.
    GameObject& list = node(scene, name, &parent);
    Carousel& snap = list.addComponent<Carousel>();
    // The bar hangs from the list's parent, not from the list: the list's children are its pages,
    // so a bar inside it would be taken for one more page.
    GameObject& bar = node(scene, name + "Scrollbar", &parent);
    bar.addComponent<Scrollbar>();
    snap.scrollbar = bar;
    return list;
}

void buildBalances(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& bar = node(scene, "TopBar", &canvas);
    Text& money = label(scene, "MoneyText", &bar, "0");
    content::bind(money.gameObject(), kMM, "moneyText");
    menu.moneyText = money;
    Text& keys = label(scene, "KeyText", &bar, "0");
    content::bind(keys.gameObject(), kMM, "keyText");
    menu.keyText = keys;
}

// A select button for car index `index`: stores the car and its type and refreshes the garage.
Button& selectButton(Scene& scene, GameObject& page, MenuManager& menu, const GarageCar& car) {
    // The object name carries the car number while the operation gets the index, so car 23 is
    // "Select_23" but passes 22 to elegirCoche.
    const int index = carIndexOf(car.car);
    Button& select =
        button(scene, "Select_" + std::to_string(car.car), &page, "Drive " + std::string(car.name),
               menu, "elegirCoche", OpArg::of(index));
    // SetGarage is added last because it refreshes the garage from the car and type that the two
    // operations before it store.
    select.addClick(menu, "SetCarType", OpArg::of(car.carType));
    select.addClick(menu, "SetGarage");
    return select;
}

// The car's figures as bars, in `card`: each of a page's two cards carries them, so that they show
// with whichever card is shown; a label beside the cards would stand beside the buy button too and
// read as the card of what it sold.
void figureBars(Scene& scene, Text& card, std::string name, const GarageCar& car) {
    // The label's parent is the card's own object, so hiding the card hides the bars with it. A
    // car number below 1 would turn into a huge index in the cast, and carFigureBars then answers
    // with the first car's bars.
    label(scene, std::move(name), &card.gameObject(),
          carFigureBars(static_cast<std::size_t>(carIndexOf(car.car))));
}

// The garage: the selected car's picture and car-type look, and the carousel of car 1 and the 27
// slots, each slot in its not-owned state and with its car's figures. The season car's buy button
// sits outside its entry, so that it stays reachable while the entry is out of the carousel.
void buildGarage(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& garage = node(scene, "Garage", &canvas);

    GameObject& looks = node(scene, "GarageLooks", &garage);
    // The loop position t doubles as the car type code that selectButton passes to SetCarType, so
    // kCarTypeNames must keep the order of the CarType enum. For example, Drift is code 4 and owns
    // element 4 of both lists.
    for (std::size_t t = 0; t < kCarTypeNames.size(); ++t) {
        const std::string type(kCarTypeNames[t]);
        GameObject& background = node(scene, "Background_" + type, &looks, false);
        content::bind(background, kMM, "GarageTypeBackgrounds", static_cast<int>(t));
        menu.GarageTypeBackgrounds.emplace_back(background);
        Text& top = label(scene, "Top_" + type, &looks, type);
        top.gameObject().setActive(false);
        content::bind(top.gameObject(), kMM, "GarageTypeTops", static_cast<int>(t));
        menu.GarageTypeTops.emplace_back(top.gameObject());
    }

    GameObject& preview = node(scene, "GaragePreview", &garage);
    for (const GarageCar& car : kCars) {
        Text& picture =
            label(scene, "CarImage_" + std::to_string(car.car), &preview, std::string(car.name));
        picture.gameObject().setActive(false);
        // The binding uses the car number minus 1 while the list grows in table order. The two
        // match as long as kCars runs from car 1 upwards without gaps. Car 1 is element 0 here,
        // whereas the slot arrays below start with car 2.
        content::bind(picture.gameObject(), kMM, "CarImages", carIndexOf(car.car));
        menu.CarImages.emplace_back(picture.gameObject());
    }

    GameObject& pages = carousel<swipeMenu>(scene, "GarageCarousel", garage);
    // Created before the slot loop, because the season car's buy button is placed under it there.
    GameObject& offer = node(scene, "SeasonOffer", &garage);
    label(scene, "SeasonOfferText", &offer,
          "Season car: " + std::string(kCars[kSeasonCar - 1].name));

    // Car 1 belongs to every player and has no garage slot, so it is built by hand: its select
    // button is not disabled, and it gets no buy button and no locked card.
    GameObject& first = node(scene, "CarEntry_1", &pages);
    selectButton(scene, first, menu, kCars[0]);
    Text& firstCard = label(scene, "Card_1", &first, std::string(kCars[0].name));
    figureBars(scene, firstCard, "Figures_1", kCars[0]);

    // The four slot arrays get their full size up front because the loop writes by row.slot
    // instead of appending. The order of the catalogue rows therefore does not matter, but each
    // slot must be below the catalogue size, as the element access is unchecked. Car 23 goes to
    // slot 21.
    menu.BuyButtons.resize(kCarCatalogue.size());
    menu.CarButtons.resize(kCarCatalogue.size());
    menu.CardCards.resize(kCarCatalogue.size());
    menu.GreyCardCards.resize(kCarCatalogue.size());
    for (const CatalogueCar& row : kCarCatalogue) {
        const GarageCar& car = kCars[static_cast<std::size_t>(carIndexOf(row.car))];
        const std::string number = std::to_string(row.car);
        const auto slot = static_cast<std::size_t>(row.slot);
        GameObject& page = node(scene, "CarEntry_" + number, &pages);
        if (row.car == kSeasonCar) {
            content::bind(page, kMM, "carSummerSeasson24");
            menu.carSummerSeasson24 = page;
        }

        Button& select = selectButton(scene, page, menu, car);
        select.interactable = false;
        content::bind(select.gameObject(), kMM, "CarButtons", row.slot);
        menu.CarButtons[slot] = select;

        GameObject& buyParent = row.car == kSeasonCar ? offer : page;
        // An empty buy operation marks a car that is not sold for a price: its button gets a fixed
        // caption and no click operation. It is still stored in BuyButtons, so the slot's element
        // is filled like the others.
        Button& buy = row.buy.empty() ? button(scene, "Buy_" + number, &buyParent, "Daily gift car")
                                      : button(scene, "Buy_" + number, &buyParent,
                                               "Buy " + std::to_string(row.price), menu, row.buy);
        buy.interactable = false;
        content::bind(buy.gameObject(), kMM, "BuyButtons", row.slot);
        menu.BuyButtons[slot] = buy;

        // The owned card and the locked card of a slot are a pair on the same page: the owned one
        // is hidden here and the locked one is left showing, which is the not-owned state.
        Text& card = label(scene, "Card_" + number, &page, std::string(car.name));
        card.gameObject().setActive(false);
        content::bind(card.gameObject(), kMM, "CardCards", row.slot);
        menu.CardCards[slot] = card.gameObject();

        Text& grey = label(scene, "GreyCard_" + number, &page, std::string(car.name) + " (locked)");
        content::bind(grey.gameObject(), kMM, "GreyCardCards", row.slot);
        menu.GreyCardCards[slot] = grey.gameObject();
        figureBars(scene, card, "Figures_" + number, car);
        figureBars(scene, grey, "GreyFigures_" + number, car);
    }
}

// A new-content marker, hidden until the menu start shows it.
GameObject& marker(Scene& scene, const std::string& name, GameObject& parent,
                   std::string_view field, int index = -1) {
    // This does the binding alone; the caller stores the returned object in the field that `field`
    // names. The default index of -1 is for a field that holds a single object, and array fields
    // pass their element.
    GameObject& dot = node(scene, name, &parent, false);
    content::bind(dot, kMM, field, index);
    return dot;
}

// Returns a reference into the manager, so the resize and the element writes in buildGameModes
// change the manager's own list. A new marker group needs a case here and in modeMarkerOf, or it
// would share the season's markers.
std::vector<Ref<GameObject>>& levelMarkersOf(MenuManager& menu, MarkerGroup group) {
    switch (group) {
        case MarkerGroup::RiroDedo:
            return menu.PD_MR;
        case MarkerGroup::ColorRamp:
            return menu.PD_CR;
        case MarkerGroup::StuntRoad:
            return menu.PD_SR;
        case MarkerGroup::Parkour:
            return menu.PD_PL;
        case MarkerGroup::FreeRoam:
            return menu.PD_FR;
        case MarkerGroup::Season:
            break;
    }
    return menu.PD_Season;
}

// The single marker on a tab's header, chosen by the same groups as levelMarkersOf. The field
// returned must be the one that the group's modeMarker text names, since buildGameModes binds by
// that text and stores through this reference.
Ref<GameObject>& modeMarkerOf(MenuManager& menu, MarkerGroup group) {
    switch (group) {
        case MarkerGroup::RiroDedo:
            return menu.PD_GM_MR;
        case MarkerGroup::ColorRamp:
            return menu.PD_GM_CR;
        case MarkerGroup::StuntRoad:
            return menu.PD_GM_SR;
        case MarkerGroup::Parkour:
            return menu.PD_GM_PL;
        case MarkerGroup::FreeRoam:
            return menu.PD_GM_FR;
        case MarkerGroup::Season:
            break;
    }
    return menu.PD_GM_Season;
}

// Free-roam map 1 in its not-owned state: its entry clears its marker, selects free roam on the
// map and starts the level scene.
void buildFreeRoamMap(Scene& scene, GameObject& list, MenuManager& menu) {
    GameObject& page = node(scene, "FreeRoamMap_1", &list);
    Button& play = button(scene, "PlayFreeRoam_1", &page, "Drive free roam", menu, "SetPD_FR_1");
    // The mode and map are set before loadScene, which is added last because it leaves the menu
    // for the level scene.
    play.addClick(menu, "SetGameMode", OpArg::of(FreeRoam));
    play.addClick(menu, "FreeRoamSt", OpArg::of(kFreeRoamMap));
    play.addClick(menu, "loadScene", OpArg::of(kLevelScene));
    play.interactable = false;
    content::bind(play.gameObject(), kMM, "FR_Buttons", 0);
    // Appending gives element 0, as bound above, as long as the list was empty. buildGameModes
    // reads FR_Buttons[0] right after this function to find the page.
    menu.FR_Buttons.emplace_back(play);

    Button& buy = button(scene, "BuyFreeRoam_1", &page, "Buy " + std::to_string(kFreeRoamMapPrice),
                         menu, kFreeRoamMapBuy);
    buy.interactable = false;
    content::bind(buy.gameObject(), kMM, "FR_BuyButtons", 0);
    menu.FR_BuyButtons.emplace_back(buy);

    Text& card = label(scene, "FreeRoamCard_1", &page, "Free roam map 1");
    card.gameObject().setActive(false);
    content::bind(card.gameObject(), kMM, "FR_Cards", 0);
    menu.FR_Cards.emplace_back(card.gameObject());

    Text& grey = label(scene, "FreeRoamGreyCard_1", &page, "Free roam map 1 (locked)");
    content::bind(grey.gameObject(), kMM, "FR_GreyCards", 0);
    menu.FR_GreyCards.emplace_back(grey.gameObject());
}

// The game-mode tabs with their mode markers, and under each its list of level entries. A level
// entry clears its marker, selects its game mode and level (not free roam) and starts the level
// scene.
void buildGameModes(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& modes = node(scene, "GameModes", &canvas);
    for (const ModeTab& tab : kModeTabs) {
        const std::string tag(tab.tag);
        const MarkerGroupInfo& group = groupInfo(tab.group);
        GameObject& header =
            label(scene, "ModeTab_" + tag, &modes, std::string(tab.title)).gameObject();
        modeMarkerOf(menu, tab.group) =
            marker(scene, "ModeMarker_" + tag, header, group.modeMarker);

        auto& levelMarkers = levelMarkersOf(menu, tab.group);
        // Sized before the entries are built, because markers are stored by their element number;
        // each element must be below group.size.
        levelMarkers.resize(static_cast<std::size_t>(group.size));
        if (tab.group == MarkerGroup::FreeRoam) {
            GameObject& list = node(scene, "FreeRoamMaps", &modes);
            buildFreeRoamMap(scene, list, menu);
            // The map page is not returned by buildFreeRoamMap, so it is reached as the parent of
            // the play button. Putting another object between the button and its page would move
            // the marker to that object.
            GameObject& page = *menu.FR_Buttons[0]->gameObject().parent();
            levelMarkers[0] = marker(scene, "NewMarker_FR_1", page, group.levelArray, 0);
            continue;
        }
        GameObject& list = carousel<swipeMenu1>(scene, "LevelList_" + tag, modes);
        for (const Marker& m : markers()) {
            if (m.group != tab.group) continue;
            // The level index is looked up by marker key and is unrelated to the entry's place in
            // this list: the first Riro Dedo entry opens level 50. The result -1 is meant for the
            // free-roam marker, whose group has left the loop above.
            const int level = levelIndexOf(m);
            Button& entry =
                button(scene, "Level_" + m.key, &list, levelCaption(m), menu, m.operation);
            // The mode comes from the tab, not from the marker group, so season entries pass
            // StuntRoad.
            entry.addClick(menu, "SetGameMode", OpArg::of(tab.gameMode));
            entry.addClick(menu, "loadLevel", OpArg::of(level));
            // Passes 0 where the free-roam entry passes its map number, so a map chosen by an
            // earlier click is replaced before the level starts.
            entry.addClick(menu, "FreeRoamSt", OpArg::of(0));
            entry.addClick(menu, "loadScene", OpArg::of(kLevelScene));
            levelMarkers[static_cast<std::size_t>(m.element)] = marker(
                scene, "NewMarker_" + m.key, entry.gameObject(), group.levelArray, m.element);
        }
    }
}

// Settings, links, quitting, the consent reset and the privacy button's slot. The privacy button
// starts hidden: the advertising service shows and wires it when the consent state asks for it.
void buildSettings(Scene& scene, GameObject& canvas, MenuManager& menu) {
    GameObject& settings = node(scene, "Settings", &canvas);
    for (const SettingButton& s : kSettings) {
        // A negative argument means the operation takes none. The argument also ends the object
        // name, which keeps two buttons of one operation apart: "SetCameraDistance1" and
        // "SetCameraDistance2", but plain "CarAngleLow".
        const OpArg arg = s.arg < 0 ? OpArg::none() : OpArg::of(s.arg);
        button(scene, std::string(s.operation) + (s.arg < 0 ? "" : std::to_string(s.arg)),
               &settings, std::string(s.caption), menu, s.operation, arg);
    }
    for (const Link& link : kLinks) {
        button(scene, "Link_" + std::string(link.caption), &settings, std::string(link.caption),
               menu, "urlManager", OpArg::of(std::string(link.url)));
    }
    button(scene, "ResetConsent", &settings, "Reset ad consent", menu, "EliminarGDPRPref");
    button(scene, "Quit", &settings, "Quit", menu, "exitGameButton");

    Button& privacy = button(scene, "PrivacyButton", &settings, "Privacy options");
    // Both the button and its object are switched off, so showing it takes two steps: activating
    // the object and making the button interactable.
    privacy.interactable = false;
    privacy.gameObject().setActive(false);
    content::bind(privacy.gameObject(), kMM, "_privacyButton");
    menu._privacyButton = privacy;
}

}  // namespace

void buildMenuScene(Scene& scene) {
    GameObject& controller = node(scene, "MenuController");
    MenuManager& menu = controller.addComponent<MenuManager>();

    // The canvas is the parent of the sections built below, so it has to exist before them.
    GameObject& canvas = content::bind(node(scene, "MenuCanvas"), kMM, "mainCanvas");
    menu.mainCanvas = canvas;
    buildBalances(scene, canvas, menu);
    buildGarage(scene, canvas, menu);
    buildGameModes(scene, canvas, menu);
    buildSettings(scene, canvas, menu);
    buildRewardsContent(scene, canvas);
    buildAdsSettings(scene, canvas);
    buildRatePrompt(scene, canvas);

    menu.offContainer = content::bind(node(scene, "OffContainer"), kMM, "offContainer");

    // Created without a parent and inactive. Being outside the canvas, it does not depend on the
    // canvas being active when it is shown.
    GameObject& loading =
        content::bind(node(scene, "LoadingScreen", nullptr, false), kMM, "loadingScreen");
    label(scene, "LoadingText", &loading, "Loading...");
    menu.loadingScreen = loading;
}

}  // namespace sd
