/*
 * Plays a TerminalScreen with key events and reads the result back by searching the text grid.
 * Play owns the engine, the screen and the grid, and its frames() runs a tick between the screen's
 * two frame hooks and then draws, so a check sees the last drawn frame. The TerminalScreen tests
 * build small scenes around Panel, whose operations the buttons call by name. The TerminalGame
 * tests run the shipped scenes on an in-memory profile, which they fill before starting a scene or
 * while it runs, and read back afterwards.
 */
#include "terminal/screen.hpp"

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "game/content.hpp"
#include "game/scenes.hpp"
#include "menu/swipe_menu.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/preference_store.hpp"
#include "platform/ui.hpp"
#include "platform/vehicle.hpp"
#include "profile/keys.hpp"
#include "terminal/grid.hpp"

namespace sd::term {
namespace {

// Frame counts in the tests are times at this step: 60 frames are 1 s, 90 are 1.5 s.
constexpr double kFrame = 1.0 / 60.0;

// The operations the fixture's buttons call.
class Panel final : public Component {
    SD_COMPONENT(Panel)
  public:
    // Raised by Count alone, so opening or closing the popup leaves it unchanged and tells the two
    // kinds of press apart.
    int presses = 0;
    // Set by buildMenu; the other scenes leave it empty and must therefore bind their buttons to
    // Count, not to Open or Close.
    Ref<GameObject> popup;
    void Count() { ++presses; }
    void Open() { popup->setActive(true); }
    void Close() { popup->setActive(false); }
};

// The strings are what the scenes pass to button(), so an operation missing here cannot be bound
// by name. The table is a function-local static: built on the first call, with the returned
// reference staying valid.
const ClassInfo& Panel::classInfo() {
    static const ClassInfo info{
        "Panel",
        {Operation::of("Count", &Panel::Count), Operation::of("Open", &Panel::Open),
         Operation::of("Close", &Panel::Close)}};
    return info;
}

// An engine running one scene, its screen and an 80x24 terminal.
struct Play {
    explicit Play(std::function<void(Scene&)> build, Services services = {},
                  ScreenOptions options = {})
        : engine(services), screen(options), grid(kMinWidth, kMinHeight) {
        // Without a builder the engine is left with no scene and not started; Game relies on this
        // to register the shipped scenes itself.
        if (build) {
            engine.registerScene(0, std::move(build));
            engine.startGame(0);
        }
    }
    void draw() { screen.draw(engine, grid); }
    // A key, then the frame it falls in, as a player types: one key a frame.
    void key(KeyEvent e) {
        // The screen gets the key before the frame runs, so what the key did to the scene is
        // ticked and drawn by the time this returns.
        screen.key(engine, e);
        frames(1);
    }
    void key(Key k, int times = 1) {
        for (int i = 0; i < times; ++i) key(KeyEvent::of(k));
    }
    void frames(int n) {
        // The hooks must enclose the tick: waiting keys and the pointer held for a swipe move on
        // as frames pass, and a bare engine.tick() would leave the screen out of step. Drawing
        // comes last so that the grid shows the state after the tick.
        for (int i = 0; i < n; ++i) {
            screen.beforeFrame(engine);
            engine.tick(kFrame);
            screen.afterFrame(engine);
            draw();
        }
    }
    // Runs frames until `text` shows, at most `limit`; false when it never did.
    bool until(std::string_view text, int limit = 600) {
        // Looks before it runs a frame, so text already on the grid costs no frame; the check
        // after the loop covers the result of the last one.
        for (int i = 0; i < limit; ++i) {
            if (shows(text)) return true;
            frames(1);
        }
        return shows(text);
    }
    // Searches the grid as last drawn; a change to the scene or the profile is not visible here
    // until another draw.
    [[nodiscard]] bool shows(std::string_view text) const {
        int c = 0, r = 0;
        return grid.find(text, c, r);
    }
    // Gives the cell `offset` columns from the start of the text. A missing text fails the test
    // without stopping it, so the position is clamped to 0 to keep the grid access in range when
    // it is still -1.
    [[nodiscard]] const Cell& at(std::string_view text, int offset = 0) const {
        int c = -1, r = -1;
        EXPECT_TRUE(grid.find(text, c, r)) << text << " in\n" << grid.dump();
        return grid.at(std::max(0, c + offset), std::max(0, r));
    }

