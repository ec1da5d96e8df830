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
#include "level/game_controller.hpp"
#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"
#include "terminal/markup.hpp"

namespace sd::term {

namespace {

constexpr int kGap = 2;          // columns between items of one line
constexpr int kMargin = 2;       // left margin of the interface outside a level
constexpr int kSidebarMin = 26;  // the level's interface column
constexpr double kStatusSeconds = 4.0;
// The immediate-mode interface draws in screen points of a 1920 x 1080 screen.
constexpr float kGuiWidth = 1920.0f;
constexpr float kGuiHeight = 1080.0f;

const Style kHeaderStyle{color::kWhite, color::kBar, kBold};
const Style kHelpStyle{color::kBlack, color::kGrey, 0};

bool contains(const std::vector<const Button*>& sorted, const Button* b) {
    return std::binary_search(sorted.begin(), sorted.end(), b);
}

bool nameContains(const GameObject& o, std::string_view part) {
    bool found = false;
    o.forEachName([&](std::string_view n) { found = found || n.find(part) != std::string::npos; });
    return found;
}

void appendText(std::vector<Cell>& cells, std::string_view text, Style style) {
    std::size_t pos = 0;
    while (pos < text.size()) cells.push_back({nextCodePoint(text, pos), style});
}

// The snapping list on an object, with its scrollbar, if it is one.
Component* carouselOf(GameObject& o, Scrollbar*& bar) {
    bar = nullptr;
    if (auto* c = o.getComponent<swipeMenu>()) {
        if (GameObject* b = c->scrollbar.get()) bar = b->getComponent<Scrollbar>();
        return c;
    }
    if (auto* c = o.getComponent<swipeMenu1>()) {
        if (GameObject* b = c->scrollbar.get()) bar = b->getComponent<Scrollbar>();
        return c;
    }
    return nullptr;
}

std::string_view sceneTitle(int buildIndex) {
    switch (buildIndex) {
        case kBootScene:
            return "Welcome";
        case kMenuScene:
            return "Garage";
        case kLevelScene:
            return "Level";
        default:
            return "";
    }
}

// The level or free-roam map being driven: the first live, active root the controller keeps.
const GameObject* activeLevelRoot(const Engine& engine) {
    const GameController* gc = engine.findObjectOfType<GameController>();
    if (!gc) return nullptr;
    for (const auto* list : {&gc->levels, &gc->freeRoamLevels}) {
        for (const Ref<GameObject>& r : *list) {
            if (const GameObject* o = r.get(); o && o->activeInHierarchy()) return o;
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void DriveKeys::press(Control c, double now) {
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
}

TerminalScreen::~TerminalScreen() = default;

Button* TerminalScreen::focused() const {
    return focus_.get();
}

bool TerminalScreen::adOnScreen() const {
    return options_.ads && options_.ads->onScreen().has_value();
}

bool TerminalScreen::driving(const Engine& engine) const {
    return level_ && car_.get() && engine.time.timeScale > 0.0f && !adOnScreen();
}

void TerminalScreen::setStatus(const Engine& engine, std::string_view text) {
    status_.assign(text);
    statusUntil_ = engine.time.realtimeSinceStartup + kStatusSeconds;
}

// --- the car ---------------------------------------------------------------------------------

void TerminalScreen::findCar(Engine& engine) {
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
    level_ = car_.get() != nullptr;
}

void TerminalScreen::beforeFrame(Engine& engine) {
    findCar(engine);
    const double now = engine.time.realtimeSinceStartup;
    if (GameObject* car = car_.get(); car && !driver_.get()) {
        // A car the scene gives no driver still answers the keys: the terminal is its driver.
        driver_ = car->addComponent<CarDriver>();
        engine.log().info("The car \"" + car->name() +
                          "\" has no CarDriver; the terminal game gives it the default one");
    }
    if (CarDriver* d = driver_.get()) {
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
            if (!adSeen_) {
                adSeen_ = true;
                adShownAt_ = now;
                adRewarded_ = false;
                drive_.releaseAll();
            }
            if (*kind == AdKind::Rewarded && !adRewarded_ &&
                now - adShownAt_ >= options_.rewardedAdSeconds) {
                adRewarded_ = ads->earnReward();
            }
        }
    }
}

void TerminalScreen::afterFrame(Engine& engine) {
    if (releasePointer_) {
        engine.input.pointerHeld = false;
        releasePointer_ = false;
    }
}

// --- keys ------------------------------------------------------------------------------------

bool TerminalScreen::key(Engine& engine, const KeyEvent& ev) {
    const bool ch = ev.key == Key::Char;
    const char32_t c =
        ch && ev.ch < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(ev.ch))) : ev.ch;
    if (ch && c == U'q') return false;

    // The layout of the last frame, brought up to date: keys act on what is on screen.
    refresh(engine, lastWidth_, lastHeight_);

    if (adOnScreen()) {
        if ((ch && c == U'x') || ev.key == Key::Escape || ev.key == Key::Enter) {
            options_.ads->close();
        } else {
            setStatus(engine, "An ad is on screen: X closes it");
        }
        return true;
    }
    if (ch && c == U'f') {
        setFpsShown(engine, engine.findObjectOfType<Fps>() == nullptr);
        return true;
    }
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
            if (!items_.empty() && items_[static_cast<std::size_t>(focusIndex_)].carousel >= 0) {
                turnPage(engine, dir);
            } else {
                moveFocus(dir);
            }
            break;
        }
        case Key::PageUp:
        case Key::PageDown: {
            const int total = row_;
            const int page = std::max(1, bodyRows_ - 2);
            scroll_ = std::clamp(scroll_ + (ev.key == Key::PageUp ? -page : page), 0,
                                 std::max(0, total - bodyRows_));
            // The focus follows into the window, so that Enter presses what is shown.
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (items_[i].row >= scroll_ && items_[i].row < scroll_ + bodyRows_) {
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

void TerminalScreen::moveFocus(int step) {
    const int n = static_cast<int>(items_.size());
    if (n == 0) return;
    focusIndex_ = ((focusIndex_ + step) % n + n) % n;
    focus_ = items_[static_cast<std::size_t>(focusIndex_)].button;
    scrollToFocus(false);
}

void TerminalScreen::moveFocusRow(int direction) {
    if (items_.empty()) return;
    const Item& at = items_[static_cast<std::size_t>(focusIndex_)];
    int bestRow = -1;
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
    const Item& it = items_[static_cast<std::size_t>(focusIndex_)];
    const Carousel& list = carousels_[static_cast<std::size_t>(it.carousel)];
    if (!list.bar) {
        setStatus(engine, "This list has no scrollbar and cannot turn its pages");
        return;
    }
    if (list.pages < 2) return;
    const int target = list.page + direction;
    if (target < 0 || target >= list.pages) {
        setStatus(engine, target < 0 ? "This is the first page" : "This is the last page");
        return;
    }
    // A swipe most of the way to the next page: the list catches it there and glides the rest
    // once the pointer is released after the next frame.
    const float d = 1.0f / static_cast<float>(list.pages - 1);
    engine.input.pointerHeld = true;
    list.bar->value = std::clamp(
        (static_cast<float>(list.page) + 0.7f * static_cast<float>(direction)) * d, 0.0f, 1.0f);
    releasePointer_ = true;
}

void TerminalScreen::press(Engine& engine) {
    Button* b = focus_.get();
    if (!b) return;
    if (!b->pressable()) {
        const Text* caption = content::caption(*b);
        scratch_.assign("\"");
        scratch_.append(caption ? caption->text : b->gameObject().name());
        scratch_.append("\" cannot be pressed now");
        setStatus(engine, scratch_);
        return;
    }
    b->click();
}

bool TerminalScreen::pressNamed(Engine& engine, std::string_view name) {
    (void)engine;
    for (const Item& it : items_) {
        if (it.button && it.button->pressable() && it.button->gameObject().hasName(name)) {
            it.button->click();
            return true;
        }
    }
    return false;
}

void TerminalScreen::togglePause(Engine& engine) {
    GameController* gc = engine.findObjectOfType<GameController>();
    const auto call = [&](std::string_view op) {
        if (!gc) return false;
        const Operation* operation = gc->info().find(op);
        if (!operation) return false;
        engine.call(*gc, *operation, {});
        return true;
    };
    drive_.releaseAll();
    if (engine.time.timeScale > 0.0f) {
        // The scene's own pause button, where it shows one, so that its pause panel opens too.
        if (pressNamed(engine, "GameController.pauseGame") || call("pauseGame")) {
            pausedByKey_ = true;
        }
        return;
    }
    if (pressNamed(engine, "GameController.continueGame") ||
        (pausedByKey_ && call("continueGame"))) {
        pausedByKey_ = false;
        return;
    }
    setStatus(engine, "The level has stopped: choose one of its buttons");
}

// --- layout ----------------------------------------------------------------------------------

void TerminalScreen::ensureRows(int rows) {
    if (rows <= canvas_.height()) return;
    Grid bigger(width_, std::max(rows, canvas_.height() * 2));
    bigger.blit(canvas_, 0, 0, 0, canvas_.height());
    canvas_ = std::move(bigger);
}

void TerminalScreen::newLine() {
    if (col_ > 0) {
        ++row_;
        col_ = 0;
    }
    last_ = Kind::None;
}

void TerminalScreen::blankLine() {
    newLine();
    if (row_ == 0) return;
    bool blank = true;
    for (int x = 0; x < canvas_.width() && blank; ++x) blank = canvas_.at(x, row_ - 1).ch == U' ';
    if (!blank) ++row_;
}

void TerminalScreen::place(const std::vector<Cell>& cells, Kind kind, Button* button,
                           int carousel) {
    const int len = std::min(static_cast<int>(cells.size()), width_);
    if (len == 0) return;
    const bool together =
        (kind == Kind::Icon || last_ == Kind::Icon || kind == last_) && last_ != Kind::None;
    if (col_ > 0 && !(together && col_ + kGap + len <= width_)) newLine();
    if (col_ > 0) col_ += kGap;
    ensureRows(row_ + 1);
    for (int i = 0; i < len; ++i) canvas_.at(col_ + i, row_) = cells[static_cast<std::size_t>(i)];
    if (button) items_.push_back({button, row_, col_, len, groupRow_, carousel});
    col_ += len;
    last_ = kind;
}

void TerminalScreen::placeBlock(const std::vector<Cell>& cells) {
    newLine();
    wrapCells(cells, width_, [&](std::size_t first, std::size_t count) {
        ensureRows(row_ + 1);
        for (std::size_t i = 0; i < count; ++i) {
            canvas_.at(static_cast<int>(i), row_) = cells[first + i];
        }
        ++row_;
    });
    col_ = 0;
    last_ = Kind::None;
}

void TerminalScreen::badge(GameObject& object) {
    if (col_ == 0 || last_ == Kind::None) return;
    const bool marker = nameContains(object, ".PD_");
    const std::string_view text = marker ? " NEW" : " *";
    const int len = static_cast<int>(text.size());
    if (col_ + len > width_) return;
    canvas_.text(col_, row_, text, {color::kYellow, kDefaultColor, kBold});
    col_ += len;
    // The badge belongs to the item before it: widen that item if it is a button.
    if (!items_.empty() && items_.back().row == row_ &&
        items_.back().col + items_.back().width + len == col_) {
        items_.back().width += len;
    }
}

void TerminalScreen::visitCarousel(GameObject& object, Component& component, Scrollbar* bar,
                                   int depth) {
    (void)component;
    newLine();
    Transform& pages = object.transform();
    const int n = static_cast<int>(pages.childCount());
    const float value = bar ? std::clamp(bar->value, 0.0f, 1.0f) : 0.0f;
    const int page =
        n > 1
            ? std::clamp(static_cast<int>(std::lround(value * static_cast<float>(n - 1))), 0, n - 1)
            : 0;
    const int index = static_cast<int>(carousels_.size());
    carousels_.push_back({&component, bar, n, page});
    if (n == 0) return;

    // "< 3/28 >" and a slider that shows the list's glide between pages.
    cells_.clear();
    char buf[32];
    std::snprintf(buf, sizeof buf, "< %d/%d >", page + 1, n);
    appendText(cells_, buf, {color::kCyan, kDefaultColor, kBold});
    if (bar && n > 1) {
        const int slots = std::clamp(width_ - static_cast<int>(cells_.size()) - 4, 0, 21);
        if (slots >= 3) {
            appendText(cells_, "  [", {color::kGrey, kDefaultColor, 0});
            const int at = static_cast<int>(std::lround(value * static_cast<float>(slots - 1)));
            for (int i = 0; i < slots; ++i) {
                cells_.push_back(
                    {i == at ? U'#' : U'-', i == at ? Style{color::kCyan, kDefaultColor, kBold}
                                                    : Style{color::kGrey, kDefaultColor, 0}});
            }
            appendText(cells_, "]", {color::kGrey, kDefaultColor, 0});
        }
    }
    place(cells_, Kind::Label, nullptr, -1);
    newLine();
    visit(pages.child(static_cast<std::size_t>(page)).gameObject(), depth + 1, index);
    newLine();
}

void TerminalScreen::visit(GameObject& object, int depth, int carousel) {
    if (!object.alive() || !object.activeInHierarchy()) return;

    Scrollbar* bar = nullptr;
    if (Component* list = carouselOf(object, bar)) {
        visitCarousel(object, *list, bar, depth);
        return;
    }

    Button* button = object.getComponent<Button>();
    Text* text = object.getComponent<Text>();
    Transform& t = object.transform();
    const bool leaf = t.childCount() == 0;

    if (button) {
        const bool on = button->interactable;
        const Style look{kDefaultColor, kDefaultColor,
                         static_cast<std::uint8_t>(on ? kBold : kDim)};
        Style captionStyle{kDefaultColor, kDefaultColor, static_cast<std::uint8_t>(on ? 0 : kDim)};
        if (text) captionStyle.fg = textColor(text->color);
        cells_.clear();
        cells_.push_back({U'[', look});
        cells_.push_back({U' ', look});
        const std::size_t start = cells_.size();
        if (text) {
            // The caption keeps its markup's look; dimmed when the button cannot be pressed.
            styleMarkup(text->text, captionStyle, caption_);
            for (Cell& c : caption_) {
                if (c.ch == U'\n') c.ch = U' ';
                if (!on) c.style.attrs |= kDim;
            }
            cells_.insert(cells_.end(), caption_.begin(), caption_.end());
        } else {
            appendText(cells_, object.name(), captionStyle);
        }
        const int maxCaption = std::max(1, width_ - 4);
        if (static_cast<int>(cells_.size() - start) > maxCaption) {
            cells_.resize(start + static_cast<std::size_t>(maxCaption));
            cells_.back().ch = U'~';
        }
        cells_.push_back({U' ', look});
        cells_.push_back({U']', look});
        place(cells_, Kind::Button, button, carousel);
    } else if (text) {
        Style base{textColor(text->color), kDefaultColor, 0};
        styleMarkup(text->text, base, cells_);
        // Balances read as bare numbers in the scene: the terminal names them.
        const bool money = nameContains(object, ".moneyText");
        const bool keys = !money && nameContains(object, ".keyText");
        if ((money || keys) && !cells_.empty()) {
            const std::string_view prefix = money ? "Money " : "Keys ";
            cells_.insert(cells_.begin(), prefix.size(), Cell{});
            for (std::size_t i = 0; i < prefix.size(); ++i) {
                cells_[i] = {static_cast<char32_t>(prefix[i]), {kDefaultColor, kDefaultColor, 0}};
            }
            for (std::size_t i = prefix.size(); i < cells_.size(); ++i)
                cells_[i].style.attrs |= kBold;
        }
        const bool multiline =
            std::any_of(cells_.begin(), cells_.end(), [](const Cell& c) { return c.ch == U'\n'; });
        if (!cells_.empty()) {
            if (multiline || static_cast<int>(cells_.size()) > width_ / 2) {
                placeBlock(cells_);
            } else {
                place(cells_, Kind::Label, nullptr, carousel);
            }
        }
    } else if (RawImage* image = object.getComponent<RawImage>(); image && leaf) {
        cells_.clear();
        cells_.push_back({U'*', {textColor(image->color), kDefaultColor, kBold}});
        place(cells_, Kind::Icon, nullptr, carousel);
    } else if (leaf && object.components().empty()) {
        // An empty marker object shown beside the label or button it belongs to.
        const GameObject* parent = object.parent();
        if (parent && (parent->getComponent<Button>() || parent->getComponent<Text>())) {
            badge(object);
        }
        return;
    }

    if (leaf) return;
    const bool panel = !button && !text;
    const int savedGroup = groupRow_;
    if (panel) {
        newLine();
        groupRow_ = row_;
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        visit(t.child(i).gameObject(), depth + 1, carousel);
    }
    if (panel) {
        groupRow_ = savedGroup;
        // The top-level panels of a screen stand apart.
        if (depth <= 1) {
            blankLine();
        } else {
            newLine();
        }
    }
}

void TerminalScreen::refresh(Engine& engine, int W, int H) {
    findCar(engine);
    const int body = std::max(1, H - 2);
    if (level_) {
        // The track on the left, the level's interface in a column on the right.
        const int sidebar = std::max(kSidebarMin, W * 3 / 10);
        mapWidth_ = std::max(1, W - sidebar - 1);
        bodyX_ = mapWidth_ + 2;
        layout(engine, sidebar - 2, body);
    } else {
        mapWidth_ = 0;
        bodyX_ = kMargin;
        layout(engine, W - 2 * kMargin, body);
    }
}

void TerminalScreen::layout(Engine& engine, int width, int height) {
    width_ = std::max(1, width);
    bodyRows_ = std::max(1, height);
    if (canvas_.width() != width_ || canvas_.height() < 64) {
        canvas_.resize(width_, std::max(64, canvas_.height()));
    } else {
        canvas_.clear();
    }
    row_ = 0;
    col_ = 0;
    groupRow_ = 0;
    last_ = Kind::None;
    items_.clear();
    carousels_.clear();

    // A scene load builds a new scene: its first object tells it from the one before, even where
    // the new scene lives at the old one's address.
    Scene* scene = engine.activeScene();
    GameObject* anchor =
        scene && !scene->objects().empty() ? scene->objects().front().get() : nullptr;
    const bool changed = scene != scene_ || anchor != sceneAnchor_.get();
    if (changed || engine.time.frameCount % 30 == 0) {
        persistentRoots_.clear();
        for (GameObject* o : engine.liveObjects()) {
            if (&o->scene() != scene && !o->parent()) persistentRoots_.emplace_back(o);
        }
    }
    if (scene) {
        const auto& objects = scene->objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            GameObject& o = *objects[i];
            if (o.alive() && !o.parent()) visit(o, 0, -1);
        }
    }
    for (const Ref<GameObject>& r : persistentRoots_) {
        if (GameObject* o = r.get(); o && !o->parent()) visit(*o, 0, -1);
    }
    newLine();

    // A scene load builds a new scene object: the focus starts over on it.
    if (changed) {
        scene_ = scene;
        sceneAnchor_ = anchor;
        previous_.clear();
        focus_ = nullptr;
        focusIndex_ = 0;
        scroll_ = 0;
        pausedByKey_ = false;
        drive_.releaseAll();
    }
    updateFocus(engine);
}

void TerminalScreen::updateFocus(Engine& engine) {
    (void)engine;
    visible_.clear();
    for (const Item& it : items_) visible_.push_back(it.button);
    std::sort(visible_.begin(), visible_.end());

    bool jumped = false;
    int index = -1;
    // Buttons that have just appeared (a panel opened, a page turned) take the focus.
    if (!previous_.empty() || focus_.get() == nullptr) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!contains(previous_, items_[i].button)) {
                index = static_cast<int>(i);
                jumped = focus_.get() != items_[i].button;
                break;
            }
        }
    }
    if (index < 0) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].button == focus_.get()) index = static_cast<int>(i);
        }
    }
    if (index < 0 && !items_.empty()) {
        index = std::clamp(focusIndex_, 0, static_cast<int>(items_.size()) - 1);
        jumped = true;
    }
    previous_.swap(visible_);

    if (index < 0) {
        focus_ = nullptr;
        focusIndex_ = 0;
        scroll_ = std::clamp(scroll_, 0, std::max(0, row_ - bodyRows_));
        return;
    }
    const bool moved = focus_.get() != items_[static_cast<std::size_t>(index)].button;
    focusIndex_ = index;
    focus_ = items_[static_cast<std::size_t>(index)].button;
    if (moved || jumped) scrollToFocus(jumped);
    scroll_ = std::clamp(scroll_, 0, std::max(0, row_ - bodyRows_));

    // The focused button, drawn as "[>caption<]" in reverse.
    const Item& it = items_[static_cast<std::size_t>(index)];
    for (int i = 0; i < it.width; ++i) {
        Cell& c = canvas_.at(it.col + i, it.row);
        c.style.attrs = static_cast<std::uint8_t>((c.style.attrs | kReverse | kBold) & ~kDim);
    }
    if (it.width >= 4) {
        canvas_.at(it.col + 1, it.row).ch = U'>';
        // The closing bracket: before any badge that follows the caption.
        for (int i = it.width - 1; i >= 1; --i) {
            if (canvas_.at(it.col + i, it.row).ch == U']') {
                canvas_.at(it.col + i - 1, it.row).ch = U'<';
                break;
            }
        }
    }
}

