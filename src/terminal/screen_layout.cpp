// How a scene's objects are laid out as lines of the terminal screen: which object is a line, a
// button, a carousel page or a badge, where the focus goes and how the body scrolls to it.
#include "terminal/screen.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "diagnostics/fps.hpp"
#include "game/car_driver.hpp"
#include "game/content.hpp"
#include "game/scenes.hpp"
#include "level/car_tag.hpp"
#include "level/game_controller.hpp"
#include "menu/carousel.hpp"
#include "menu/menu_manager.hpp"
#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/object_names.hpp"
#include "platform/physics.hpp"
#include "platform/preference_store.hpp"
#include "platform/ui.hpp"
#include "profile/keys.hpp"
#include "terminal/markup.hpp"
namespace sd::term {

namespace {

constexpr int kGap = 2;          // columns between items of one line
constexpr int kMargin = 2;       // left margin of the interface outside a level
constexpr int kSidebarMin = 26;  // the level's interface column
constexpr int kPanelWidth = 72;  // the widest a panel's text runs
constexpr int kColumnMin = 80;   // a column of the body is at least this wide
constexpr int kMaxColumns = 3;
constexpr int kPanelMargin = 4;  // columns of the body left free beside a panel's box

bool contains(const std::vector<const Button*>& sorted, const Button* b) {
    return std::binary_search(sorted.begin(), sorted.end(), b);
}

void appendText(std::vector<Cell>& cells, std::string_view text, Style style) {
    std::size_t pos = 0;
    while (pos < text.size()) cells.push_back({nextCodePoint(text, pos), style});
}

// Whether the scene has taken away the buy button beside `label`: the item it sold is owned.
bool besideSoldItem(const GameObject& label) {
    const GameObject* parent = label.parent();
    if (!parent) return false;
    const Transform& t = parent->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& c = t.child(i).gameObject();
        if (c.alive() && !c.activeSelf() && c.getComponent<Button>() &&
            nameContains(c, "BuyButtons[")) {
            return true;
        }
    }
    return false;
}

// The car type a garage page's select button chooses, as the scene's own car-type top names it.
const Text* pageCarType(const GameObject& page, const MenuManager* menu) {
    if (!menu) return nullptr;
    const Transform& t = page.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const Button* b = t.child(i).gameObject().getComponent<Button>();
        if (!b) continue;
        for (const ClickAction& a : b->clicks()) {
            if (!a.operation || a.operation->name != "SetCarType" || a.arg.kind != ArgKind::Int) {
                continue;
            }
            const auto type = static_cast<std::size_t>(a.arg.i);
            if (a.arg.i < 0 || type >= menu->GarageTypeTops.size()) return nullptr;
            const GameObject* top = menu->GarageTypeTops[type].get();
            return top ? top->getComponent<Text>() : nullptr;
        }
    }
    return nullptr;
}

// The selection a settings button stores, so that the choice in force can be marked: the
// operation, the profile key it writes and the value (the button's argument when 0).
struct Setting {
    std::string_view operation;
    std::string_view key;
    int value;
};
constexpr std::array<Setting, 4> kSettings = {{
    {"SetCameraDistance", keys::CameraDistance, 0},
    {"SelectSkybox", keys::Skybox, 0},
    {"CarAngleLow", keys::CarAngle, 1},
    {"CarAngleHigh", keys::CarAngle, 2},
}};

bool chosenSetting(const Button& b, const PreferenceStore& store) {
    for (const ClickAction& a : b.clicks()) {
        if (!a.operation) continue;
        for (const Setting& s : kSettings) {
            if (a.operation->name != s.operation) continue;
            const int value = s.value ? s.value : a.arg.i;
            return store.hasKey(s.key) && store.getInt(s.key) == value;
        }
    }
    return false;
}

