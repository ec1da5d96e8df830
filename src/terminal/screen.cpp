/*
 * Turns typed keys into button presses, page turns and car controls, and works out why a run
 * ended. Each frame is enclosed by beforeFrame, which finds the car and sets its controls, and
 * afterFrame, which lets go of a swipe and plays the keys that waited. A key acts at once unless a
 * press still waits for its frame; pressed_ marks that and queued_ holds the later keys. Menu keys
 * work on items_, the buttons laid out on screen, with focusIndex_ and focus_ changed together.
 * Having a car makes a scene a level, and the level, the time scale and an ad on screen decide
 * what a key means.
 */
#include "terminal/screen.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "game/content.hpp"
#include "game/scenes.hpp"
#include "level/car_tag.hpp"
#include "level/coin_manager.hpp"
#include "level/game_controller.hpp"
#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/object_names.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"
#include "terminal/markup.hpp"
#include "terminal/reasons.hpp"
namespace sd::term {

namespace {

constexpr double kStatusSeconds = 4.0;
// A reload within this many frames of a press was the press's doing.
constexpr std::uint64_t kPressFrames = 2;
// How far back in the log the car driver's reason for a reset is looked for.
constexpr std::size_t kRecentLines = 16;
// A coin run lost with more than this many seconds on its countdown was not lost to the clock.
constexpr float kTimeLeft = 1.0f;

}  // namespace

// ---------------------------------------------------------------------------------------------

void DriveKeys::press(Control c, double now) {
    // Holding is worked out from the times of key presses alone, as no release is reported here. A
    // press after the window has run out starts a new hold with its count at 1; one within the
    // window extends the hold. From the second press on, kRepeatHold replaces kFirstHold as the
    // time to wait for the next.
    Press& p = presses_[c];
    const double window = p.count > 1 ? kRepeatHold : kFirstHold;
    if (p.last < 0.0 || now - p.last > window) {
        p.first = now;
        p.count = 0;
    }
    p.last = now;
    ++p.count;
    // Opposite controls cancel each other: the latest wins.
    const auto release = [&](Control o) { presses_[o] = Press{}; };
    if (c == Gas) release(Reverse);
    if (c == Reverse) release(Gas);
    if (c == Left) release(Right);
    if (c == Right) release(Left);
}

// Uses the same window as press(), so a control counts as held exactly as long as another press
// would still extend it. A negative time means not pressed.
bool DriveKeys::held(Control c, double now) const {
    const Press& p = presses_[c];
    if (p.last < 0.0) return false;
    return now - p.last <= (p.count > 1 ? kRepeatHold : kFirstHold);
}

void DriveKeys::releaseAll() {
    presses_.fill(Press{});
}

// ---------------------------------------------------------------------------------------------

TerminalScreen::TerminalScreen(ScreenOptions options) : options_(options) {
    // Room for a usual screen is taken once here, so that filling these again for each frame
    // seldom has to allocate.
    items_.reserve(128);
    carousels_.reserve(16);
    cells_.reserve(256);
    visible_.reserve(128);
    previous_.reserve(128);
    guiOrder_.reserve(16);
    help_.reserve(128);
    header_.reserve(128);
    scratch_.reserve(128);
    status_.reserve(128);
    // key() adds nothing beyond kMaxQueued, so this one does not grow later.
    queued_.reserve(kMaxQueued);
}

TerminalScreen::~TerminalScreen() = default;

Button* TerminalScreen::focused() const {
    return focus_.get();
}

bool TerminalScreen::adOnScreen() const {
    return options_.ads && options_.ads->onScreen().has_value();
}

// A stopped level or an ad leaves the arrow keys to the menus, even though the car is still there.
bool TerminalScreen::driving(const Engine& engine) const {
    return level_ && car_.get() && engine.time.timeScale > 0.0f && !adOnScreen();
}

void TerminalScreen::setStatus(const Engine& engine, std::string_view text) {
    status_.assign(text);
    // Timed on the same clock as the drive keys and the ads, not on the count of frames.
    statusUntil_ = engine.time.realtimeSinceStartup + kStatusSeconds;
}

void TerminalScreen::notice(const Engine& engine, std::string_view text) {
    setStatus(engine, text);
}

// --- the car ---------------------------------------------------------------------------------

void TerminalScreen::findCar(Engine& engine) {
    // Looks again from the start on each call, as a scene change can remove the car or bring
    // another. A live CarDriver decides which car it is; without one, the first live solid
    // collider with the car's tag does.
    driver_ = nullptr;
    for (Component* c : engine.componentsOf(CarDriver::classInfo())) {
        if (c->alive() && c->gameObject().activeInHierarchy()) {
            driver_ = static_cast<CarDriver*>(c);
            break;
        }
    }
    if (CarDriver* d = driver_.get()) {
        car_ = d->gameObject();
        carBody_ = d->body();
        // A driver without a body yet still needs something to stand for the car, so any collider
        // on its object serves.
        if (!carBody_.get()) carBody_ = d->gameObject().getComponent<Collider>();
    } else {
        car_ = nullptr;
        carBody_ = nullptr;
        for (Collider* c : engine.physics.colliders()) {
            if (c->alive() && !c->isTrigger && c->gameObject().activeInHierarchy() &&
                c->gameObject().compareTag(kCarColliderTag)) {
                car_ = c->gameObject();
                carBody_ = c;
                break;
            }
        }
    }
    // Driving, pausing, the Escape key and the explanation of a lost run all depend on this, so it
    // has to be settled before any of them is asked.
    level_ = car_.get() != nullptr;
}

void TerminalScreen::beforeFrame(Engine& engine) {
    findCar(engine);
    // A level that runs again (whichever button went on) is no longer paused by the key.
    if (engine.time.timeScale > 0.0f) pausedByKey_ = false;
    const double now = engine.time.realtimeSinceStartup;
    // Runs before the controls are set below, so the new driver answers the keys in this same
    // frame.
    if (GameObject* car = car_.get(); car && !driver_.get()) {
        // A car the scene gives no driver still answers the keys: the terminal is its driver.
        driver_ = car->addComponent<CarDriver>();
        engine.log().info("The car \"" + car->name() +
                          "\" has no CarDriver; the terminal game gives it the default one");
    }
    if (CarDriver* d = driver_.get()) {
        // When the player is not driving, each control counts as released and zeros are written to
        // the driver. Skipping the writes instead would leave the last throttle and steering in
        // force.
        const bool on = driving(engine);
        const auto held = [&](DriveKeys::Control c) { return on && drive_.held(c, now); };
        d->throttle = held(DriveKeys::Gas) ? 1.0f : held(DriveKeys::Reverse) ? -1.0f : 0.0f;
        d->steer = held(DriveKeys::Right) ? 1.0f : held(DriveKeys::Left) ? -1.0f : 0.0f;
        d->brake = held(DriveKeys::Brake);
    }

    if (SimulatedAdService* ads = options_.ads) {
        const std::optional<AdKind> kind = ads->onScreen();
        if (!kind) {
            adSeen_ = false;
        } else {
            // The first frame that sees this ad starts its clock. The drive keys are dropped so
            // that the car does not go on by itself once the ad closes.
            if (!adSeen_) {
                adSeen_ = true;
                adShownAt_ = now;
                adRewarded_ = false;
                drive_.releaseAll();
            }
            // The reward is asked for only after the ad has been up for rewardedAdSeconds. The
            // result is kept: a refusal is tried again next frame, and a success ends the asking
            // until another ad appears.
            if (*kind == AdKind::Rewarded && !adRewarded_ &&
                now - adShownAt_ >= options_.rewardedAdSeconds) {
                adRewarded_ = ads->earnReward();
            }
        }
    }
}

std::string_view TerminalScreen::fallMessage() const {
    switch (fall_) {
        case Fall::OffTrack:
            return "You fell off the track";
        case Fall::OnRoof:
            return "Your car landed on its roof";
        case Fall::Stuck:
            return "Your car was stuck";
        case Fall::OffRoad:
            return "You drove off the road: the run is over";
        case Fall::None:
            break;
    }
    return {};
}

void TerminalScreen::explainEnd(Engine& engine, GameObject& panel) {
    // The first explanation stands: the panels that follow the same fall do not overwrite it.
    if (!level_ || fall_ != Fall::None) return;
    // A reload the player did not ask for with a button is the car's own doing: a fall, or the
    // driver's reset of a car on its roof or stuck, which it logs.
    if (nameContains(panel, "loadingScreen") &&
        engine.time.frameCount > lastPress_ + kPressFrames) {
        // Falling is the assumption when the log says nothing else; a matching line below replaces
        // it.
        fall_ = Fall::OffTrack;
        const Log& log = engine.log();
        // Goes from the newest entry backwards over at most kRecentLines entries that the log
        // still keeps. With a size of 100, i runs from 100 down to 85, which reads entries 99 to
        // 84, sixteen in all.
        for (std::size_t i = log.size(); i > log.firstKept() && i + kRecentLines > log.size();
             --i) {
            const std::string_view text = log.at(i - 1)->text;
            if (!text.starts_with("The car ") || !text.ends_with("the level starts again")) {
                continue;
            }
            if (text.find("roof") != std::string_view::npos) fall_ = Fall::OnRoof;
            if (text.find("stuck") != std::string_view::npos) fall_ = Fall::Stuck;
            // Only the newest reset line counts; older ones belong to earlier runs.
            break;
        }
    }
    // A coin run lost with time left on its countdown: the car left the run's bounds.
    if (nameContains(panel, "gameOverCanvas")) {
        // More than kTimeLeft is asked for, not merely more than zero, so that a run that ends as
        // its clock runs out is not blamed on the driving.
        const CoinManager* run = engine.findObjectOfType<CoinManager>();
        if (run && run->restOfTime > kTimeLeft) fall_ = Fall::OffRoad;
    }
    if (fall_ != Fall::None) setStatus(engine, fallMessage());
}

void TerminalScreen::afterFrame(Engine& engine) {
    // Records the frame that carried the press, so that explainEnd can tell a reload the player
    // asked for from one the car caused. This has to come before pressed_ is cleared below.
    if (pressed_) lastPress_ = engine.time.frameCount;
    // The pointer was held through the whole frame that has just run, so the list has seen the
    // swipe and can glide on from there.
    if (releasePointer_) {
        engine.input.pointerHeld = false;
        releasePointer_ = false;
    }
    // The frame has seen the last press: the keys typed after it act on what it left.
    pressed_ = false;
    // Plays waiting keys until one of them presses something. With Tab, Enter, Tab waiting, the
    // first Tab moves the focus, Enter presses, and the last Tab stays for after the next frame.
    std::size_t done = 0;
    while (done < queued_.size() && !pressed_ && !quitting_) {
        if (!keyNow(engine, queued_[done++])) quitting_ = true;
    }
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(done));
    // A press made from the queue is stamped now as well, since its effects may show before this
    // function runs again.
    if (pressed_) lastPress_ = engine.time.frameCount;
}