void TerminalScreen::scrollToFocus(bool jumped) {
    if (items_.empty()) return;
    const Item& it = items_[static_cast<std::size_t>(focusIndex_)];
    if (jumped && it.row - it.groupRow < bodyRows_) {
        // A panel that opened is shown from its top.
        if (it.groupRow < scroll_ || it.row >= scroll_ + bodyRows_) scroll_ = it.groupRow;
    }
    if (it.row < scroll_) scroll_ = std::max(0, it.row - 1);
    if (it.row >= scroll_ + bodyRows_) scroll_ = it.row - bodyRows_ + 2;
    scroll_ = std::clamp(scroll_, 0, std::max(0, row_ - bodyRows_));
}

// --- drawing ---------------------------------------------------------------------------------

void TerminalScreen::draw(Engine& engine, Grid& grid) {
    const int W = grid.width(), H = grid.height();
    lastWidth_ = W;
    lastHeight_ = H;
    grid.clear();
    if (W < kMinWidth || H < kMinHeight) {
        drawTooSmall(grid);
        return;
    }

    // Errors the game logs are shown, never swallowed.
    // Lines the log dropped before this frame saw them are said to be gone, not skipped unseen.
    const Log& log = engine.log();
    if (logSeen_ < log.firstKept()) {
        scratch_.assign("! ");
        scratch_.append(std::to_string(log.firstKept() - logSeen_));
        scratch_.append(" log lines were dropped unseen");
        setStatus(engine, scratch_);
        logSeen_ = log.firstKept();
    }
    for (std::size_t i = logSeen_; i < log.size(); ++i) {
        const LogEntry& entry = *log.at(i);
        if (entry.level == LogLevel::Error) {
            scratch_.assign("! ");
            scratch_.append(entry.text);
            setStatus(engine, scratch_);
        }
    }
    logSeen_ = log.size();
    if (engine.time.realtimeSinceStartup > statusUntil_) status_.clear();

    refresh(engine, W, H);
    const int body = H - 2;
    if (level_) {
        track_.draw(engine, *car_.get(), carBody_.get(), grid, 0, 1, mapWidth_, body);
        for (int y = 1; y <= body; ++y)
            grid.put(mapWidth_, y, U'|', {color::kGrey, kDefaultColor, 0});
    }
    grid.blit(canvas_, scroll_, bodyX_, 1, body);
    const Style more{color::kCyan, kDefaultColor, kBold};
    if (scroll_ > 0) grid.text(W - 8, 1, " ^ more ", more);
    if (scroll_ + body < row_) grid.text(W - 8, H - 2, " v more ", more);

    drawGui(engine, grid);
    if (adOnScreen()) drawAd(engine, grid);
    drawHeader(engine, grid);
    drawHelp(engine, grid);
}