// The level markers of the mode whose tab marker is `modeMarker`, or null.
const std::vector<Ref<GameObject>>* levelMarkersOf(const GameObject& modeMarker,
                                                   const MenuManager& menu) {
    const struct {
        std::string_view name;
        const std::vector<Ref<GameObject>>* levels;
    } groups[] = {
        {".PD_GM_MR", &menu.PD_MR}, {".PD_GM_CR", &menu.PD_CR}, {".PD_GM_SR", &menu.PD_SR},
        {".PD_GM_PL", &menu.PD_PL}, {".PD_GM_FR", &menu.PD_FR}, {".PD_GM_Season", &menu.PD_Season},
    };
    for (const auto& g : groups) {
        bool match = false;
        modeMarker.forEachName([&](std::string_view n) {
            match = match ||
                    (n.size() >= g.name.size() && n.substr(n.size() - g.name.size()) == g.name);
        });
        if (match) return g.levels;
    }
    return nullptr;
}

}  // namespace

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
    std::string_view text = marker ? " NEW" : " *";
    // A mode's marker stays while the mode holds levels not opened yet: it says how many.
    char count[24];
    if (const auto* levels = menu_.get() ? levelMarkersOf(object, *menu_) : nullptr) {
        const auto shown = std::count_if(levels->begin(), levels->end(), [](const auto& r) {
            return r.get() && r->activeInHierarchy();
        });
        if (shown > 0) {
            std::snprintf(count, sizeof count, " %d NEW", static_cast<int>(shown));
            text = count;
        }
    }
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
    // A garage page names the car type of the car on it: the garage's own top names the
    // selected car's type, which may be another page's.
    GameObject& shown = pages.child(static_cast<std::size_t>(page)).gameObject();
    if (const Text* type = pageCarType(shown, menu_.get())) {
        appendText(cells_, "  ", {});
        styleMarkup(type->text, {kDefaultColor, kDefaultColor, kBold}, caption_);
        cells_.insert(cells_.end(), caption_.begin(), caption_.end());
    }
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
    visit(shown, depth + 1, index);
    newLine();
}

