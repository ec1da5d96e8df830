#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ref.hpp"
#include "terminal/grid.hpp"
#include "terminal/track.hpp"

namespace sd {
class Button;
class CarDriver;
class Collider;
class Component;
class Engine;
class GameObject;
class MenuManager;
class Scene;
class Scrollbar;
class SimulatedAdService;
class Transform;
}  // namespace sd

namespace sd::term {

// The smallest terminal the game is drawn in.
inline constexpr int kMinWidth = 80;
inline constexpr int kMinHeight = 24;

enum class Key {
    None,
    Up,
    Down,
    Left,
    Right,
    Tab,
    BackTab,
    Enter,
    Space,
    PageUp,
    PageDown,
    Escape,
    Char,  // a printable character, in `ch`
};

struct KeyEvent {
    Key key = Key::None;
    char32_t ch = 0;
    static KeyEvent of(Key k) { return {k, 0}; }
    static KeyEvent character(char32_t c) { return {Key::Char, c}; }
};

// Which driving keys are held. A terminal reports presses and the key's auto-repeat, never its
// release: a key counts as held for a while after its last report, longer after a first press so
// that the pause before auto-repeat begins does not read as a release.
class DriveKeys {
  public:
    enum Control { Gas, Reverse, Left, Right, Brake, kCount };
    static constexpr double kFirstHold = 0.45;
    static constexpr double kRepeatHold = 0.15;

    void press(Control c, double now);
    [[nodiscard]] bool held(Control c, double now) const;
    void releaseAll();

  private:
    struct Press {
        double first = -1.0;
        double last = -1.0;
        int count = 0;
    };
    std::array<Press, kCount> presses_{};
};

struct ScreenOptions {
    // The simulated advertising service whose ads the screen shows, or none.
    SimulatedAdService* ads = nullptr;
    // A rewarded ad grants its reward once it has been on screen this long.
    double rewardedAdSeconds = 5.0;
};

// What the player sees and does in the terminal, without the terminal: draws the engine's state
// into a grid of cells and turns keys into the player's actions on the game. The front end owns
// one for the whole game; it keeps the focus, the scroll position, the keys held and its drawing
// buffers from frame to frame, so that a steady frame allocates next to nothing.
//
// Each loop of the front end: key() for every key read, beforeFrame(), the engine's tick,
// afterFrame(), draw().
class TerminalScreen {
  public:
    explicit TerminalScreen(ScreenOptions options = {});
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Handles one key. Returns false when the player quits. At most one key a frame presses a
    // button (or turns a page, closes an ad, pauses): keys typed after it wait for the frames
    // after it, in order, so that each press acts on what the one before it left on screen.
    bool key(Engine& engine, const KeyEvent& event);
    // Hands the held keys to the car and ends a rewarded ad's wait.
    void beforeFrame(Engine& engine);
    // Releases the pointer after a carousel swipe, so the list glides to its page, and handles
    // the keys that waited for this frame.
    void afterFrame(Engine& engine);
    // Whether the player has quit (a waiting key may quit too).
    [[nodiscard]] bool quitting() const { return quitting_; }
    // Whether the screen asks the player to confirm quitting.
    [[nodiscard]] bool askingToQuit() const { return askQuit_; }
    // Draws everything into `grid`, whose size is the terminal's.
    void draw(Engine& engine, Grid& grid);

    // Shows a message from outside the scene (a link that did not open, a line written to standard
    // error) in the status line.
    void notice(const Engine& engine, std::string_view text);

    // What the screen shows now, for tests and the front end.
    [[nodiscard]] Button* focused() const;
    [[nodiscard]] bool levelView() const { return level_; }
    [[nodiscard]] bool driving(const Engine& engine) const;
    [[nodiscard]] const std::string& status() const { return status_; }
    [[nodiscard]] const std::string& helpLine() const { return help_; }
    [[nodiscard]] const TrackView& track() const { return track_; }
    [[nodiscard]] const DriveKeys& driveKeys() const { return drive_; }
    // What the screen says happened to the car ("You fell off the track"), or empty.
    [[nodiscard]] std::string_view fallMessage() const;

  private:
    enum class Kind { None, Label, Button, Icon };

    struct Item {
        Button* button = nullptr;
        int row = 0;
        int col = 0;
        int width = 0;
        int groupRow = 0;  // where the panel holding it begins
        int carousel = -1;
    };
    struct Carousel {
        Component* component = nullptr;
        Scrollbar* bar = nullptr;
        int pages = 0;
        int page = 0;
    };

    // Finds the car and lays the interface out for a w x h terminal.
    void refresh(Engine& engine, int w, int h);
    // Layout of the interface objects into `canvas_`, `width` wide.
    void layout(Engine& engine, int width, int height);
    void visit(GameObject& object, int depth, int carousel);
    void visitCarousel(GameObject& object, Component& component, Scrollbar* bar, int depth);
    void newLine();
    void blankLine();
    void ensureRows(int rows);
    void place(const std::vector<Cell>& cells, Kind kind, Button* button, int carousel);
    void placeBlock(const std::vector<Cell>& cells);
    void badge(GameObject& object);
    void findCar(Engine& engine);
    void updateFocus(Engine& engine);
    void scrollToFocus(bool jumped);

