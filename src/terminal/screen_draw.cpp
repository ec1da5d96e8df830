// Drawing the laid-out screen: the header, the body or the level's track and sidebar, the help
// line, the immediate-mode interface and a full-screen ad over everything.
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
#include "platform/preference_store.hpp"
#include "platform/ui.hpp"
#include "terminal/markup.hpp"
namespace sd::term {

namespace {

// The immediate-mode interface draws in screen points of a 1920 x 1080 screen.
constexpr float kGuiWidth = 1920.0f;
constexpr float kGuiHeight = 1080.0f;

const Style kHeaderStyle{color::kWhite, color::kBar, kBold};
const Style kHelpStyle{color::kBlack, color::kGrey, 0};
// How much longer than other messages a failed save stays in the status line.
constexpr double kSaveFailureExtraSeconds = 6.0;
// The narrowest a panel's box is drawn, inside its frame.
constexpr int kPanelMinWidth = 30;

// Any other build index gives an empty title, which drawHeader takes as a sign to leave out the
// separator as well.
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
    // Levels are searched before the free-roam maps, so a level wins if both hold an active root.
    // A null result makes drawHeader fall back to the scene's title.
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

// --- drawing ---------------------------------------------------------------------------------

void TerminalScreen::draw(Engine& engine, Grid& grid) {
    const int W = grid.width(), H = grid.height();
    // Stored before the size check, so the last size is known even for a terminal too small to
    // draw in.
    lastWidth_ = W;
    lastHeight_ = H;
    grid.clear();
    // Returning here leaves logSeen_ and the layout untouched: errors logged meanwhile are read by
    // the first frame that is large enough again.
    if (W < kMinWidth || H < kMinHeight) {
        drawTooSmall(grid);
        return;
    }

    // Errors the game logs are shown, never swallowed.
    // Lines the log dropped before this frame saw them are said to be gone, not skipped unseen.
    const Log& log = engine.log();
    // Log positions count every line since the start, dropped ones included. With logSeen_ at 10
    // and firstKept() at 25, the message reports 15 lines and reading goes on at 25; without this
    // step the loop below would ask for lines no longer kept.
    if (logSeen_ < log.firstKept()) {
        scratch_.assign("! ");
        scratch_.append(std::to_string(log.firstKept() - logSeen_));
        scratch_.append(" log lines were dropped unseen");
        setStatus(engine, scratch_);
        logSeen_ = log.firstKept();
    }
    for (std::size_t i = logSeen_; i < log.size(); ++i) {
        const LogEntry& entry = *log.at(i);
        if (entry.level != LogLevel::Error) continue;
        const std::string_view text = entry.text;
        // Ads that fail to load, or an interstitial not ready, concern no action of the player's:
        // the game goes on without them and the log keeps them.
        if (text.find("failed to load an ad") != std::string_view::npos ||
            text.starts_with("Interstitial ad is not ready")) {
            continue;
        }
        // The game's wording is replaced by advice the player can act on, without the "! " that
        // marks an error.
        if (text.starts_with("Reward ad is not ready")) {
            setStatus(engine, "No ad is ready to watch; try again later");
            continue;
        }
        scratch_.assign("! ");
        scratch_.append(text);
        setStatus(engine, scratch_);
    }
    // Everything up to here has been looked at, whatever its level, so no line is reported twice.
    logSeen_ = log.size();
    if (engine.time.realtimeSinceStartup > statusUntil_) status_.clear();
    // A save that did not reach the disk outranks every other message, and stays longer.
    PreferenceStore& store = engine.prefs();
    // Comparing the count, not the text, lets a second failure with the same text show again.
    // Several failures between two frames give one message, the latest.
    if (const std::uint64_t failures = store.saveFailures(); failures != saveFailuresSeen_) {
        saveFailuresSeen_ = failures;
        setStatus(engine, store.lastSaveFailure());
        // Must follow setStatus: the extra seconds go on top of the deadline of the message just
        // set.
        statusUntil_ += kSaveFailureExtraSeconds;
    }

    // Everything drawn below depends on this call: it finds the car, lays the interface out into
    // canvas_, settles the focus and scroll, and sets bodyX_, mapWidth_ and segments_ for this
    // size.
    refresh(engine, W, H);
    // Row 0 is the header, the last two rows are status and help. At 24 rows the body has 21, in
    // rows 1 to 21.
    const int body = H - 3;
    if (level_) {
        // car_ is dereferenced unchecked, so level_ may be true only while car_ refers to a live
        // object.
        track_.draw(engine, *car_.get(), carBody_.get(), grid, 0, 1, mapWidth_, body);
        for (int y = 1; y <= body; ++y)
            grid.put(mapWidth_, y, U'|', {color::kGrey, kDefaultColor, 0});
    }
    // Segments exist only when the body was folded into columns that fit without scrolling, so
    // this branch ignores scroll_ and draws no "more" marks.
    if (!segments_.empty()) {
        for (const Segment& seg : segments_) {
            // With bodyX_ at 2 and columns 76 wide, the second column (number 1) starts at 2 + 76
            // + 4 = 82.
            const int x0 = bodyX_ + seg.column * (columnWidth_ + kColumnGap);
            for (int r = seg.from; r < seg.to; ++r) {
                for (int c = 0; c < columnWidth_ && c < canvas_.width(); ++c) {
                    const Cell& cell = canvas_.at(c, r);
                    // A segment from canvas row 12 placed at y 0 shows canvas row 14 in grid row 1
                    // + 0 + 14 - 12 = 3; the 1 skips the header.
                    grid.put(x0 + c, 1 + seg.y + r - seg.from, cell.ch, cell.style);
                }
            }
        }
    } else {
        // The count stops at mainRows_ because an open panel's rows follow the body's in the same
        // canvas and would otherwise appear under it. With 30 body rows scrolled by 15, only 15
        // are copied, though 21 would fit.
        grid.blit(canvas_, scroll_, bodyX_, 1, std::clamp(mainRows_ - scroll_, 0, body));
        const Style more{color::kCyan, kDefaultColor, kBold};
        if (scroll_ > 0) grid.text(W - 8, 1, " ^ more ", more);
        if (scroll_ + body < mainRows_) grid.text(W - 8, body, " v more ", more);
    }
    if (panelOpen()) {
        // What lies behind a panel stays in view, dimmed.
        for (int y = 1; y <= body; ++y) {
            // The attribute is added to those already set, so bold and reverse survive. This has
            // to come before drawPanel, or the panel would be dimmed too.
            for (int x = 0; x < W; ++x) grid.at(x, y).style.attrs |= kDim;
        }
        drawPanel(grid);
    }

    // From here on, later calls cover earlier ones: the immediate-mode interface lies over the
    // body and panel, an ad over both, and the quit question over the ad. The header, status and
    // help lines come last because each clears its own row, wiping whatever was drawn there.
    drawGui(engine, grid);
    if (adOnScreen()) drawAd(engine, grid);
    if (askQuit_) drawQuitQuestion(grid);
    drawHeader(engine, grid);
    drawStatus(grid);
    drawHelp(engine, grid);
}

void TerminalScreen::drawQuitQuestion(Grid& grid) {
    const int W = grid.width(), H = grid.height();
    constexpr std::string_view kQuestion = "Quit Stunt Drive?";
    constexpr std::string_view kSaved = "Your progress is saved.";
    constexpr std::string_view kKeys = "Y or Enter: quit    N or Esc: keep playing";
    // The key line is the longest text, at 42 characters, and sets the width: 48 with a border and
    // two blanks on each side. A longer question or saved line would need to be measured here
    // instead. On an 80 x 24 terminal the box starts at column 16, row 8.
    const int boxW = static_cast<int>(kKeys.size()) + 6;
    const int boxH = 7;
    const int x0 = (W - boxW) / 2, y0 = (H - boxH) / 2;
    const Style frame{color::kYellow, kDefaultColor, kBold};
    grid.fill(x0, y0, boxW, boxH, U' ', {});
    for (int x = x0; x < x0 + boxW; ++x) {
        grid.put(x, y0, U'-', frame);
        grid.put(x, y0 + boxH - 1, U'-', frame);
    }
    for (int y = y0; y < y0 + boxH; ++y) {
        grid.put(x0, y, y == y0 || y == y0 + boxH - 1 ? U'+' : U'|', frame);
        grid.put(x0 + boxW - 1, y, y == y0 || y == y0 + boxH - 1 ? U'+' : U'|', frame);
    }
    grid.text(x0 + 3, y0 + 2, kQuestion, {kDefaultColor, kDefaultColor, kBold});
    grid.text(x0 + 3, y0 + 3, kSaved, {});
    grid.text(x0 + 3, y0 + 4, kKeys, {color::kCyan, kDefaultColor, kBold});
}

// Draws the open panel from the tail of canvas_, rows panelTop_ up to row_, where the layout
// stopped. Call it only while panelOpen() holds and before anything moves row_ again.
void TerminalScreen::drawPanel(Grid& grid) {
    const int W = grid.width();
    const int rows = row_ - panelTop_;
    const int shown = std::min(rows, panelRows_);
    // The box is as wide as what it holds, within the panel's width.
    int used = kPanelMinWidth;
    // All the panel's rows are measured, also those scrolled out of view, so the box keeps its
    // width while scrolling. Each row is searched from the right and only beyond the width found
    // so far. A last character in column 41 gives 42 columns, a box 46 wide with frame and blanks.
    for (int r = panelTop_; r < row_; ++r) {
        for (int c = std::min(panelWidth_, canvas_.width()) - 1; c >= used; --c) {
            if (canvas_.at(c, r).ch != U' ') {
                used = c + 1;
                break;
            }
        }
    }
    const int inner = std::min(used, panelWidth_);
    const int boxW = inner + 4;
    const int boxH = shown + 2;
    const int x0 = std::max(0, (W - boxW) / 2);
    // Centred within the body, with the 1 keeping it below the header: a box of 9 rows in a body
    // of 21 starts at row 7.
    const int y0 = 1 + std::max(0, (bodyRows_ - boxH) / 2);
    const Style frame{color::kCyan, kDefaultColor, kBold};
    grid.fill(x0, y0, boxW, boxH, U' ', {});
    for (int x = x0 + 1; x < x0 + boxW - 1; ++x) {
        grid.put(x, y0, U'-', frame);
        grid.put(x, y0 + boxH - 1, U'-', frame);
    }
    for (int y = y0 + 1; y < y0 + boxH - 1; ++y) {
        grid.put(x0, y, U'|', frame);
        grid.put(x0 + boxW - 1, y, U'|', frame);
    }
    for (const int x : {x0, x0 + boxW - 1}) {
        grid.put(x, y0, U'+', frame);
        grid.put(x, y0 + boxH - 1, U'+', frame);
    }
    for (int r = 0; r < shown; ++r) {
        // panelScroll_ is a row of the canvas, not an offset into the panel, so its smallest value
        // is panelTop_ and not 0.
        const int from = panelScroll_ + r;
        if (from >= row_) break;
        for (int c = 0; c < inner && c < canvas_.width(); ++c) {
            const Cell& cell = canvas_.at(c, from);
            grid.put(x0 + 2 + c, y0 + 1 + r, cell.ch, cell.style);
        }
    }
    // The marks are written over the frame itself, so they cost no row of text; the offset of 10
    // leaves one dash and the corner to their right.
    if (panelScroll_ > panelTop_) grid.text(x0 + boxW - 10, y0, " ^ more ", frame);
    if (panelScroll_ + shown < row_) grid.text(x0 + boxW - 10, y0 + boxH - 1, " v more ", frame);
}

void TerminalScreen::drawStatus(Grid& grid) {
    const int W = grid.width(), y = grid.height() - 2;
    // Cleared even when there is no message, since the interface drawn earlier may have reached
    // this row.
    grid.fill(0, y, W, 1, U' ', {});
    if (status_.empty()) return;
    grid.text(1, y, status_, {color::kYellow, kDefaultColor, kBold}, W - 2);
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
            // A test for the prefix: "Level 12" is shown as "12", while a name without it is shown
            // whole.
            if (name.rfind("Level ", 0) == 0) name.remove_prefix(6);
            header_.append(name);
        } else {
            header_.append(title);
        }
        if (const CarDriver* d = driver_.get()) {
            char buf[32];
            // The factor 3.6 turns metres per second into km/h, and the absolute value keeps
            // reversing from showing as negative: -10 reads as 36. Padding to three digits stops
            // what follows from shifting as the speed changes.
            std::snprintf(buf, sizeof buf, "  |  %3d km/h",
                          static_cast<int>(std::lround(std::abs(d->speed()) * 3.6f)));
            header_.append(buf);
        }
        if (engine.time.timeScale == 0.0f) header_.append("  |  STOPPED");
    } else if (!title.empty()) {
        header_.append("  |  ");
        header_.append(title);
    }
    grid.text(0, 0, header_, kHeaderStyle, W);
}