void TerminalScreen::drawHeader(Engine& engine, Grid& grid) {
    const int W = grid.width();
    grid.fill(0, 0, W, 1, U' ', kHeaderStyle);
    header_.assign(" STUNT DRIVE");
    const std::string_view title = sceneTitle(engine.activeSceneIndex());
    if (level_) {
        header_.append("  |  ");
        if (const GameObject* root = activeLevelRoot(engine)) {
            std::string_view name = root->name();
            if (name.rfind("Level ", 0) == 0) name.remove_prefix(6);
            header_.append(name);
        } else {
            header_.append(title);
        }
        if (const CarDriver* d = driver_.get()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "  |  %3d km/h",
                          static_cast<int>(std::lround(std::abs(d->speed()) * 3.6f)));
            header_.append(buf);
        }
        if (engine.time.timeScale == 0.0f) header_.append("  |  STOPPED");
    } else if (!title.empty()) {
        header_.append("  |  ");
        header_.append(title);
    }
    const int used = grid.text(0, 0, header_, kHeaderStyle, W);
    if (!status_.empty()) {
        const int room = W - used - 2;
        if (room > 8) {
            const int len = std::min(room, static_cast<int>(status_.size()));
            grid.text(W - len - 1, 0, status_, {color::kYellow, color::kBar, kBold}, len);
        }
    }
}