void TerminalScreen::visit(GameObject& object, int depth, int carousel) {
    if (!object.alive()) return;
    if (!object.activeInHierarchy()) {
        // What the scene starts with hidden may open over it later; what it hides after showing
        // it (the driving controls behind a pause) is part of its screen.
        if (firstLayout_ && !object.activeSelf()) noteInactive(object);
        return;
    }
    if (!inPanel_ && isPanel(object)) {
        openNow_.push_back(&object);
        return;
    }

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
        // A button that cannot be pressed is grey and dim, caption and brackets alike.
        const std::int16_t fg = on ? kDefaultColor : color::kGrey;
        const Style look{fg, kDefaultColor, static_cast<std::uint8_t>(on ? kBold : kDim)};
        Style captionStyle{fg, kDefaultColor, static_cast<std::uint8_t>(on ? 0 : kDim)};
        if (text && on) captionStyle.fg = textColor(text->color);
        cells_.clear();
        cells_.push_back({U'[', look});
        cells_.push_back({U' ', look});
        const std::size_t start = cells_.size();
        if (text) {
            // The caption keeps its markup's look; dimmed when the button cannot be pressed.
            styleMarkup(text->text, captionStyle, caption_);
            for (Cell& c : caption_) {
                if (c.ch == U'\n') c.ch = U' ';
                if (!on) {
                    c.style.attrs |= kDim;
                    c.style.fg = fg;
                }
            }
            cells_.insert(cells_.end(), caption_.begin(), caption_.end());
        } else {
            appendText(cells_, object.name(), captionStyle);
        }
        if (engine_ && chosenSetting(*button, engine_->prefs())) {
            appendText(cells_, " (current)", {color::kGreen, kDefaultColor, kBold});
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
        // A card beside the buy button a purchase took away reads as owned at once, though the
        // scene turns its grey card into the owned one only at its next start.
        if (besideSoldItem(object)) {
            static constexpr std::u32string_view kLocked = U" (locked)";
            if (cells_.size() >= kLocked.size() &&
                std::equal(kLocked.begin(), kLocked.end(), cells_.end() - kLocked.size(),
                           [](char32_t c, const Cell& cell) { return c == cell.ch; })) {
                cells_.resize(cells_.size() - kLocked.size());
            }
            appendText(cells_, " (owned)", {color::kGreen, kDefaultColor, kBold});
        }
        // Balances read as bare numbers in the scene, the garage's picture and top show the
        // selected car: the terminal names them.
        const bool money = nameContains(object, ".moneyText");
        const bool keys = !money && nameContains(object, ".keyText");
        const bool selectedCar = nameContains(object, ".CarImages[");
        const bool selectedType = nameContains(object, ".GarageTypeTops[");
        if ((money || keys || selectedCar || selectedType) && !cells_.empty()) {
            const std::string_view prefix = money         ? "Money "
                                            : keys        ? "Keys "
                                            : selectedCar ? "Selected car: "
                                                          : "Selected car type: ";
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
                // A button's own label (a star's state, a marker) stands beside it.
                const GameObject* parent = object.parent();
                const bool onButton = parent && parent->getComponent<Button>();
                place(cells_, onButton ? Kind::Icon : Kind::Label, nullptr, carousel);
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
        // Where a top-level panel begins, the body may break into another column.
        if (depth <= 1 && !inPanel_) breaks_.push_back(row_);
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
    panelWidth_ = std::max(1, std::min(kPanelWidth, W - 2 * kPanelMargin - 4));
    const int body = std::max(1, H - 3);  // the header above, the status and help lines below
    if (level_) {
        // The track on the left, the level's interface in a column on the right.
        const int sidebar = std::max(kSidebarMin, W * 3 / 10);
        mapWidth_ = std::max(1, W - sidebar - 1);
        bodyX_ = mapWidth_ + 2;
        layout(engine, sidebar - 2, body);
    } else {
        mapWidth_ = 0;
        bodyX_ = kMargin;
        // A wide terminal shows the screen's panels in columns side by side, where they then fit
        // without scrolling; else in one column as wide as the terminal.
        const int columns = std::clamp(W / kColumnMin, 1, kMaxColumns);
        if (columns > 1) {
            const int columnWidth = (W - 2 * kMargin - (columns - 1) * kColumnGap) / columns;
            layout(engine, columnWidth, body);
            if (fold(columns, columnWidth)) return;
        }
        layout(engine, W - 2 * kMargin, body);
    }
}

void TerminalScreen::layout(Engine& engine, int width, int height) {
    engine_ = &engine;
    width_ = std::max(1, width);
    bodyRows_ = std::max(1, height);
    const int canvasWidth = std::max(width_, panelWidth_);
    if (canvas_.width() != canvasWidth || canvas_.height() < 64) {
        canvas_.resize(canvasWidth, std::max(64, canvas_.height()));
    } else {
        canvas_.clear();
    }
    row_ = 0;
    col_ = 0;
    groupRow_ = 0;
    last_ = Kind::None;
    items_.clear();
    carousels_.clear();
    openNow_.clear();
    breaks_.clear();
    segments_.clear();

    // A scene load builds a new scene: its first object tells it from the one before, even where
    // the new scene lives at the old one's address.
    Scene* scene = engine.activeScene();
    GameObject* anchor =
        scene && !scene->objects().empty() ? scene->objects().front().get() : nullptr;
    const bool changed = scene != scene_ || anchor != sceneAnchor_.get();
    firstLayout_ = changed;
    if (changed) {
        fall_ = Fall::None;
        seenInactive_.clear();
        panels_.clear();
        returnFocus_ = nullptr;
    }
    if (changed) menu_ = engine.findObjectOfType<MenuManager>();
    if (changed || engine.time.frameCount % 30 == 0) {
        persistentRoots_.clear();
        // The objects kept across scene loads live in a scene of their own, as long as the
        // engine: once one is known, that scene is read directly, without a list made anew.
        if (persistentEngine_ != &engine) {
            persistentEngine_ = &engine;
            persistentScene_ = nullptr;
        }
        if (!persistentScene_) {
            for (GameObject* o : engine.liveObjects()) {
                if (&o->scene() != scene) {
                    persistentScene_ = &o->scene();
                    break;
                }
            }
        }
        if (persistentScene_) {
            for (const auto& o : persistentScene_->objects()) {
                if (o->alive() && !o->parent()) persistentRoots_.emplace_back(o.get());
            }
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
    mainRows_ = row_;
    trackPanels();
    panelTop_ = -1;
    if (GameObject* panel = topPanel()) layoutPanel(*panel);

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
    const View v = view();
    if (*v.scroll < v.top) *v.scroll = v.top;

    bool jumped = false;
    int index = -1;
    // A panel that closed gives the focus back to where it was when the panel opened.
    if (Button* back = returnFocus_.get()) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].button == back) index = static_cast<int>(i);
        }
        returnFocus_ = nullptr;
    }
    // Buttons that have just appeared (a panel opened, a page turned) take the focus: the first
    // of them that can be pressed, else the first.
    if (index < 0 && (!previous_.empty() || focus_.get() == nullptr)) {
        int firstNew = -1;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (contains(previous_, items_[i].button)) continue;
            if (firstNew < 0) firstNew = static_cast<int>(i);
            if (items_[i].button->interactable) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index < 0) index = firstNew;
        if (index >= 0) jumped = focus_.get() != items_[static_cast<std::size_t>(index)].button;
    }
    if (index < 0) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].button == focus_.get()) index = static_cast<int>(i);
        }
    }
    // The focused button went away (a buy button once its car is bought): the focus stays with
    // what stood beside it, the page's own select button first.
    if (index < 0 && focusParent_.get()) {
        for (std::size_t i = 0; i < items_.size() && index < 0; ++i) {
            const Button* b = items_[i].button;
            if (b->interactable && b->gameObject().parent() == focusParent_.get()) {
                index = static_cast<int>(i);
            }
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
        *v.scroll = std::clamp(*v.scroll, v.top, std::max(v.top, v.end - v.rows));
        return;
    }
    const bool moved = focus_.get() != items_[static_cast<std::size_t>(index)].button;
    focusIndex_ = index;
    focus_ = items_[static_cast<std::size_t>(index)].button;
    focusParent_ = focus_->gameObject().parent();
    if (moved || jumped) scrollToFocus(jumped);
    *v.scroll = std::clamp(*v.scroll, v.top, std::max(v.top, v.end - v.rows));

    // The focused button, drawn as "[>caption<]" in reverse.
    const Item& it = items_[static_cast<std::size_t>(index)];
    for (int i = 0; i < it.width; ++i) {
        Cell& c = canvas_.at(it.col + i, it.row);
        // A focused button that cannot be pressed stays dimmed.
        const std::uint8_t dim = it.button->interactable ? 0 : kDim;
        c.style.attrs =
            static_cast<std::uint8_t>(((c.style.attrs | kReverse | kBold) & ~kDim) | dim);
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
    const View v = view();
    int& scroll = *v.scroll;
    if (jumped && it.row - it.groupRow < v.rows) {
        // A group that appeared is shown from its top.
        if (it.groupRow < scroll || it.row >= scroll + v.rows) scroll = it.groupRow;
    }
    if (it.row < scroll) scroll = std::max(v.top, it.row - 1);
    if (it.row >= scroll + v.rows) scroll = it.row - v.rows + 2;
    scroll = std::clamp(scroll, v.top, std::max(v.top, v.end - v.rows));
}

}  // namespace sd::term