// --- keys ------------------------------------------------------------------------------------

bool TerminalScreen::key(Engine& engine, const KeyEvent& ev) {
    if (quitting_) return false;
    // One press a frame: keys typed after a press wait, in order, for the frames after it.
    if (pressed_ || !queued_.empty()) {
        if (queued_.size() < kMaxQueued) queued_.push_back(ev);
        return true;
    }
    if (!keyNow(engine, ev)) quitting_ = true;
    return !quitting_;
}

// The order of the checks is the order of precedence: the quit question, Q, an ad, Escape, F, the
// drive keys, P, then the menu keys. False means that the player has confirmed quitting; any other
// outcome is true.
bool TerminalScreen::keyNow(Engine& engine, const KeyEvent& ev) {
    const bool ch = ev.key == Key::Char;
    // tolower is defined only for values of an unsigned char and EOF, so characters beyond ASCII
    // are passed on unchanged.
    const char32_t c =
        ch && ev.ch < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(ev.ch))) : ev.ch;

    // Quitting asks first; progress is saved as it is made, so the question says so.
    if (askQuit_) {
        // A second Q confirms, as do Y and Enter. While the question stands, keys that do not
        // answer it are swallowed, so they cannot press anything behind it.
        if ((ch && (c == U'q' || c == U'y')) || ev.key == Key::Enter) return false;
        if ((ch && c == U'n') || ev.key == Key::Escape) askQuit_ = false;
        return true;
    }
    if (ch && c == U'q') {
        askQuit_ = true;
        // The level goes on running behind the question, so held controls are dropped here rather
        // than left to run out.
        drive_.releaseAll();
        return true;
    }

    // The layout of the last frame, brought up to date: keys act on what is on screen.
    refresh(engine, lastWidth_, lastHeight_);

    // An ad takes the keys before the menus do, so Enter closes it instead of pressing the focused
    // button beneath. Closing counts as a press, and later keys wait for a frame.
    if (adOnScreen()) {
        if ((ch && c == U'x') || ev.key == Key::Escape || ev.key == Key::Enter) {
            options_.ads->close();
            pressed_ = true;
        } else {
            setStatus(engine, "An ad is on screen: X closes it");
        }
        return true;
    }
    if (ev.key == Key::Escape) {
        back(engine);
        return true;
    }
    if (ch && c == U'f') {
        setFpsShown(engine, engine.findObjectOfType<Fps>() == nullptr);
        return true;
    }
    // Only the arrows and Space belong to the car. Tab and Enter fall through, so the buttons
    // shown during a drive can still be focused and pressed.
    if (driving(engine)) {
        const double now = engine.time.realtimeSinceStartup;
        switch (ev.key) {
            case Key::Up:
                drive_.press(DriveKeys::Gas, now);
                return true;
            case Key::Down:
                drive_.press(DriveKeys::Reverse, now);
                return true;
            case Key::Left:
                drive_.press(DriveKeys::Left, now);
                return true;
            case Key::Right:
                drive_.press(DriveKeys::Right, now);
                return true;
            case Key::Space:
                drive_.press(DriveKeys::Brake, now);
                return true;
            default:
                break;
        }
    }
    // Needs only a level, not a running one, so that the same key also goes on after a pause.
    if (ch && c == U'p' && level_) {
        togglePause(engine);
        return true;
    }
    switch (ev.key) {
        case Key::Tab:
            moveFocus(1);
            break;
        case Key::BackTab:
            moveFocus(-1);
            break;
        case Key::Enter:
        case Key::Space:
            press(engine);
            break;
        case Key::Up:
            moveFocusRow(-1);
            break;
        case Key::Down:
            moveFocusRow(1);
            break;
        case Key::Left:
        case Key::Right: {
            const int dir = ev.key == Key::Left ? -1 : 1;
            // In a paged list the arrows turn its pages; elsewhere they step through the buttons.
            // The index is used only after the check that there are items.
            if (!items_.empty() && items_[static_cast<std::size_t>(focusIndex_)].carousel >= 0) {
                turnPage(engine, dir);
            } else {
                moveFocus(dir);
            }
            break;
        }
        case Key::PageUp:
        case Key::PageDown: {
            const View v = view();
            // Two rows of the old page stay in view: a window of 20 rows moves by 18. The clamp
            // below stops at the last full window, or at the top when the content is shorter than
            // the window.
            const int page = std::max(1, v.rows - 2);
            *v.scroll = std::clamp(*v.scroll + (ev.key == Key::PageUp ? -page : page), v.top,
                                   std::max(v.top, v.end - v.rows));
            // The focus follows into the window, so that Enter presses what is shown.
            for (std::size_t i = 0; i < items_.size(); ++i) {
                // The first item whose row lies in the window takes the focus. When the window
                // shows no item, the focus stays where it was.
                if (items_[i].row >= *v.scroll && items_[i].row < *v.scroll + v.rows) {
                    focusIndex_ = static_cast<int>(i);
                    focus_ = items_[i].button;
                    break;
                }
            }
            break;
        }
        default:
            break;
    }
    return true;
}