// Collects the keys that work in the present state, trims them to the width, then writes them both
// to the grid and to help_. The order of the branches matters: the quit question comes before an
// ad, and an ad before driving.
void TerminalScreen::drawHelp(Engine& engine, Grid& grid) {
    const int W = grid.width(), H = grid.height();
    struct Entry {
        std::string_view keys, action;
    };
    std::array<Entry, 10> entries{};
    std::size_t n = 0;
    const auto add = [&](std::string_view keys, std::string_view action) {
        // Nothing checks the bound here. The longest branch adds eight entries with quit, so the
        // array of ten has room for two more.
        entries[n++] = {keys, action};
    };
    if (askQuit_) {
        add("Y/Enter", "quit");
        add("N/Esc", "keep playing");
    } else if (adOnScreen()) {
        add("X", "close the ad");
    } else if (driving(engine)) {
        add("Up", "gas");
        add("Down", "reverse");
        add("Left/Right", "turn");
        add("Space", "brake");
        add("P/Esc", "pause");
        if (!items_.empty()) add("Tab", "buttons");
    } else {
        if (!items_.empty()) {
            add("Arrows/Tab", "move");
            add("Enter/Space", "press");
            // The index is valid because refresh, run earlier in draw, ends in updateFocus, which
            // keeps focusIndex_ inside a non-empty items_.
            if (items_[static_cast<std::size_t>(focusIndex_)].carousel >= 0)
                add("Left/Right", "page");
        }
        // view() gives the open panel's rows when there is one, so scrolling is offered for
        // whichever the keys would move.
        if (const View v = view(); v.end - v.top > v.rows) {
            add("PgUp/PgDn", "scroll");
        }
        if (level_ && pausedByKey_ && engine.time.timeScale == 0.0f) add("P", "continue");
        if (panelOpen() && std::any_of(items_.begin(), items_.end(), [](const Item& it) {
                return it.button->pressable() && closes(*it.button);
            })) {
            add("Esc", "close");
        }
        add("F", "fps");
    }
    // Must stay the last entry added, because the shortening below keeps the last one. The quit
    // question has its own two entries instead.
    if (!askQuit_) add("Q", "quit");

    // Two spaces between entries where the line has room, else one; entries before the last
    // (quit, always shown) give way from the end when even that does not fit.
    const auto length = [&](std::size_t count, std::size_t gap) {
        // Starts with the left margin, one column for a gap of 2 and none for a gap of 1. "F fps"
        // and "Q quit" with a gap of 2 take 1 + 5 + 2 + 6 = 14 columns.
        std::size_t len = gap - 1;
        for (std::size_t i = 0; i < count; ++i) {
            len += entries[i].keys.size() + 1 + entries[i].action.size() + (i ? gap : 0);
        }
        return len;
    };
    const auto room = static_cast<std::size_t>(W);
    std::size_t gap = length(n, 2) <= room ? 2 : 1;
    while (n > 1 && length(n, gap) > room) {
        // The last entry moves over the one before it, so each round drops the second to last. The
        // gap stays at 1 even if dropping entries makes room for 2.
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
        // In a rect, z is the width and w the height. At 80 x 24 a cell covers 24 x 45 points, so
        // a rect at 500, 100 of size 240 x 45 becomes column 20, row 2, 10 cells wide and 1 high.
        // The minimum of 1 keeps thin shapes visible.
        const int w = std::max(1, static_cast<int>(std::lround(c.rect.z * sx)));
        const int h = std::max(1, static_cast<int>(std::lround(c.rect.w * sy)));
        if (c.kind == GuiRecorder::Kind::Texture) {
            // The plain grey texture, tinted by the drawing colour.
            const float grey = c.texture == GuiRecorder::kGrayTexture ? 0.5f : 1.0f;
            const std::int16_t bg =
                paletteColor(c.color.r * grey, c.color.g * grey, c.color.b * grey);
            grid.fill(x, y, w, h, U' ', {kDefaultColor, bg, 0});
        } else {
            // The text colour depends on whether a background is already drawn at its first cell,
            // so boxes must come earlier in the order than the labels on them. A start outside the
            // grid counts as no box.
            const bool onBox = grid.contains(x, y) && grid.at(x, y).style.bg != kDefaultColor;
            const std::int16_t bg = grid.contains(x, y) ? grid.at(x, y).style.bg : kDefaultColor;
            styleMarkup(c.text, {textColor(c.color, onBox), bg, kBold}, cells_);
            int col = 0;
            for (const Cell& cell : cells_) {
                // Only the first line of a label is shown, cut at the width of its rect.
                if (cell.ch == U'\n' || col >= w) break;
                Style s = cell.style;
                // The background is read again for each cell, so a label running past the edge of
                // a box takes on what lies under each character.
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
    // options_.ads is used unchecked: call this only when adOnScreen() is true, as draw does.
    const std::optional<AdKind> kind = options_.ads->onScreen();
    const bool rewarded = kind && *kind == AdKind::Rewarded;
    // Until adSeen_ is set, adShownAt_ is not used and the time counts as zero.
    const double shown = adSeen_ ? engine.time.realtimeSinceStartup - adShownAt_ : 0.0;
    char line[96];
    int y = H / 2 - 3;
    // Each call moves y down a row, and the bare increments between calls leave blank rows. The
    // length is counted in bytes, which equals columns only for plain ASCII text like the lines
    // here.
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
            // Rounded up, while the time shown above is cut down, so the two add up: after 3.2 of
            // 5 seconds they read 3 and 2. It cannot go below zero if the time has passed before
            // adRewarded_ is set.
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

// Uses nothing from the layout, since draw calls it before refresh has run for this size.
void TerminalScreen::drawTooSmall(Grid& grid) {
    char line[96];
    std::snprintf(line, sizeof line, "The terminal is %dx%d; the game needs at least %dx%d.",
                  grid.width(), grid.height(), kMinWidth, kMinHeight);
    grid.text(0, 0, line, {color::kYellow, kDefaultColor, kBold});
    grid.text(0, 1, "Enlarge the window to go on playing; the game waits.", {});
    grid.text(0, 2, "Q quits.", {});
}

}  // namespace sd::term