void TerminalScreen::drawHelp(Engine& engine, Grid& grid) {
    const int W = grid.width(), H = grid.height();
    struct Entry {
        std::string_view keys, action;
    };
    std::array<Entry, 10> entries{};
    std::size_t n = 0;
    const auto add = [&](std::string_view keys, std::string_view action) {
        entries[n++] = {keys, action};
    };
    if (adOnScreen()) {
        add("X", "close the ad");
    } else if (driving(engine)) {
        add("Up", "gas");
        add("Down", "reverse");
        add("Left/Right", "turn");
        add("Space", "brake");
        add("P", "pause");
        if (!items_.empty()) add("Tab/Enter", "buttons");
    } else {
        if (!items_.empty()) {
            add("Arrows/Tab", "move");
            add("Enter", "press");
            if (items_[static_cast<std::size_t>(focusIndex_)].carousel >= 0)
                add("Left/Right", "page");
        }
        if (row_ > bodyRows_) add("PgUp/PgDn", "scroll");
        if (level_ && pausedByKey_ && engine.time.timeScale == 0.0f) add("P", "continue");
        add("F", "fps");
    }
    add("Q", "quit");

    // Two spaces between entries where the line has room, else one; entries before the last
    // (quit, always shown) give way from the end when even that does not fit.
    const auto length = [&](std::size_t count, std::size_t gap) {
        std::size_t len = gap - 1;
        for (std::size_t i = 0; i < count; ++i) {
            len += entries[i].keys.size() + 1 + entries[i].action.size() + (i ? gap : 0);
        }
        return len;
    };
    const auto room = static_cast<std::size_t>(W);
    std::size_t gap = length(n, 2) <= room ? 2 : 1;
    while (n > 1 && length(n, gap) > room) {
        entries[n - 2] = entries[n - 1];
        --n;
    }
    help_.clear();
    grid.fill(0, H - 1, W, 1, U' ', kHelpStyle);
    int x = static_cast<int>(gap) - 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) {
            help_.append(gap, ' ');
            x += static_cast<int>(gap);
        }
        help_.append(entries[i].keys);
        help_ += ' ';
        help_.append(entries[i].action);
        x += grid.text(x, H - 1, entries[i].keys, kHelpStyle.with(kBold));
        x += 1;
        x += grid.text(x, H - 1, entries[i].action, kHelpStyle);
    }
}