    // Panels: a panel the scene opens over its screen (a popup, a result, a prompt) is drawn as a
    // framed box over the body with the focus of its own, and gives the focus back on closing.
    [[nodiscard]] bool isPanel(GameObject& object) const;
    void noteInactive(GameObject& object);
    void trackPanels();
    void layoutPanel(GameObject& panel);
    [[nodiscard]] bool panelOpen() const { return panelTop_ >= 0; }
    [[nodiscard]] GameObject* topPanel() const;
    // The rows the focus moves in: the body's, or the open panel's.
    struct View {
        int top;
        int end;
        int rows;
        int* scroll;
    };
    [[nodiscard]] View view();
    void drawPanel(Grid& grid);

    // Columns: the body's rows cut where top-level panels begin, and where each piece is shown.
    struct Segment {
        int from;
        int to;
        int column;
        int y;
    };
    bool fold(int columns, int columnWidth);
    static constexpr int kColumnGap = 4;  // columns between the body's columns
    std::vector<int> breaks_;
    std::vector<Segment> segments_;
    int columnWidth_ = 0;

    bool keyNow(Engine& engine, const KeyEvent& event);
    void back(Engine& engine);
    [[nodiscard]] static bool closes(const Button& button);
    void drawQuitQuestion(Grid& grid);
    void moveFocus(int step);
    void moveFocusRow(int direction);
    void turnPage(Engine& engine, int direction);
    void press(Engine& engine);
    void togglePause(Engine& engine);
    bool pressNamed(Engine& engine, std::string_view name);
    void setStatus(const Engine& engine, std::string_view text);

    void drawHeader(Engine& engine, Grid& grid);
    void drawHelp(Engine& engine, Grid& grid);
    void drawStatus(Grid& grid);
    void drawGui(Engine& engine, Grid& grid);
    void drawAd(Engine& engine, Grid& grid);
    void drawTooSmall(Grid& grid);
    [[nodiscard]] bool adOnScreen() const;

    ScreenOptions options_;

    // The interface laid out as one tall column, then shown through the body's window.
    Grid canvas_;
    int width_ = 0;
    int row_ = 0;
    int col_ = 0;
    int groupRow_ = 0;
    Kind last_ = Kind::None;
    std::vector<Item> items_;
    std::vector<Carousel> carousels_;
    std::vector<Cell> cells_;
    std::vector<Cell> caption_;
    std::vector<const Button*> visible_;
    std::vector<const Button*> previous_;
    std::vector<Ref<GameObject>> persistentRoots_;
    const Engine* persistentEngine_ = nullptr;
    const Scene* persistentScene_ = nullptr;
    std::vector<std::size_t> guiOrder_;
    std::string scratch_;

    // Panels over the screen, the newest last, each with the button to focus when it closes.
    struct OpenPanel {
        Ref<GameObject> panel;
        Ref<Button> returnTo;
    };
    std::vector<OpenPanel> panels_;
    std::vector<GameObject*> openNow_;
    std::vector<Ref<GameObject>> seenInactive_;
    bool inPanel_ = false;
    bool firstLayout_ = false;
    int mainRows_ = 0;     // the body's rows in the canvas; the open panel's follow them
    int panelTop_ = -1;    // where the open panel's rows begin in the canvas, or -1
    int panelScroll_ = 0;  // the open panel's first row shown
    int panelRows_ = 1;    // the open panel's rows that fit its box
    int panelWidth_ = 0;
    Ref<Button> returnFocus_;

    // Focus and scrolling.
    Ref<Button> focus_;
    Ref<GameObject> focusParent_;
    int focusIndex_ = 0;
    int scroll_ = 0;
    int bodyRows_ = 0;
    int bodyX_ = 0;
    int mapWidth_ = 0;
    const Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;  // the engine of the layout under way
    Ref<MenuManager> menu_;
    Ref<GameObject> sceneAnchor_;

    // The level.
    bool level_ = false;
    Ref<GameObject> car_;
    Ref<Collider> carBody_;
    Ref<CarDriver> driver_;
    TrackView track_;
    DriveKeys drive_;
    bool pausedByKey_ = false;
    // How the run ended, where the car's own doing ended it: the terminal says so while the
    // level reloads or its result shows.
    enum class Fall { None, OffTrack, OnRoof, Stuck, OffRoad };
    Fall fall_ = Fall::None;
    std::uint64_t lastPress_ = 0;  // the frame of the last press of a button by the player
    void explainEnd(Engine& engine, GameObject& panel);

    // Keys typed after this frame's press, and quitting.
    static constexpr std::size_t kMaxQueued = 32;
    bool pressed_ = false;
    std::vector<KeyEvent> queued_;
    bool askQuit_ = false;
    bool quitting_ = false;

    // Carousel swipe in progress: the pointer is released after the next frame.
    bool releasePointer_ = false;

    // An ad on screen.
    bool adSeen_ = false;
    double adShownAt_ = 0.0;
    bool adRewarded_ = false;

    std::string status_;
    double statusUntil_ = 0.0;
    std::size_t logSeen_ = 0;
    std::uint64_t saveFailuresSeen_ = 0;
    std::string help_;
    std::string header_;
    int lastWidth_ = kMinWidth;
    int lastHeight_ = kMinHeight;
};

}  // namespace sd::term