void TerminalScreen::back(Engine& engine) {
    // In a panel: the button that closes it, as a phone's back gesture would.
    if (panelOpen()) {
        // The first pressable button that closes() accepts is used, so the order of the items
        // decides when a panel has several.
        for (const Item& it : items_) {
            if (it.button && it.button->pressable() && closes(*it.button)) {
                it.button->click();
                pressed_ = true;
                return;
            }
        }
        // In a level that has stopped, a panel without a closing button may be the pause panel, so
        // the code goes on to togglePause, which can resume it. In any other case the player has
        // to choose a button.
        if (!level_ || engine.time.timeScale > 0.0f) {
            setStatus(engine, "This panel has no close button: choose one of its buttons");
            return;
        }
    }
    // In a level: pause, or go on after a pause.
    if (level_) {
        togglePause(engine);
        return;
    }
    setStatus(engine, "Nothing to close here; Q quits the game");
}

bool TerminalScreen::closes(const Button& button) {
    const Text* caption = content::caption(button);
    if (caption) {
        // Captions have to match in full, so "Back to menu" does not count as "Back". A button
        // without such a caption can still qualify through the operations it calls, which are
        // matched by the start of their names.
        for (std::string_view c : {"Close", "Continue", "No, thanks", "Not now", "Back"}) {
            if (caption->text == c) return true;
        }
    }
    for (const ClickAction& a : button.clicks()) {
        if (!a.operation) continue;
        const std::string_view op = a.operation->name;
        if (op.starts_with("Close") || op.starts_with("Hide") || op.starts_with("Disable")) {
            return true;
        }
    }
    return false;
}

