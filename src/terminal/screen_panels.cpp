// Panels and columns: a panel the scene opens over its screen is laid out apart and drawn as a
// box with the focus of its own; on a wide terminal the body's panels stand in columns.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/game_object.hpp"
#include "platform/object_names.hpp"
#include "platform/ui.hpp"
#include "terminal/markup.hpp"
#include "terminal/screen.hpp"

namespace sd::term {

namespace {

void appendText(std::vector<Cell>& cells, std::string_view text, Style style) {
    std::size_t pos = 0;
    while (pos < text.size()) cells.push_back({nextCodePoint(text, pos), style});
}

bool isContainer(const GameObject& o) {
    return !o.getComponent<Button>() && !o.getComponent<Text>();
}

bool nameContainsAny(const GameObject& o, std::initializer_list<std::string_view> parts) {
    bool found = false;
    o.forEachName([&](std::string_view n) {
        for (std::string_view p : parts) found = found || n.find(p) != std::string::npos;
    });
    return found;
}

// Whether anything under `o` that is shown is a button (or, with `text`, a label).
bool holds(const GameObject& o, bool text) {
    const Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& c = t.child(i).gameObject();
        if (!c.alive() || !c.activeSelf()) continue;
        if (c.getComponent<Button>() || (text && c.getComponent<Text>()) || holds(c, text)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool TerminalScreen::isPanel(GameObject& object) const {
    if (!isContainer(object)) return false;
    // A loading screen stands over an emptied screen.
    if (!object.parent()) return nameContains(object, "loadingScreen") && holds(object, true);
    // What the scene binds as a canvas or a panel (but for the driving controls, which are part
    // of the level's screen), and any group of buttons the scene began with hidden.
    if (nameContainsAny(object, {"anvas", "anel"}) && !nameContainsAny(object, {"ontrols"})) {
        return holds(object, true);
    }
    for (const Ref<GameObject>& r : seenInactive_) {
        if (r.get() == &object) return holds(object, false);
    }
    return false;
}

void TerminalScreen::noteInactive(GameObject& object) {
    if (!isContainer(object)) return;
    for (const Ref<GameObject>& r : seenInactive_) {
        if (r.get() == &object) return;
    }
    seenInactive_.emplace_back(&object);
}

void TerminalScreen::trackPanels() {
    const auto openNow = [&](const GameObject* o) {
        return o && std::find(openNow_.begin(), openNow_.end(), o) != openNow_.end();
    };
    // Closed panels leave; when the one on top closes, the focus goes back to where it was
    // before the lowest of the closed ones above every panel still open opened.
    std::size_t kept = 0;
    Ref<Button> back;
    bool topClosed = false;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (openNow(panels_[i].panel.get())) {
            panels_[kept++] = panels_[i];
            back = nullptr;
        } else {
            if (!back.get()) back = panels_[i].returnTo;
            topClosed = i + 1 == panels_.size();
        }
    }
    const GameObject* before = topPanel();
    panels_.resize(kept);
    if (topClosed && back.get()) returnFocus_ = back;
    // A panel that opens as another closes (a chest's opening, then its reward) returns the
    // focus where the closing one would have, when the focus is on nothing shown.
    Button* focus = focus_.get();
    const Ref<Button> opener =
        focus && focus->gameObject().activeInHierarchy() ? focus_ : (topClosed ? back : focus_);
    for (GameObject* o : openNow_) {
        const bool known = std::any_of(panels_.begin(), panels_.end(),
                                       [&](const OpenPanel& p) { return p.panel.get() == o; });
        if (!known) {
            panels_.push_back({Ref<GameObject>(o), opener});
            returnFocus_ = nullptr;
            if (engine_) explainEnd(*engine_, *o);
        }
    }
    if (topPanel() != before) panelScroll_ = 0;
}

GameObject* TerminalScreen::topPanel() const {
    return panels_.empty() ? nullptr : panels_.back().panel.get();
}

void TerminalScreen::layoutPanel(GameObject& panel) {
    const int savedWidth = width_;
    const std::size_t bodyItems = items_.size();
    width_ = panelWidth_;
    panelTop_ = row_;
    groupRow_ = row_;
    inPanel_ = true;
    if (const std::string_view fall = fallMessage(); !fall.empty()) {
        cells_.clear();
        appendText(cells_, fall, {color::kYellow, kDefaultColor, kBold});
        placeBlock(cells_);
    }
    Transform& t = panel.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) visit(t.child(i).gameObject(), 1, -1);
    inPanel_ = false;
    newLine();
    if (row_ == panelTop_) {
        ensureRows(row_ + 1);
        ++row_;
    }
    width_ = savedWidth;
    // While a panel is open, only its buttons take the focus.
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(bodyItems));
    panelRows_ = std::max(1, std::min(row_ - panelTop_, bodyRows_ - 2));
}

TerminalScreen::View TerminalScreen::view() {
    if (panelOpen()) return {panelTop_, row_, panelRows_, &panelScroll_};
    if (!segments_.empty()) return {0, mainRows_, std::max(mainRows_, bodyRows_), &scroll_};
    return {0, mainRows_, bodyRows_, &scroll_};
}

bool TerminalScreen::fold(int columns, int columnWidth) {
    segments_.clear();
    if (mainRows_ <= 0) return false;
    breaks_.push_back(mainRows_);
    // The pieces between breaks, in order; the columns take runs of them, the cuts chosen so
    // that the tallest column is as short as it can be (a few pieces: every choice is tried).
    std::size_t n = 0;
    for (std::size_t i = 0, from = 0; i < breaks_.size(); ++i) {
        if (breaks_[i] > static_cast<int>(from)) {
            breaks_[n++] = breaks_[i];
            from = static_cast<std::size_t>(breaks_[i]);
        }
    }
    breaks_.resize(n);
    const auto top = [&](std::size_t piece) { return piece == 0 ? 0 : breaks_[piece - 1]; };
    const auto rows = [&](std::size_t first, std::size_t end) {
        return first >= end ? 0 : breaks_[end - 1] - top(first);
    };
    std::size_t bestA = n, bestB = n;
    int best = mainRows_ + 1;
    for (std::size_t a = 0; a <= n; ++a) {
        for (std::size_t b = a; b <= n; ++b) {
            if (columns < 3 && b != n) continue;
            const int tallest = std::max({rows(0, a), rows(a, b), rows(b, n)});
            if (tallest < best) {
                best = tallest;
                bestA = a;
                bestB = b;
            }
        }
    }
    if (best > bodyRows_) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const int column = i < bestA ? 0 : i < bestB ? 1 : 2;
        const std::size_t first = column == 0 ? 0 : column == 1 ? bestA : bestB;
        segments_.push_back({top(i), breaks_[i], column, top(i) - top(first)});
    }
    columnWidth_ = columnWidth;
    scroll_ = 0;
    return true;
}

}  // namespace sd::term