    // The screen is built after the engine and destroyed before it, following the order of these
    // members.
    Engine engine;
    TerminalScreen screen;
    Grid grid;
};

// A small menu: a title in markup, balances, three buttons (one that cannot be pressed, one
// with a new-content marker), a popup and a line of text.
void buildMenu(Scene& scene) {
    using namespace content;
    GameObject& root = node(scene, "Root");
    Panel& panel = root.addComponent<Panel>();
    label(scene, "Title", &root, "<b>GARAGE</b> <color=#FF0000>hot</color>");
    GameObject& bar = node(scene, "Bar", &root);
    // The labels hold bare numbers; the words "Money" and "Keys" on screen come from the fields
    // these objects are bound to, not from their text.
    bind(label(scene, "Money", &bar, "120").gameObject(), "Menu", "moneyText");
    bind(label(scene, "Keys", &bar, "3").gameObject(), "Menu", "keyText");

    GameObject& row = node(scene, "Row", &root);
    button(scene, "First", &row, "First", panel, "Count");
    button(scene, "Locked", &row, "Locked", panel, "Count").interactable = false;
    Button& open = button(scene, "OpenPopup", &row, "Open", panel, "Open");
    // The marker is a child of the Open button, which is how the screen knows to print NEW behind
    // that button and not behind its neighbours.
    bind(node(scene, "Dot", &open.gameObject()), "Menu", "PD_MR", 0);

    // Created inactive, so the popup's text and its Close button stay off the screen and out of
    // the focus order until Open activates it.
    GameObject& popup = node(scene, "Popup", &root, false);
    panel.popup = popup;
    label(scene, "PopupText", &popup, "You won a key!");
    button(scene, "Close", &popup, "Close", panel, "Close");
    label(scene, "Footer", &root, "Press the buttons");
}

TEST(TerminalScreen, DrawsLabelsButtonsBalancesAndMarkersAsTheSceneShowsThem) {
    Play p(buildMenu);
    p.draw();
    EXPECT_TRUE(p.shows("GARAGE hot")) << p.grid.dump();
    EXPECT_FALSE(p.shows("<b>") || p.shows("<color")) << "markup is never printed";
    EXPECT_TRUE(p.at("GARAGE").style.attrs & kBold);
    EXPECT_EQ(p.at("hot").style.fg, paletteColor(1, 0, 0));
    EXPECT_TRUE(p.shows("Money 120  Keys 3"));
    // Focus replaces the two inner blanks with > and <, so a button keeps its width and the row
    // does not shift as the focus moves.
    EXPECT_TRUE(p.shows("[>First<]  [ Locked ]  [ Open ] NEW"));
    EXPECT_TRUE(p.at("[>First<]").style.attrs & kReverse);
    EXPECT_TRUE(p.at("Locked").style.attrs & kDim) << "a button that cannot be pressed is dimmed";
    EXPECT_FALSE(p.shows("You won")) << "an inactive panel is not drawn";
    EXPECT_TRUE(p.shows("Press the buttons"));
    EXPECT_EQ(p.screen.helpLine(), "Arrows/Tab move  Enter/Space press  F fps  Q quit");
    // The help line stands in the bottom row, one column in.
    EXPECT_EQ(p.grid.row(kMinHeight - 1), " Arrows/Tab move  Enter/Space press  F fps  Q quit");
    EXPECT_FALSE(p.screen.levelView());
}

TEST(TerminalScreen, KeysMoveTheFocusAndPressOnlyWhatCanBePressed) {
    Play p(buildMenu);
    p.draw();
    Panel& panel = *p.engine.findObjectOfType<Panel>();
    p.key(Key::Enter);
    EXPECT_EQ(panel.presses, 1);

    // The focus may rest on a button that cannot be pressed; that is what lets Enter explain the
    // refusal in the status line.
    p.key(Key::Tab);
    EXPECT_TRUE(p.shows("[>Locked<]"));
    p.key(Key::Enter);
    EXPECT_EQ(panel.presses, 1) << "not interactable: not pressed";
    EXPECT_EQ(p.screen.status(), "\"Locked\" cannot be pressed now");

    p.key(Key::Right);
    EXPECT_TRUE(p.shows("[>Open<] NEW"));
    p.key(Key::Tab);
    EXPECT_TRUE(p.shows("[>First<]")) << "Tab wraps around";
    // The order is First, Locked, Open, so stepping back from First wraps to Open, and two Lefts
    // from there reach First again.
    p.key(Key::BackTab);
    EXPECT_TRUE(p.shows("[>Open<]"));
    p.key(Key::Left, 2);
    EXPECT_TRUE(p.shows("[>First<]"));

    // All visible buttons share one row, so Up and Down have nowhere to go and must not wrap as
    // Tab does.
    p.key(Key::Down);
    EXPECT_TRUE(p.shows("[>First<]")) << "Down from the last row stays";
    p.key(Key::Up);
    EXPECT_TRUE(p.shows("[>First<]"));
}

TEST(TerminalScreen, OneKeyAFramePressesAndQuittingAsksFirst) {
    Play p(buildMenu);
    p.draw();
    Panel& panel = *p.engine.findObjectOfType<Panel>();
    // Typed faster than a frame: Enter, Tab, Tab, Enter. The first press acts at once, the rest
    // wait, in order, for the frames after it.
    for (const Key k : {Key::Enter, Key::Tab, Key::Tab, Key::Enter}) {
        // Calls the screen directly instead of Play::key, which would run a frame after each key
        // and hide the queueing.
        EXPECT_TRUE(p.screen.key(p.engine, KeyEvent::of(k)));
    }
    EXPECT_EQ(panel.presses, 1);
    // One frame works through the waiting keys up to and including the next press: both Tabs move
    // the focus from First to Open, then Enter opens the popup. Had the Tabs been lost, Enter
    // would have raised presses to 2.
    p.frames(1);
    EXPECT_TRUE(p.shows("You won a key!")) << "Tab, Tab, Enter on Open, after the first frame";
    EXPECT_EQ(panel.presses, 1);
    p.frames(1);

    // Q asks; N keeps playing, Y quits. Esc in the question keeps playing too.
    EXPECT_TRUE(p.screen.key(p.engine, KeyEvent::character(U'q')));
    p.draw();
    EXPECT_TRUE(p.shows("Quit Stunt Drive?"));
    EXPECT_TRUE(p.shows("Your progress is saved."));
    EXPECT_EQ(p.screen.helpLine(), "Y/Enter quit  N/Esc keep playing");
    // While the question is up it takes the keys itself, so neither N nor Escape reaches the popup
    // behind it, which stays open.
    EXPECT_TRUE(p.screen.key(p.engine, KeyEvent::character(U'n')));
    p.draw();
    EXPECT_FALSE(p.shows("Quit Stunt Drive?"));
    EXPECT_TRUE(p.shows("You won a key!")) << "the panel is still open";
    EXPECT_TRUE(p.screen.key(p.engine, KeyEvent::character(U'Q')));
    EXPECT_TRUE(p.screen.key(p.engine, KeyEvent::of(Key::Escape)));
    EXPECT_FALSE(p.screen.askingToQuit());
    EXPECT_TRUE(p.screen.key(p.engine, KeyEvent::character(U'q')));
    // The result of key() is true while the game goes on and turns false once quitting is
    // confirmed; the caller's loop can end on it.
    EXPECT_FALSE(p.screen.key(p.engine, KeyEvent::character(U'y')));
    EXPECT_TRUE(p.screen.quitting());
}

TEST(TerminalScreen, APanelOpensAsABoxOverTheScreenWithItsOwnFocusAndGivesTheFocusBack) {
    Play p(buildMenu);
    p.draw();
    // Two Tabs go from First past Locked to Open, the button the focus must return to at the end.
    p.key(Key::Tab, 2);
    p.key(Key::Enter);
    ASSERT_TRUE(p.shows("You won a key!"));
    EXPECT_TRUE(p.shows("| You won a key!")) << "framed\n" << p.grid.dump();
    EXPECT_TRUE(p.shows("[>Close<]")) << "the panel takes the focus";
    EXPECT_TRUE(p.at("GARAGE").style.attrs & kDim) << "the screen behind is dimmed";
    for (const Key k : {Key::Up, Key::Down, Key::Tab, Key::Left}) {
        p.key(k);
        EXPECT_TRUE(p.shows("[>Close<]")) << "the screen behind takes no focus";
    }
    EXPECT_NE(p.screen.helpLine().find("Esc close"), std::string::npos);
    p.key(Key::Escape);
    EXPECT_FALSE(p.shows("You won a key!")) << "Esc presses the panel's close button";
    EXPECT_TRUE(p.shows("[>Open<]")) << "the focus is back on the button that opened the panel";
    EXPECT_FALSE(p.at("GARAGE").style.attrs & kDim);
    // With no panel left, Escape presses nothing and does not quit either; the status line points
    // to Q instead.
    p.key(Key::Escape);
    EXPECT_EQ(p.screen.status(), "Nothing to close here; Q quits the game");
}

// A snapping list of three pages, each a button, with its scrollbar.
void buildCarousel(Scene& scene) {
    using namespace content;
    GameObject& root = node(scene, "Root");
    Panel& panel = root.addComponent<Panel>();
    GameObject& list = node(scene, "List", &root);
    swipeMenu& snap = list.addComponent<swipeMenu>();
    GameObject& bar = node(scene, "ListBar", &root);
    bar.addComponent<Scrollbar>();
    // The list's position is read from this scrollbar's value. Three pages sit at 0, 0.5 and 1,
    // the values the carousel test waits for.
    snap.scrollbar = bar;
    for (int i = 1; i <= 3; ++i) {
        button(scene, "Page" + std::to_string(i), &list, "Page " + std::to_string(i), panel,
               "Count");
    }
}

TEST(TerminalScreen, LeftAndRightTurnTheCarouselsPagesWhichGlideIntoPlace) {
    Play p(buildCarousel);
    p.frames(1);
    Scrollbar& bar = *p.engine.findObjectOfType<Scrollbar>();
    EXPECT_TRUE(p.shows("< 1/3 >"));
    EXPECT_TRUE(p.shows("[>Page 1<]"));
    EXPECT_FALSE(p.shows("Page 2")) << "only the list's current page is drawn";
    EXPECT_NE(p.screen.helpLine().find("Left/Right page"), std::string::npos);

    // Sent without a frame, so the checks see what the key does by itself: page number and focus
    // change at once, while the list is still on its way.
    p.screen.key(p.engine, KeyEvent::of(Key::Right));
    p.draw();
    EXPECT_TRUE(p.shows("< 2/3 >"));
    EXPECT_TRUE(p.shows("[>Page 2<]"));
    EXPECT_TRUE(p.engine.input.pointerHeld) << "the swipe holds the pointer for one frame";
    // The halfway point between page 1 at 0 and page 2 at 0.5 is 0.25. The swipe must end beyond
    // it so that the list, once released, settles on page 2 instead of sliding back.
    const float swiped = bar.value;
    EXPECT_GT(swiped, 0.25f);
    EXPECT_LT(swiped, 0.5f);
    p.frames(1);
    EXPECT_FALSE(p.engine.input.pointerHeld);
    // The frame before released the pointer; from this one on the list moves by itself.
    p.frames(1);
    EXPECT_GT(bar.value, swiped) << "released, the list glides toward its page";
    p.frames(90);
    EXPECT_NEAR(bar.value, 0.5f, 0.005f);

    p.key(Key::Right);
    p.frames(90);
    EXPECT_NEAR(bar.value, 1.0f, 0.005f);
    // Paging does not wrap: at the last page the key leaves the list in place and says why.
    p.key(Key::Right);
    EXPECT_EQ(p.screen.status(), "This is the last page");
    // The second Left comes one frame after the first, while the list is still gliding, and must
    // still count as a page of its own.
    p.key(Key::Left, 2);
    p.frames(90);
    EXPECT_TRUE(p.shows("[>Page 1<]"));
    EXPECT_NEAR(bar.value, 0.0f, 0.005f);
}

TEST(TerminalScreen, FitsEveryTerminalFrom80x24AndScrollsWhatDoesNotFit) {
    Play p([](Scene& scene) {
        GameObject& root = content::node(scene, "Root");
        Panel& panel = root.addComponent<Panel>();
        // Each button has a parent node of its own and so a row of its own; 40 rows cannot fit
        // into 24.
        for (int i = 0; i < 40; ++i) {
            GameObject& line = content::node(scene, "Line", &root);
            content::button(scene, "B", &line, "Button " + std::to_string(i), panel, "Count");
        }
    });
    p.draw();
    EXPECT_TRUE(p.shows("v more"));
    EXPECT_NE(p.screen.helpLine().find("PgUp/PgDn scroll"), std::string::npos);
    p.key(Key::Tab, 30);
    EXPECT_TRUE(p.shows("[>Button 30<]")) << "the focus is kept on screen";
    EXPECT_TRUE(p.shows("^ more"));
    // Paging up carries the focus along; otherwise the view would be drawn back down to Button 30.
    p.key(Key::PageUp, 3);
    EXPECT_TRUE(p.shows("[>Button 0<]"));

    // Larger terminals draw the same at their size; a smaller one gets a message instead.
    p.grid.resize(120, 40);
    p.draw();
    EXPECT_TRUE(p.shows("[>Button 0<]"));
    EXPECT_NE(p.grid.row(39).find("Q quit"), std::string::npos);
    // One column too few is enough for the message, and below one row too few. The focus is kept
    // meanwhile: back at 80x24, Button 0 still has it.
    p.grid.resize(79, 24);
    p.draw();
    EXPECT_EQ(p.grid.row(0), "The terminal is 79x24; the game needs at least 80x24.");
    p.grid.resize(80, 23);
    p.draw();
    EXPECT_TRUE(p.shows("needs at least 80x24"));
    p.grid.resize(80, 24);
    p.draw();
    EXPECT_TRUE(p.shows("[>Button 0<]"));
}

TEST(TerminalScreen, DrawsTheInterfacePassOverTheScene) {
    Play p([](Scene& scene) {
        content::label(scene, "Under", nullptr, "underneath");
        addFpsOverlay(scene, true);
    });
    // With the fixed step of 1/60 s the overlay's reading is a steady 60, so the text can be
    // matched exactly.
    p.frames(3);
    int col = -1, row = -1;
    ASSERT_TRUE(p.grid.find("FPS: 60", col, row)) << p.grid.dump();
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(p.grid.at(col, row).style.bg, paletteColor(0.5f, 0.5f, 0.5f)) << "the grey box";
    EXPECT_EQ(p.grid.at(col, row).style.fg, paletteColor(0, 0, 0)) << "black text";

    // F shows and hides the overlay.
    p.key(KeyEvent::character(U'f'));
    p.frames(1);
    EXPECT_FALSE(p.shows("FPS:"));
    p.key(KeyEvent::character(U'F'));
    p.frames(1);
    EXPECT_TRUE(p.shows("FPS:"));
}

TEST(TerminalScreen, ARewardedAdPaysAfterItsLengthAndClosingEarlierForfeitsIt) {
    SimulatedAdService ads;
    Services services;
    services.ads = &ads;
    // The same service goes to the engine and to the screen, which has to draw the ad and close
    // it; 2.0 is the ad's length in seconds.
    Play p(buildMenu, services, ScreenOptions{&ads, 2.0});
    int rewards = 0;
    // Loads an ad, shows it and leaves it on screen with one frame run. A failed ASSERT in here
    // ends this lambda, not the test around it.
    const auto show = [&] {
        std::shared_ptr<FullScreenAd> loaded;
        ads.load(AdKind::Rewarded, "unit", {},
                 [&](std::shared_ptr<FullScreenAd> ad, auto) { loaded = std::move(ad); });
        p.frames(1);
        ASSERT_TRUE(loaded);
        loaded->show([&](const AdReward&) { ++rewards; });
        p.frames(1);
    };

    show();
    EXPECT_TRUE(p.shows("ADVERTISEMENT"));
    EXPECT_TRUE(p.shows("Rewarded ad"));
    EXPECT_TRUE(p.shows("Reward in 2 s"));
    EXPECT_EQ(p.screen.helpLine(), "X close the ad  Q quit");
    p.key(Key::Tab);
    EXPECT_TRUE(ads.onScreen()) << "only the close keys end the ad";
    // With the frame in show() and the one for Tab, 62 frames have passed, about 1.03 s: past the
    // first second and short of the 2 s that earn the reward.
    p.frames(60);
    EXPECT_TRUE(p.shows("1 s on screen"));
    p.key(KeyEvent::character(U'x'));
    // More than 3 s pass after the close, so a reward that was merely late would be caught too.
    p.frames(200);
    EXPECT_FALSE(ads.onScreen());
    EXPECT_FALSE(p.shows("ADVERTISEMENT"));
    EXPECT_EQ(rewards, 0) << "closed before its length: no reward";

    show();
    // 121 frames and the one in show() make 122, about 2.03 s, just over the ad's length.
    p.frames(121);
    EXPECT_TRUE(p.shows("Reward earned"));
    p.key(Key::Escape);
    p.frames(2);
    // Exactly one in total: the first ad paid nothing and the second paid once, although it was
    // closed by hand.
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(ads.onScreen());
}

// The profile outlives the game that plays on it: a base built before Play and gone after it.
struct OwnStore {
    MemoryStore store;
};

// The shipped game on an in-memory profile.
struct Game : OwnStore, Play {
    // The store is a base listed before Play, so it already exists when its address is handed to
    // the engine.
    Game() : Play(nullptr, Services{&store}) { registerGameScenes(engine); }
    // Draws without running a frame, so a test can look for text or move the focus straight away.
    void start(int scene) {
        engine.startGame(scene);
        draw();
    }
    // Drives with the key held, as a terminal's auto-repeat reports it, for `frames` frames.
    void hold(Key k, int frameCount, Key also = Key::None) {
        for (int i = 0; i < frameCount; ++i) {
            // A key every third frame is 20 a second. The second key goes in with the first,
            // before the same frame, so gas and steering act together.
            if (i % 3 == 0) {
                screen.key(engine, KeyEvent::of(k));
                if (also != Key::None) screen.key(engine, KeyEvent::of(also));
            }
            frames(1);
        }
    }
    // Tabs until `focused` is the focused button, at most `limit` times.
    bool focus(std::string_view focused, int limit = 200) {
        // Each key() also draws, so the condition looks at the new focus every time round. The
        // search costs no key when the button already has the focus.
        for (int i = 0; i < limit && !shows(focused); ++i) key(Key::Tab);
        return shows(focused);
    }
};

TEST(TerminalGame, FromThePrivacyPanelToAWonLevelAndBackToTheMenuWithTheMoneyPaid) {
    Game g;
    g.start(kBootScene);
    ASSERT_TRUE(g.until("[ Accept ]"));
    ASSERT_TRUE(g.focus("[>Accept<]"));
    g.key(Key::Enter);
    // The menu is reached through a scene change that takes some frames, hence a wait instead of a
    // single check.
    ASSERT_TRUE(g.until("Money 0  Keys 0", 400)) << g.grid.dump();
    EXPECT_EQ(g.engine.activeSceneIndex(), kMenuScene);

    ASSERT_TRUE(g.focus("[>Riro Dedo 1<]"));
    g.key(Key::Enter);
    ASSERT_TRUE(g.until("Riro Dedo 1  |", 300)) << g.grid.dump();
    EXPECT_TRUE(g.screen.levelView());
    EXPECT_TRUE(g.screen.driving(g.engine));
    EXPECT_EQ(g.screen.helpLine(),
              "Up gas Down reverse Left/Right turn Space brake P/Esc pause Tab buttons Q quit")
        << "one space between entries where two do not fit";

    // 40 s of gas, whether or not the finish comes sooner; the keys sent after it must not disturb
    // the result panel.
    g.hold(Key::Up, 40 * 60);
    ASSERT_TRUE(g.shows("Level complete!")) << g.grid.dump();
    EXPECT_TRUE(g.shows("+100"));
    EXPECT_TRUE(g.shows("Money 100"));
    EXPECT_TRUE(g.shows("STOPPED"));
    EXPECT_FALSE(g.screen.driving(g.engine));

    ASSERT_TRUE(g.focus("[>Menu<]"));
    g.key(Key::Enter);
    ASSERT_TRUE(g.until("Money 100  Keys 0", 300)) << g.grid.dump();
    EXPECT_EQ(g.engine.activeSceneIndex(), kMenuScene);
    // Read from the profile, not from the screen: the starting 0 plus the level's 100 must have
    // been written there.
    EXPECT_EQ(g.store.getInt(keys::MoneyAmount), 100);
}

TEST(TerminalGame, TheDailyGiftIsClaimedInItsPanelAndClosingItFocusesTheGiftButtonAgain) {
    Game g;
    g.start(kMenuScene);
    ASSERT_TRUE(g.focus("[>Daily gift<]"));
    g.key(Key::Enter);
    ASSERT_TRUE(g.shows("| DAILY GIFTS")) << g.grid.dump();
    EXPECT_TRUE(g.shows("[>Claim<]")) << "the panel's first button that can be pressed";
    g.key(Key::Enter);
    g.frames(1);
    ASSERT_TRUE(g.shows("| REWARD")) << "the reward popup stands over the calendar\n"
                                     << g.grid.dump();
    // Of two open panels just the upper one is drawn; the calendar comes back when the popup
    // closes.
    EXPECT_FALSE(g.shows("DAILY GIFTS"));
    ASSERT_TRUE(g.focus("[>No, thanks<]"));
    g.key(Key::Enter);
    EXPECT_TRUE(g.shows("| DAILY GIFTS"));
    EXPECT_TRUE(g.shows("[>Claimed<]")) << "back where the popup was opened from";
    ASSERT_TRUE(g.focus("[>Close<]"));
    g.key(Key::Enter);
    EXPECT_FALSE(g.shows("DAILY GIFTS"));
    EXPECT_TRUE(g.shows("[>Daily gift<]")) << g.grid.dump();
    // Turning down the popup's offer does not take back the gift itself.
    EXPECT_EQ(g.store.getInt(keys::MoneyAmount), 50);
}

TEST(TerminalGame, AChestsRewardClosesBackOntoTheChestButton) {
    Game g;
    // Exactly the price of one chest, so the button can be pressed once.
    g.store.setInt(keys::KeyAmount, 1);
    g.start(kMenuScene);
    ASSERT_TRUE(g.focus("[>Open a chest (1 key)<]"));
    g.key(Key::Enter);
    ASSERT_TRUE(g.until("| REWARD", 600)) << g.grid.dump();
    // The reward panel may offer either button, depending on what the chest gave. The second
    // search starts only after the first has tabbed through its limit in vain.
    ASSERT_TRUE(g.focus("[>No, thanks<]") || g.focus("[>Accept<]"));
    g.key(Key::Enter);
    EXPECT_FALSE(g.shows("REWARD"));
    EXPECT_TRUE(g.shows("[>Open a chest (1 key)<]"))
        << "through the chest's opening and its reward, back where the player was\n"
        << g.grid.dump();
}

TEST(TerminalGame, ABoughtCarShowsAsOwnedOnTheSameScreenWithTheFocusOnItsSelectButton) {
    Game g;
    g.store.setInt(keys::MoneyAmount, 300);
    g.start(kMenuScene);
    EXPECT_TRUE(g.shows("Selected car: Rookie")) << g.grid.dump();
    EXPECT_TRUE(g.shows("< 1/27 >  Urban"));
    ASSERT_TRUE(g.focus("[>Drive Rookie<]"));
    // Right turns the page although the focus is on a button, since that button is on the
    // carousel's current page.
    g.key(Key::Right);
    g.frames(90);
    ASSERT_TRUE(g.shows("< 2/27 >  Urban")) << "the page names its own car's type\n"
                                            << g.grid.dump();
    EXPECT_TRUE(g.shows("Hatchback (locked)"));

    // What cannot be pressed yet says why, as far as the screen shows it.
    g.store.setInt(keys::MoneyAmount, 120);
    g.frames(1);
    ASSERT_TRUE(g.focus("[>Buy 300<]"));
    // Offset 2 skips "[>" so that the caption itself is examined.
    EXPECT_TRUE(g.at("[>Buy 300<]", 2).style.attrs & kDim) << "drawn dimmed";
    g.key(Key::Enter);
    EXPECT_EQ(g.screen.status(), "Needs 300 money; you have 120");
    ASSERT_TRUE(g.focus("[>Drive Hatchback<]"));
    g.key(Key::Enter);
    // The refusal names the way out, including the price from the Buy button on the same page.
    EXPECT_EQ(g.screen.status(), "Not yours yet: buy it first (Buy 300)");
    ASSERT_TRUE(g.focus("[>Open a chest (1 key)<]"));
    g.key(Key::Enter);
    EXPECT_EQ(g.screen.status(), "Needs 1 key; you have 0 keys");

    // Just the price, which must be enough: the purchase leaves 0.
    g.store.setInt(keys::MoneyAmount, 300);
    g.frames(1);
    ASSERT_TRUE(g.focus("[>Buy 300<]"));
    g.key(Key::Enter);
    EXPECT_EQ(g.store.getInt(keys::MoneyAmount), 0);
    // The same page changes from locked to owned without the scene being started again.
    EXPECT_TRUE(g.shows("Hatchback (owned)")) << g.grid.dump();
    EXPECT_FALSE(g.shows("Hatchback (locked)"));
    EXPECT_TRUE(g.shows("[>Drive Hatchback<]"))
        << "the focus stays on the page, on what was bought";

    // Another page's car: its type, not the selected car's.
    g.key(Key::Right);
    g.frames(90);
    EXPECT_TRUE(g.shows("< 3/27 >  Classic")) << g.grid.dump();
}

TEST(TerminalGame, TheMenuSaysWhatIsChosenWhatIsNewAndWhyAMissionCannotBeClaimedYet) {
    Game g;
    // Written before the start, so the menu finds the new-content marks when it is built.
    g.store.setInt("PolkaDot_MR_1", 1);
    g.store.setInt("PolkaDot_MR_Counter", 1);
    g.start(kMenuScene);
    g.frames(5);
    EXPECT_TRUE(g.shows("Riro Dedo 8 NEW")) << "the mode marker counts its new levels\n"
                                            << g.grid.dump();
    ASSERT_TRUE(g.focus("[>Car angle: high<]"));
    EXPECT_FALSE(g.shows("(current)")) << "nothing chosen yet";
    g.key(Key::Enter);
    EXPECT_TRUE(g.shows("[>Car angle: high (current)<]")) << g.grid.dump();
    ASSERT_TRUE(g.focus("[>Car angle: low<]"));
    g.key(Key::Enter);
    EXPECT_TRUE(g.shows("[>Car angle: low (current)<]"));
    // The mark has moved: the earlier choice loses "(current)" when the other one is taken.
    EXPECT_TRUE(g.shows("[ Car angle: high ]"));

    ASSERT_TRUE(g.focus("[>Missions<]"));
    g.key(Key::Enter);
    ASSERT_TRUE(g.focus("[>Go!<]"));
    g.key(Key::Enter);
    // Matches the beginning alone, so the test does not hang on which prize the mission asks for.
    EXPECT_TRUE(g.screen.status().starts_with("Not done yet: Win a ")) << g.screen.status();

    // Ads that fail to load concern nothing the player did: the log keeps them.
    g.engine.log().error("interstitial ad failed to load an ad with error : No fill");
    g.frames(1);
    EXPECT_FALSE(g.shows("No fill"));
}

TEST(TerminalGame, TheRoadKeepsBothEdgesInSightAt80x24WhereverTheCarIsOnIt) {
    Game g;
    g.store.setInt(keys::levelActual, 16);  // Stunt Road 1
    g.start(kLevelScene);
    const TrackView& view = g.screen.track();
    // Looks along the car's own row for an edge on each side of its column. The view is asked anew
    // at each call, so the answer belongs to the last drawn frame.
    const auto edgesBothSides = [&] {
        bool left = false, right = false;
        const int y = view.carRow();
        for (int x = 0; x < kMinWidth; ++x) {
            const bool edge = view.cell(x, y) == TrackCell::Edge;
            left = left || (edge && x < view.carColumn());
            right = right || (edge && x > view.carColumn());
        }
        return left && right;
    };
    g.frames(2);
    EXPECT_TRUE(edgesBothSides()) << g.grid.dump();
    g.hold(Key::Up, 60);
    // Adds 20 frames, a third of a second, of left turn to move the car off the middle without
    // driving it over the edge.
    g.hold(Key::Up, 20, Key::Left);
    // Leaving the track stops the level by setting the time scale to 0; the edge check means
    // nothing once that has happened.
    ASSERT_GT(g.engine.time.timeScale, 0.0f) << "still on the road";
    EXPECT_TRUE(edgesBothSides()) << "towards the left edge, the right one still shows\n"
                                  << g.grid.dump();
}

TEST(TerminalGame, DrivingOutOfTheFreeRoamRunsBoundsSaysSoOnItsResultWithTimeLeft) {
    Game g;
    // The run must be both bought and chosen in the profile before the level scene starts.
    g.store.setInt(keys::IsFR_1Sold, 1);
    g.store.setInt(keys::FreeRoam, 1);
    g.start(kLevelScene);
    g.hold(Key::Up, 120);  // through the countdown start
    // Matches 01:20 to 01:29, so the check does not depend on the exact moment the car crossed the
    // start.
    ASSERT_TRUE(g.shows("01:2")) << g.grid.dump();
    CarDriver* driver = g.engine.findObjectOfType<CarDriver>();
    ASSERT_NE(driver, nullptr);
    Vehicle* vehicle = driver->gameObject().getComponent<Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    const Transform& car = driver->gameObject().transform();
    // Supplies x and z for the new place; the height is replaced by -12, far below the road.
    const glm::vec3 at = car.position();
    // Past the road's far end and down: into the run's out-of-bounds volume below the map.
    vehicle->place({at.x, -12.0f, at.z}, car.rotation());
    g.frames(2);
    EXPECT_TRUE(g.shows("Time's up!")) << g.grid.dump();
    EXPECT_TRUE(g.shows("| You drove off the road: the run is over"));
    // A free roam run that leaves its bounds ends with a result, whereas a level is reloaded with
    // the other message.
    EXPECT_FALSE(g.shows("You fell off the track"));
}

TEST(TerminalGame, AWideTerminalShowsTheMenuInColumnsThatFitWithoutScrolling) {
    Game g;
    // Resized before the start, so the first layout is already made for the wide terminal.
    g.grid.resize(200, 60);
    g.start(kMenuScene);
    int moneyCol = 0, moneyRow = 0, settingsCol = 0, settingsRow = 0;
    ASSERT_TRUE(g.grid.find("Money 0", moneyCol, moneyRow)) << g.grid.dump();
    ASSERT_TRUE(g.grid.find("[ View distance: near ]", settingsCol, settingsRow));
    EXPECT_EQ(moneyRow, 1);
    EXPECT_GT(settingsCol, 90) << "the settings stand in a column of their own\n" << g.grid.dump();
    EXPECT_FALSE(g.shows("v more"));
    // Nothing is cut off, so the help line must not offer scroll keys either.
    EXPECT_EQ(g.screen.helpLine().find("scroll"), std::string::npos);

    // Tall enough for one column, but not wide enough for two: one column that scrolls.
    g.grid.resize(100, 30);
    g.draw();
    EXPECT_TRUE(g.shows("v more"));
    ASSERT_TRUE(g.grid.find("Money 0", moneyCol, moneyRow));
    // Back in a single column, the balances start at the left margin.
    EXPECT_EQ(moneyCol, 2);
}

TEST(TerminalGame, TheTrackViewFollowsTheCarAndLeavingTheTrackReloadsTheLevel) {
    Game g;
    g.store.setInt(keys::levelActual, 18);  // Stunt Road 3: a coin run with its countdown
    g.start(kLevelScene);
    g.frames(2);
    const TrackView& view = g.screen.track();
    EXPECT_EQ(view.cell(view.carColumn(), view.carRow()), TrackCell::Car);
    EXPECT_TRUE(g.at("^").style.attrs & kBold) << "the car heading up the screen";
    // Adds up the comparison results over the 80x24 cells, so 0 means that this kind is nowhere in
    // view.
    const auto count = [&](TrackCell kind) {
        int n = 0;
        for (int y = 0; y < kMinHeight; ++y) {
            for (int x = 0; x < kMinWidth; ++x) n += view.cell(x, y) == kind;
        }
        return n;
    };
    EXPECT_GT(count(TrackCell::Edge), 10) << "the track's edges";
    EXPECT_GT(count(TrackCell::CountdownStart), 0);
    EXPECT_GT(count(TrackCell::Coin), 0);
    EXPECT_TRUE(g.shows("START"));

    // Through the countdown start and the first coin: the countdown ticks in the level's panel.
    g.hold(Key::Up, 300);
    EXPECT_TRUE(g.shows("00:5")) << g.grid.dump();
    EXPECT_GT(g.store.getInt(keys::MoneyAmount), 0) << "a coin was collected";

    // P stops the level (its pause panel opens) and P again goes on.
    g.key(KeyEvent::character(U'p'));
    // A paused level is one with time scale 0. Frames still run and draw, which is why the pause
    // panel appears and takes keys.
    EXPECT_EQ(g.engine.time.timeScale, 0.0f);
    EXPECT_TRUE(g.shows("Paused"));
    EXPECT_TRUE(g.shows("[>Continue<]"));
    EXPECT_NE(g.screen.helpLine().find("P continue"), std::string::npos);
    g.key(Key::Escape);
    EXPECT_EQ(g.engine.time.timeScale, 1.0f) << "Esc presses the pause panel's Continue";
    EXPECT_FALSE(g.shows("Paused"));
    // With no panel open in a running level Escape means pause, unlike in the menu, where it
    // closes nothing.
    g.key(Key::Escape);
    EXPECT_EQ(g.engine.time.timeScale, 0.0f) << "Esc pauses a level being driven\n"
                                             << g.screen.status() << "\n"
                                             << g.grid.dump();
    g.key(KeyEvent::character(U'P'));
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);