void TerminalScreen::moveFocus(int step) {
    const int n = static_cast<int>(items_.size());
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, hence the added n. With 5 items, a
    // step of -1 from 0 gives (-1 + 5) % 5 = 4, the last item; a step of 1 from 4 gives 0.
    focusIndex_ = ((focusIndex_ + step) % n + n) % n;
    focus_ = items_[static_cast<std::size_t>(focusIndex_)].button;
    scrollToFocus(false);
}

void TerminalScreen::moveFocusRow(int direction) {
    if (items_.empty()) return;
    const Item& at = items_[static_cast<std::size_t>(focusIndex_)];
    int bestRow = -1;
    // First finds the nearest row in the direction asked for, as rows need not be evenly spaced.
    // With items on rows 2, 5 and 9 and the focus on 5, down finds 9 and up finds 2. At either end
    // no row is found and the focus stays, without wrapping.
    for (const Item& it : items_) {
        if (direction < 0 ? it.row < at.row && (bestRow < 0 || it.row > bestRow)
                          : it.row > at.row && (bestRow < 0 || it.row < bestRow)) {
            bestRow = it.row;
        }
    }
    if (bestRow < 0) return;
    const int centre = at.col + at.width / 2;
    int best = -1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.row != bestRow) continue;
        // Among the items of that row, the one whose centre is closest to the old centre wins, and
        // on a tie the earlier one. An item at column 10 with a width of 8 has its centre at 14.
        const int d = std::abs(it.col + it.width / 2 - centre);
        if (best < 0 || d < std::abs(items_[static_cast<std::size_t>(best)].col +
                                     items_[static_cast<std::size_t>(best)].width / 2 - centre)) {
            best = static_cast<int>(i);
        }
    }
    focusIndex_ = best;
    focus_ = items_[static_cast<std::size_t>(best)].button;
    scrollToFocus(false);
}