void TerminalScreen::drawGui(Engine& engine, Grid& grid) {
    const GuiRecorder& gui = engine.gui;
    guiOrder_.clear();
    for (std::size_t i = 0; i < gui.size(); ++i) guiOrder_.push_back(i);
    // A lower depth is drawn over a higher one.
    std::stable_sort(guiOrder_.begin(), guiOrder_.end(),
                     [&](std::size_t a, std::size_t b) { return gui[a].depth > gui[b].depth; });
    const float sx = static_cast<float>(grid.width()) / kGuiWidth;
    const float sy = static_cast<float>(grid.height()) / kGuiHeight;
    for (std::size_t i : guiOrder_) {
        const GuiRecorder::Command& c = gui[i];
        const int x = static_cast<int>(std::floor(c.rect.x * sx));
        const int y = static_cast<int>(std::floor(c.rect.y * sy));
        const int w = std::max(1, static_cast<int>(std::lround(c.rect.z * sx)));
        const int h = std::max(1, static_cast<int>(std::lround(c.rect.w * sy)));
        if (c.kind == GuiRecorder::Kind::Texture) {
            // The plain grey texture, tinted by the drawing colour.
            const float grey = c.texture == GuiRecorder::kGrayTexture ? 0.5f : 1.0f;
            const std::int16_t bg =
                paletteColor(c.color.r * grey, c.color.g * grey, c.color.b * grey);
            grid.fill(x, y, w, h, U' ', {kDefaultColor, bg, 0});
        } else {
            const bool onBox = grid.contains(x, y) && grid.at(x, y).style.bg != kDefaultColor;
            const std::int16_t bg = grid.contains(x, y) ? grid.at(x, y).style.bg : kDefaultColor;
            styleMarkup(c.text, {textColor(c.color, onBox), bg, kBold}, cells_);
            int col = 0;
            for (const Cell& cell : cells_) {
                if (cell.ch == U'\n' || col >= w) break;
                Style s = cell.style;
                if (grid.contains(x + col, y)) s.bg = grid.at(x + col, y).style.bg;
                grid.put(x + col, y, cell.ch, s);
                ++col;
            }
        }
    }
}