    // Off the side of the track: the reset volume beside it stops and reloads the level.
    g.hold(Key::Up, 30, Key::Left);
    // How long the car takes to leave the track is not fixed, so gas is held 3 frames at a time
    // until the level stops, for at most 300 frames or 5 s.
    for (int i = 0; i < 100 && g.engine.time.timeScale > 0.0f; ++i) g.hold(Key::Up, 3);
    EXPECT_EQ(g.engine.time.timeScale, 0.0f);
    EXPECT_TRUE(g.shows("| You fell off the track")) << g.grid.dump();
    EXPECT_TRUE(g.shows("| Loading..."));
    // The reload must come about while the time scale is 0, so it cannot be waiting on scaled game
    // time; 1.5 s of frames are enough for it.
    g.frames(90);
    EXPECT_FALSE(g.shows("| You fell off the track")) << "the reloaded level starts afresh";
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);
    // The driver is looked up again after the reload instead of being kept from before it.
    ASSERT_NE(g.engine.findObjectOfType<CarDriver>(), nullptr);
    // The car starts at the origin, so a distance below 0.5 from it shows a fresh start and not
    // the place of the fall.
    EXPECT_LT(
        glm::length(g.engine.findObjectOfType<CarDriver>()->gameObject().transform().position()),
        0.5f)
        << "the reloaded level starts the car again";

    // A restart the player asks for is no fall.
    g.frames(300);
    g.key(Key::Escape);
    ASSERT_TRUE(g.focus("[>Restart<]"));
    g.key(Key::Enter);
    // The same loading panel as after a fall, but without the sentence about falling, which must
    // not be left over from the earlier reload.
    EXPECT_TRUE(g.shows("| Loading...")) << g.grid.dump();
    EXPECT_FALSE(g.shows("fell off"));
}

}  // namespace
}  // namespace sd::term