void TerminalScreen::turnPage(Engine& engine, int direction) {
    // The caller has to make sure that an item has the focus and that it belongs to a carousel;
    // the index is not checked again here.
    const Item& it = items_[static_cast<std::size_t>(focusIndex_)];
    const Carousel& list = carousels_[static_cast<std::size_t>(it.carousel)];
    if (!list.bar) {
        setStatus(engine, "This list has no scrollbar and cannot turn its pages");
        return;
    }
    if (list.pages < 2) return;
    const int target = list.page + direction;
    // Set before the check for the ends, so an attempt to go past the first or last page also
    // makes the next keys wait for a frame.
    pressed_ = true;
    if (target < 0 || target >= list.pages) {
        setStatus(engine, target < 0 ? "This is the first page" : "This is the last page");
        return;
    }
    // A swipe most of the way to the next page: the list catches it there and glides the rest
    // once the pointer is released after the next frame.
    const float d = 1.0f / static_cast<float>(list.pages - 1);
    engine.input.pointerHeld = true;
    // With 5 pages d is 0.25. From page 1, counted from 0, forward sets 1.7 * 0.25 = 0.425, most
    // of the way to 0.5, and back sets 0.3 * 0.25 = 0.075. Fewer than two pages have returned
    // above, so the division by pages - 1 is sound.
    list.bar->value = std::clamp(
        (static_cast<float>(list.page) + 0.7f * static_cast<float>(direction)) * d, 0.0f, 1.0f);
    releasePointer_ = true;
}