void TerminalScreen::drawAd(Engine& engine, Grid& grid) {
    const int W = grid.width(), H = grid.height();
    const Style box{color::kWhite, color::kBlack, 0};
    grid.fill(0, 1, W, H - 2, U' ', box);
    for (int x = 0; x < W; ++x) {
        grid.put(x, 1, U'-', box);
        grid.put(x, H - 2, U'-', box);
    }
    for (int y = 1; y < H - 1; ++y) {
        grid.put(0, y, U'|', box);
        grid.put(W - 1, y, U'|', box);
    }
    const std::optional<AdKind> kind = options_.ads->onScreen();
    const bool rewarded = kind && *kind == AdKind::Rewarded;
    const double shown = adSeen_ ? engine.time.realtimeSinceStartup - adShownAt_ : 0.0;
    char line[96];
    int y = H / 2 - 3;
    const auto centred = [&](std::string_view text, Style s) {
        const int len = static_cast<int>(text.size());
        grid.text(std::max(1, (W - len) / 2), y++, text, s, W - 2);
    };
    centred("ADVERTISEMENT", {color::kYellow, color::kBlack, kBold});
    ++y;
    centred(rewarded ? "Rewarded ad" : "Interstitial ad", {color::kWhite, color::kBlack, kBold});
    std::snprintf(line, sizeof line, "%d s on screen", static_cast<int>(shown));
    centred(line, box);
    if (rewarded) {
        if (adRewarded_) {
            centred("Reward earned", {color::kGreen, color::kBlack, kBold});
        } else {
            const int left =
                static_cast<int>(std::ceil(std::max(0.0, options_.rewardedAdSeconds - shown)));
            std::snprintf(line, sizeof line, "Reward in %d s: closing it now forfeits the reward",
                          left);
            centred(line, box);
        }
    }
    ++y;
    centred("Press X to close", {color::kCyan, color::kBlack, kBold});
}

void TerminalScreen::drawTooSmall(Grid& grid) {
    char line[96];
    std::snprintf(line, sizeof line, "The terminal is %dx%d; the game needs at least %dx%d.",
                  grid.width(), grid.height(), kMinWidth, kMinHeight);
    grid.text(0, 0, line, {color::kYellow, kDefaultColor, kBold});
    grid.text(0, 1, "Enlarge the window to go on playing; the game waits.", {});
    grid.text(0, 2, "Q quits.", {});
}

}  // namespace sd::term