void TerminalScreen::press(Engine& engine) {
    // The focused button may have gone with its scene, in which case the key does nothing.
    Button* b = focus_.get();
    if (!b) return;
    if (!b->pressable()) {
        // A disabled button answers with its reason and leaves pressed_ unset, so the keys that
        // follow need not wait for a frame.
        disabledReason(*b, menu_.get(), scratch_);
        setStatus(engine, scratch_);
        return;
    }
    b->click();
    pressed_ = true;
}

bool TerminalScreen::pressNamed(Engine& engine, std::string_view name) {
    (void)engine;
    // Searches the items of the layout, not the whole scene, so a button that is not laid out is
    // not found and the caller can fall back on a direct call.
    for (const Item& it : items_) {
        if (it.button && it.button->pressable() && it.button->gameObject().hasName(name)) {
            it.button->click();
            pressed_ = true;
            return true;
        }
    }
    return false;
}

void TerminalScreen::togglePause(Engine& engine) {
    GameController* gc = engine.findObjectOfType<GameController>();
    // Calls the controller's operation by its name. A scene without a controller, or a controller
    // without that operation, gives false and leaves pressed_ as it was, so a pause is not
    // recorded that did not happen.
    const auto call = [&](std::string_view op) {
        if (!gc) return false;
        const Operation* operation = gc->info().find(op);
        if (!operation) return false;
        engine.call(*gc, *operation, {});
        pressed_ = true;
        return true;
    };
    // Done for both directions, so that a control held at the moment of pausing does not carry on
    // when the level resumes.
    drive_.releaseAll();
    if (engine.time.timeScale > 0.0f) {
        // The scene's own pause button, where it shows one, so that its pause panel opens too.
        if (pressNamed(engine, "GameController.pauseGame") || call("pauseGame")) {
            pausedByKey_ = true;
        }
        return;
    }
    // The direct call is kept for a pause that this key made. A level that stopped for another
    // reason, such as a lost run, goes on only if it shows a continue button itself.
    if (pressNamed(engine, "GameController.continueGame") ||
        (pausedByKey_ && call("continueGame"))) {
        pausedByKey_ = false;
        return;
    }
    setStatus(engine, "The level has stopped: choose one of its buttons");
}

}  // namespace sd::term
