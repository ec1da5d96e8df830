/*
 * Turns the scene's object tree into ImGui windows each frame and carries clicks back to the scene
 * as presses. build() collects the root objects, picks the layout for a level or a menu, and walks
 * the trees with visit(), which hands each object to a drawing routine. Those routines share the
 * text buffers runs_ and scratch_ and the state of the open line. A click is merely noted while
 * drawing and is performed by applyPress(); beforeTick() and afterTick() do the work on either
 * side of the engine's tick. loadFonts() must run first, since nearly every size is a multiple of
 * unit_.
 */
#include "window/screens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <imgui.h>

#include "diagnostics/fps.hpp"
#include "game/car_handling.hpp"
#include "game/content.hpp"
#include "game/menu_content.hpp"
#include "level/game_controller.hpp"
#include "menu/carousel.hpp"
#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "platform/ads.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/object_names.hpp"
#include "platform/ui.hpp"
#include "window/scene_view.hpp"

namespace sd::window {

namespace {

// The immediate-mode GUI draws in points of a 1920 x 1080 screen.
constexpr float kGuiWidth = 1920.0f;
constexpr float kGuiHeight = 1080.0f;

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

ImU32 colorU32(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Dark label colours are lifted on the interface's dark panels, so that no label vanishes.
ImVec4 readable(const glm::vec4& c) {
    // The weights add up to 1, so white gives 1.0. Pure red gives 0.3 and keeps its colour; pure
    // blue gives 0.11 and becomes pale grey. The alpha is kept either way, so a faded label stays
    // faded.
    const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    if (luma < 0.25f) return ImVec4(0.85f, 0.85f, 0.88f, c.a);
    return ImVec4(c.r, c.g, c.b, c.a);
}

bool visible(const GameObject& o) {
    return o.alive() && o.activeInHierarchy();
}

bool isWidget(const GameObject& o) {
    return o.getComponent<Button>() || o.getComponent<Text>() || o.getComponent<RawImage>();
}

// Whether anything under `o` (itself included) is a visible widget, and whether a button.
void widgets(const GameObject& o, bool& any, bool& button) {
    // A hidden object hides its whole subtree. The two results are only ever set to true, so the
    // caller must start both at false.
    if (!visible(o)) return;
    if (isWidget(o)) any = true;
    if (o.getComponent<Button>()) button = true;
    for (const Transform* c : o.transform().children()) {
        // Once both answers are known, the rest of the subtree cannot change them.
        if (any && button) return;
        widgets(c->gameObject(), any, button);
    }
}

// Looks at direct children alone, visible or not. A button with a caption below it has children
// too but is a widget, so it does not count as a container.
bool hasContainerChild(const GameObject& o) {
    for (const Transform* c : o.transform().children()) {
        if (c->childCount() > 0 && !isWidget(c->gameObject())) return true;
    }
    return false;
}

// A window that only holds what is placed in it.
constexpr ImGuiWindowFlags kPlain = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                    ImGuiWindowFlags_NoSavedSettings;

}  // namespace

Screens::Screens(ScreensOptions options) : options_(options) {
    // These buffers are cleared and refilled rather than made anew, and clearing a vector keeps
    // its capacity; the sizes here are starting points, not limits.
    fingers_.reserve(10);
    runs_.reserve(8);
    guiOrder_.reserve(16);
    roots_.reserve(64);
    scratch_.reserve(128);
}

Screens::~Screens() = default;

void Screens::loadFonts(int height) {
    ImGuiIO& io = ImGui::GetIO();
    // The text height in pixels, and the measure for the layout. A window 1080 high gives about
    // 31.8; heights of 476 and below stay at 14, and 1496 and above at 44.
    unit_ = std::clamp(static_cast<float>(height) / 34.0f, 14.0f, 44.0f);
    // Clearing the atlas makes the old font pointers invalid, so font_, bold_, big_ and the
    // default font must be set again below before anything is drawn.
    io.Fonts->Clear();
    // Pairs of first and last code point, ended by a zero: Latin, arrows and geometric shapes. The
    // triangles on the steering pads come from the last pair. The array is static because ImGui
    // keeps the pointer until the atlas is built.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2190, 0x21FF, 0x25A0, 0x25FF, 0};
    // Without the regular face the bold one is not used either, so labels do not mix DejaVu bold
    // with ImGui's built-in font.
    const bool haveFont = std::filesystem::exists(kFontPath);
    const auto load = [&](const char* path, float size) {
        if (haveFont && std::filesystem::exists(path)) {
            return io.Fonts->AddFontFromFileTTF(path, size, nullptr, kRanges);
        }
        // Without the DejaVu fonts: ImGui's own, enlarged.
        ImFontConfig config;
        config.SizePixels = size;
        return io.Fonts->AddFontDefault(&config);
    };
    font_ = load(kFontPath, unit_);
    bold_ = load(kBoldFontPath, unit_);
    big_ = load(kBoldFontPath, unit_ * 2.0f);
    io.FontDefault = font_;

    ImGuiStyle& style = ImGui::GetStyle();
    // Starts from the default style, so a second call at another height leaves nothing behind from
    // the first.
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = unit_ * 0.4f;
    style.FrameRounding = unit_ * 0.3f;
    style.FramePadding = ImVec2(unit_ * 0.6f, unit_ * 0.42f);
    style.ItemSpacing = ImVec2(unit_ * 0.45f, unit_ * 0.35f);
    style.WindowPadding = ImVec2(unit_ * 0.7f, unit_ * 0.6f);
    style.ScrollbarSize = unit_ * 0.8f;
    style.DisabledAlpha = 0.35f;
    style.Colors[ImGuiCol_Button] = ImVec4(0.16f, 0.45f, 0.85f, 1.0f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.25f, 0.56f, 0.95f, 1.0f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.10f, 0.35f, 0.70f, 1.0f);
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.08f, 0.12f, 0.86f);
    style.Colors[ImGuiCol_NavHighlight] = ImVec4(1.0f, 0.85f, 0.2f, 1.0f);
}

bool Screens::adOnScreen() const {
    return options_.ads && options_.ads->onScreen().has_value();
}

bool Screens::driving(const Engine& engine, const SceneView& view) const {
    // A time scale of zero, as in a paused level, does not count as driving, and neither does a
    // level covered by an ad.
    return view.level() && view.carIndex() >= 0 && engine.time.timeScale > 0.0f && !adOnScreen();
}

void Screens::closeAd() {
    if (options_.ads) options_.ads->close();
}

// Chooses the first live button of that name that can be pressed and queues it as a click on the
// window would, replacing a press still waiting. The result says that a button was found, not that
// it has been clicked.
bool Screens::pressNamed(Engine& engine, const char* name) {
    for (GameObject* o : engine.liveObjects()) {
        Button* b = o->getComponent<Button>();
        if (b && b->pressable() && o->hasName(name)) {
            press_ = b;
            return true;
        }
    }
    return false;
}

// Records the moment an ad comes on screen. It runs from both beforeTick() and build(), and
// whichever sees the ad first sets the start time; later calls leave that time alone until no ad
// is showing.
void Screens::watchAd(const Engine& engine) {
    now_ = engine.time.realtimeSinceStartup;
    const std::optional<AdKind> kind = options_.ads ? options_.ads->onScreen() : std::nullopt;
    if (!kind) {
        adSeen_ = false;
    } else if (!adSeen_) {
        adSeen_ = true;
        adShownAt_ = now_;
        adRewarded_ = false;
    }
}

void Screens::beforeTick(Engine& engine) {
    watchAd(engine);
    SimulatedAdService* ads = options_.ads;
    if (!ads || !adSeen_) return;
    // The reward is requested once the waiting time is over: an ad first seen at 12.0 s with a
    // wait of 5 s is asked about from 17.0 s on. If earnReward() returns false, adRewarded_ stays
    // false and the next tick asks again.
    if (ads->onScreen() == AdKind::Rewarded && !adRewarded_ &&
        now_ - adShownAt_ >= options_.rewardedAdSeconds) {
        adRewarded_ = ads->earnReward();
    }
}

// Performs what the last drawing noted: the ad's close button, then a page turn, then a button.
// The result tells whether anything was done.
bool Screens::applyPress(Engine& engine) {
    bool pressed = false;
    if (closeAd_) {
        // Each request is cleared before or while it is carried out, so that a single click does
        // not act again on the next call.
        closeAd_ = false;
        closeAd();
        pressed = true;
    }
    if (Scrollbar* bar = pageBar_.get()) {
        // A swipe most of the way to the next page: the list catches it there and glides the
        // rest once the pointer is released after the next frame.
        engine.input.pointerHeld = true;
        bar->value = pageValue_;
        // Tells afterTick() to let go of the pointer, so the tick in between sees the bar at its
        // new value with the pointer still held.
        releasePointer_ = true;
        pageBar_ = nullptr;
        pressed = true;
    }
    if (Button* b = press_.get()) {
        // Forgotten before the click runs, because the click may itself change the scene or lead
        // to another press.
        press_ = nullptr;
        // Asked again here, since the button may have stopped being pressable between the drawing
        // and this call.
        if (b->pressable()) {
            b->click();
            pressed = true;
        }
    }
    return pressed;
}

void Screens::afterTick(Engine& engine) {
    // Must follow the tick. Released any earlier, the list would not see a held pointer and so no
    // swipe to complete.
    if (releasePointer_) {
        engine.input.pointerHeld = false;
        releasePointer_ = false;
    }
}

// --- flow layout -----------------------------------------------------------------------------

void Screens::flow(float width) {
    // Keeps the next item on the open line if it fits, in screen pixels. With the line ending at
    // 400, a spacing of 14 and an item 150 wide, the item would end at 564: it stays if
    // windowRight_ is 600 and drops to the next line if it is 550. Nothing is needed for the drop,
    // as ImGui has already moved its cursor down.
    if (lineOpen_ && lineRight_ + ImGui::GetStyle().ItemSpacing.x + width <= windowRight_) {
        ImGui::SameLine();
    }
}

// Reads the rectangle of the last submitted item, so it belongs directly after the item that
// flow() made room for.
void Screens::placed() {
    lineOpen_ = true;
    lineRight_ = ImGui::GetItemRectMax().x;
}

// --- widgets ---------------------------------------------------------------------------------

void Screens::drawRuns(std::size_t count, bool wrap) {
    // The count comes from the caller because runs_ is reused between texts and may hold more
    // entries than the one just parsed.
    if (count == 0) return;
    if (wrap) {
        // A long text wraps in one colour: its first run's.
        scratch_.clear();
        for (std::size_t i = 0; i < count; ++i) scratch_.append(runs_[i].text);
        ImGui::PushStyleColor(ImGuiCol_Text, readable(runs_[0].color));
        // A wrap position of zero means the right edge of the window's content.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(scratch_.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        return;
    }
    // The group turns the runs into a single item, so that placed() and drawBadges() measure the
    // whole label and not its last run.
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < count; ++i) {
        // Zero spacing joins a run to the one before it, so a colour change inside a word leaves
        // no gap.
        if (i) ImGui::SameLine(0.0f, 0.0f);
        ImGui::PushFont(runs_[i].bold ? bold_ : font_);
        ImGui::PushStyleColor(ImGuiCol_Text, readable(runs_[i].color));
        ImGui::TextUnformatted(runs_[i].text.c_str());
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    ImGui::EndGroup();
}

void Screens::drawText(const Text& text, GameObject& object, int depth) {
    std::size_t n = parseMarkup(text.text, text.color, runs_);
    // Balances read as bare numbers in the scene: the window names them.
    const bool money = nameContains(object, ".moneyText");
    const bool keys = !money && nameContains(object, ".keyText");
    if ((money || keys) && n > 0) {
        // Makes a free slot behind the runs and moves it to the front by swapping from the end: a,
        // b, free becomes a, free, b and then free, a, b. Going the other way would carry the
        // first run to the end. Swapping also lets the strings keep their buffers.
        if (runs_.size() == n) runs_.emplace_back();
        for (std::size_t i = n; i > 0; --i) std::swap(runs_[i], runs_[i - 1]);
        runs_[0].text.assign(money ? "Money " : "Keys ");
        runs_[0].color = {0.7f, 0.75f, 0.8f, 1.0f};
        runs_[0].bold = false;
        // The balance itself is set in bold so that it stands out from the grey word in front of
        // it.
        for (std::size_t i = 1; i <= n; ++i) runs_[i].bold = true;
        ++n;
    }
    float width = 0.0f;
    bool multiline = false;
    for (std::size_t i = 0; i < n; ++i) {
        width += ImGui::CalcTextSize(runs_[i].text.c_str()).x;
        multiline = multiline || runs_[i].text.find('\n') != std::string::npos;
    }
    const float room = windowRight_ - ImGui::GetCursorScreenPos().x;
    // The cursor already stands on the line below the last item, so the room is that of a fresh
    // line. With 1000 pixels of room, a text wider than 600 gets lines of its own; so does one
    // containing a line break, which could not share a line with other items.
    const bool wrap = multiline || width > room * 0.6f;
    if (wrap) {
        breakLine();
    } else {
        flow(width);
    }
    // A screen's title: bold text at the top of a screen, or a level panel's first label.
    const bool first =
        object.parent() && &object.parent()->transform().child(0) == &object.transform();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) length += runs_[i].text.size();
    // At most 32 bytes, so that a long sentence is not blown up. Either the text is one bold run
    // whose parent is a root object, or it is the first child at titleDepth_, which is -1 outside
    // the level panel and the popup window.
    const bool title =
        length <= 32 &&
        ((n == 1 && runs_[0].bold && object.parent() && !object.parent()->parent()) ||
         (titleDepth_ >= 0 && depth == titleDepth_ && first));
    if (title) {
        breakLine();
        flow(0.0f);
    }
    if (title) {
        ImGui::PushFont(big_);
        ImGui::PushStyleColor(ImGuiCol_Text, readable(runs_[0].color));
        scratch_.clear();
        for (std::size_t i = 0; i < n; ++i) scratch_.append(runs_[i].text);
        // ImGui wants this position relative to the window, while windowRight_ is in screen
        // pixels, hence the subtraction.
        ImGui::PushTextWrapPos(windowRight_ - ImGui::GetWindowPos().x);
        ImGui::TextUnformatted(scratch_.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        ImGui::PopFont();
    } else {
        // The runs keep their own colours and weights here; a title, drawn above, takes the colour
        // of its first run for the whole text.
        drawRuns(n, wrap);
    }
    if (wrap || title) {
        breakLine();
    } else {
        placed();
    }
    drawBadges(object);
}

void Screens::drawButton(Button& button, GameObject& object) {
    const Text* caption = content::caption(button);
    std::size_t n = 0;
    if (caption) {
        n = parseMarkup(caption->text, caption->color, runs_);
    }
    scratch_.clear();
    for (std::size_t i = 0; i < n; ++i) scratch_.append(runs_[i].text);
    // A button without caption text shows its object's name, so that it still has something to
    // read and press.
    if (scratch_.empty()) scratch_.assign(object.name());
    for (char& c : scratch_) {
        // The button is one line high, so a caption of several lines is joined into one.
        if (c == '\n') c = ' ';
    }
    const ImVec2 text = ImGui::CalcTextSize(scratch_.c_str());
    // The frame's own height (the font and its padding), so that a label beside the button
    // lines up with its caption.
    const ImVec2 size(std::max(text.x + unit_ * 1.4f, unit_ * 3.0f), 0.0f);
    // The width is the caption plus 1.4 units, but at least 3 units. At a unit of 30, a caption 40
    // wide gives 82, which is raised to 90.
    flow(size.x);
    // The address serves as the ID, because two buttons may carry the same caption and ImGui would
    // otherwise take them for one.
    ImGui::PushID(&button);
    ImGui::BeginDisabled(!button.interactable);
    // A caption keeps its own colour unless it is white or too dark. The 0.85 is the red that
    // readable() gives a colour it has lifted; on a button such a caption is drawn white instead.
    if (n > 0 && runs_[0].color != glm::vec4(1.0f) && readable(runs_[0].color).x != 0.85f) {
        ImGui::PushStyleColor(ImGuiCol_Text, readable(runs_[0].color));
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    }
    // Just remembered, because a click may change the scene while its tree is still being walked.
    if (ImGui::Button(scratch_.c_str(), size) && button.interactable) press_ = &button;
    ImGui::PopStyleColor();
    ImGui::EndDisabled();
    ImGui::PopID();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    // Stored as position and size for buttonRect(), unlike pads_, which keeps two opposite
    // corners.
    buttonRects_.emplace_back(&button, glm::vec4(a.x, a.y, b.x - a.x, b.y - a.y));
    placed();
    drawBadges(object);
}

// Must follow the item it marks directly, since the first badge takes its place and height from
// the last item ImGui knows.
void Screens::drawBadges(GameObject& object) {
    // Empty marker objects under a label or button: the new-content marker says NEW.
    for (const Transform* c : object.transform().children()) {
        const GameObject& m = c->gameObject();
        // A marker has neither children nor components. visit() passes over the same kind of
        // object below a button or a text, so it is not handled twice.
        if (!visible(m) || m.transform().childCount() > 0 || !m.components().empty()) continue;
        const bool marker = nameContains(m, ".PD_");
        const char* text = marker ? "NEW" : "*";
        // Centred on the item it marks, drawn straight, so that the line's text offset of a
        // button beside it does not push the word out of its box.
        const float itemTop = ImGui::GetItemRectMin().y;
        const float itemHeight = ImGui::GetItemRectSize().y;
        ImGui::SameLine();
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // Measured with the bold font by name, because the font in force here may be a different
        // one.
        const ImVec2 s = bold_->CalcTextSizeA(bold_->FontSize, 1e9f, 0.0f, text);
        const float pad = unit_ * 0.25f;
        const ImVec2 size(s.x + 2 * pad, s.y + pad);
        const ImVec2 at(p.x, itemTop + (itemHeight - size.y) * 0.5f);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), IM_COL32(230, 40, 40, 255),
                          unit_ * 0.3f);
        dl->AddText(bold_, bold_->FontSize, ImVec2(at.x + pad, at.y + pad * 0.5f),
                    IM_COL32(255, 242, 77, 255), text);
        // The box was painted straight onto the draw list, which takes up no room. This reserves
        // its width, and the item's height lets a second badge centre itself in the same way.
        ImGui::Dummy(ImVec2(size.x, itemHeight));
        placed();
    }
}

// Shows one page of a swipe list with arrows and a position marker. The page is worked out from
// the scroll bar each frame and not stored here; without a bar, the first page is shown and the
// arrows are disabled.
void Screens::drawCarousel(GameObject& object, Component& list, Scrollbar* bar, int depth) {
    (void)list;
    breakLine();
    Transform& pages = object.transform();
    const int n = static_cast<int>(pages.childCount());
    if (n == 0) return;
    const float value = bar ? std::clamp(bar->value, 0.0f, 1.0f) : 0.0f;
    // The nearest page to the bar's value: with five pages, 0.6 gives 2.4, which rounds to page 2
    // and reads as 3 / 5. A single page is set apart because the division by n - 1 in turn() has
    // no meaning for it.
    const int page =
        n > 1
            ? std::clamp(static_cast<int>(std::lround(value * static_cast<float>(n - 1))), 0, n - 1)
            : 0;
    // Keeps the arrows of one list apart from those of another, as both use the names prev and
    // next.
    ImGui::PushID(&object);
    const auto turn = [&](int dir) {
        const int target = page + dir;
        if (!bar || n < 2 || target < 0 || target >= n) return;
        pageBar_ = bar;
        const float d = 1.0f / static_cast<float>(n - 1);
        // Seven tenths of a page is past the halfway point, so the target is the nearest page.
        // With five pages a page is 0.25 wide: from page 2, right gives 2.7 * 0.25 = 0.675 and
        // left gives 1.3 * 0.25 = 0.325.
        pageValue_ =
            std::clamp((static_cast<float>(page) + 0.7f * static_cast<float>(dir)) * d, 0.0f, 1.0f);
    };
    ImGui::BeginDisabled(!bar || page == 0);
    if (ImGui::ArrowButton("prev", ImGuiDir_Left)) turn(-1);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::Text("%d / %d", page + 1, n);
    ImGui::SameLine();
    ImGui::BeginDisabled(!bar || page == n - 1);
    if (ImGui::ArrowButton("next", ImGuiDir_Right)) turn(1);
    ImGui::EndDisabled();
    if (bar && n > 1) {
        // Where the list stands between its pages, as it glides.
        ImGui::SameLine();
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // The line takes what is left beside the arrows, up to ten units; with two units or less
        // it is left out.
        const float w = std::min(unit_ * 10.0f, windowRight_ - p.x - unit_);
        if (w > unit_ * 2.0f) {
            ImDrawList* dl = ImGui::GetWindowDrawList();
            const float y = p.y + unit_ * 0.7f;
            dl->AddRectFilled(ImVec2(p.x, y - 2), ImVec2(p.x + w, y + 2),
                              IM_COL32(90, 90, 100, 255));
            // Uses the bar's exact value, so the dot moves smoothly while the page number jumps at
            // the halfway point.
            const float at = p.x + w * value;
            dl->AddCircleFilled(ImVec2(at, y), unit_ * 0.35f, IM_COL32(80, 200, 255, 255));
            ImGui::Dummy(ImVec2(w, unit_));
        }
    }
    ImGui::PopID();
    breakLine();
    ImGui::Indent(unit_ * 0.5f);
    // The other pages are not visited, so their buttons have no rectangle in buttonRects_ this
    // frame.
    visit(pages.child(static_cast<std::size_t>(page)).gameObject(), depth + 1);
    ImGui::Unindent(unit_ * 0.5f);
    breakLine();
}

// Draws one object and what is below it. The order of the tests matters: a list is taken first, as
// it chooses which child to show, then a button, then a text, then a picture without children;
// whatever is left is treated as a panel. The depth grows by one per level and decides on titles,
// frames and gaps.
void Screens::visit(GameObject& object, int depth) {
    if (!visible(object)) return;
    Scrollbar* bar = nullptr;
    if (Component* list = carouselOf(object, bar)) {
        drawCarousel(object, *list, bar, depth);
        return;
    }
    Button* button = object.getComponent<Button>();
    Text* text = object.getComponent<Text>();
    Transform& t = object.transform();
    const bool leaf = t.childCount() == 0;
    if (button) {
        drawButton(*button, object);
        // Its markers (a "(!)" label) beside it; empty marker objects were drawn as badges.
        for (const Transform* c : t.children()) {
            const GameObject& child = c->gameObject();
            if (child.components().empty() && c->childCount() == 0) continue;
            visit(c->gameObject(), depth + 1);
        }
        return;
    }
    if (text) {
        drawText(*text, object, depth);
    } else if (RawImage* image = object.getComponent<RawImage>(); image && leaf) {
        // A picture without children appears as a small square in its tint. One with children is
        // not painted and goes on as a panel, so that its contents still show.
        const float s = unit_ * 1.2f;
        flow(s);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(p.x, p.y + unit_ * 0.1f),
                                                  ImVec2(p.x + s, p.y + unit_ * 0.1f + s),
                                                  colorU32(image->color), unit_ * 0.25f);
        ImGui::Dummy(ImVec2(s, s));
        placed();
        return;
    }
    if (leaf) return;
    const bool panel = !text;
    // The flag is true just for the object handed over by the popup window. It is restored on the
    // ways out below, because the next popup in the list needs to find it set as well.
    const bool nestedPopup = inPopup_;
    if (!panel) {
        for (const Transform* c : t.children()) {
            if (c->gameObject().components().empty() && c->childCount() == 0) continue;  // a badge
            visit(c->gameObject(), depth + 1);
        }
        return;
    }
    if (!inPopup_ && isPopup(object)) return;  // drawn over the screen instead
    // Cleared for the children. Popups nested in this one are not in popupSet_, so they pass the
    // test above and are drawn as part of it.
    inPopup_ = false;
    bool any = false, hasButton = false;
    widgets(object, any, hasButton);
    // A panel with nothing to show returns before any layout, so it leaves neither a gap nor an
    // empty frame.
    if (!any) {
        inPopup_ = nestedPopup;
        return;
    }
    breakLine();
    // Only the innermost panels, at depths 1 to 3, get a frame; one that holds further containers
    // would put frames inside frames.
    const bool framed = depth >= 1 && hasContainerChild(object) == false && depth <= 3;
    ImGui::BeginGroup();
    if (framed) ImGui::Indent(unit_ * 0.3f);
    for (const Transform* c : t.children()) visit(c->gameObject(), depth + 1);
    if (framed) ImGui::Unindent(unit_ * 0.3f);
    ImGui::EndGroup();
    if (framed) {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        // Drawn after the contents, since the height is unknown until the group has ended. The
        // right side goes to the window's edge, so that panels below each other line up whatever
        // they hold.
        ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - unit_ * 0.2f, a.y - unit_ * 0.15f),
                                            ImVec2(windowRight_, b.y + unit_ * 0.15f),
                                            IM_COL32(120, 140, 170, 110), unit_ * 0.3f);
    }
    breakLine();
    ImGui::Dummy(ImVec2(1.0f, depth <= 1 ? unit_ * 0.4f : unit_ * 0.1f));
    inPopup_ = nestedPopup;
}

bool Screens::isPopup(const GameObject& object) const {
    // The binary search relies on findPopups() having sorted popupSet_ earlier in the frame.
    return std::binary_search(popupSet_.begin(), popupSet_.end(), &object);
}

void Screens::findPopups(Engine& engine) {
    // A new scene: its panels hidden at its start are the ones that open over the screen later.
    Scene* scene = engine.activeScene();
    GameObject* anchor =
        scene && !scene->objects().empty() ? scene->objects().front().get() : nullptr;
    // The first object is compared along with the scene, so that a scene filled anew is noticed
    // even if its pointer has not changed.
    if (scene != scene_ || anchor != anchor_.get()) {
        scene_ = scene;
        anchor_ = anchor;
        hiddenAtStart_.clear();
        if (scene) {
            for (const auto& o : scene->objects()) {
                // Candidates are containers switched off themselves, not merely through a parent.
                // Roots are left out, and so are widgets, such as a hidden button with its
                // caption.
                if (o->alive() && !o->activeSelf() && o->parent() &&
                    o->transform().childCount() > 0 && !isWidget(*o)) {
                    hiddenAtStart_.emplace_back(o.get());
                }
            }
        }
    }
    popups_.clear();
    popupSet_.clear();
    for (const Ref<GameObject>& r : hiddenAtStart_) {
        const GameObject* o = r.get();
        // The list of candidates stays the same for the whole scene; which of them are open is
        // found afresh on each call.
        if (!o || !visible(*o)) continue;
        bool inner = false;  // inside another open popup: drawn with it
        // Climbs to the root and stops at the first ancestor that is a candidate too. Without this
        // an inner popup would be drawn twice, once in its parent and once by itself.
        for (const GameObject* p = o->parent(); p && !inner; p = p->parent()) {
            for (const Ref<GameObject>& q : hiddenAtStart_) inner = inner || q.get() == p;
        }
        if (inner) continue;
        bool any = false, button = false;
        widgets(*o, any, button);
        if (!any) continue;
        popups_.push_back(r);
        popupSet_.push_back(o);
    }
    // popups_ keeps the order of the scene for drawing; this second list is ordered by address for
    // isPopup().
    std::sort(popupSet_.begin(), popupSet_.end());
}

void Screens::drawControls(GameObject& controls) {
    // The scene's own controls (pause, the steering hint) ...
    for (const Transform* c : controls.transform().children()) visit(c->gameObject(), 2);
    breakLine();
    // ... and the pads a finger holds: steering on the left, brake and gas on the right.
    const ImVec2 pad(unit_ * 4.0f, unit_ * 3.2f);
    // Each pad answers the mouse (or the first finger, as SDL gives it) and any finger on it.
    const auto held = [&](const char* label, Pad which) {
        // The button's own result, given on release, is ignored: a pad counts for as long as it is
        // held.
        ImGui::Button(label, pad);
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        pads_[static_cast<std::size_t>(which)] = glm::vec4(a.x, a.y, b.x, b.y);
        if (ImGui::IsItemActive()) return true;
        // ImGui follows one pointer, so the remaining fingers are tested by hand; this is what
        // lets steering and gas be held together. The right and bottom edges are excluded, so a
        // point on a shared edge belongs to one pad.
        for (const glm::vec2& f : fingers_) {
            if (f.x >= a.x && f.x < b.x && f.y >= a.y && f.y < b.y) return true;
        }
        return false;
    };
    touch_ = TouchControls{};
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.1f, 0.1f, 0.12f, 0.55f));
    // The two steering pads add up, so holding both gives 0 and the car goes straight.
    if (held("\xe2\x97\x80", Pad::Left)) touch_.steer -= 1.0f;  // ◀
    ImGui::SameLine();
    if (held("\xe2\x96\xb6", Pad::Right)) touch_.steer += 1.0f;  // ▶
    // Starts the right-hand pair so that it ends at the content's edge. With the edge at 1900,
    // pads 120 wide and a spacing of 14, the brake begins at 1646.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 2 * pad.x -
                    ImGui::GetStyle().ItemSpacing.x);
    if (held("BRAKE", Pad::Brake)) touch_.brake = true;
    ImGui::SameLine();
    if (held("GAS", Pad::Gas)) touch_.throttle = 1.0f;
    ImGui::PopStyleColor();
}

void Screens::setFingers(const glm::vec2* points, std::size_t count) {
    // Replaces the earlier points and copies the new ones, so an empty call means that no finger
    // is down. They must be in the same pixels as ImGui's rectangles, against which drawControls()
    // tests them.
    fingers_.clear();
    for (std::size_t i = 0; i < count; ++i) fingers_.push_back(points[i]);
}

// Sorts what is visible in roots_ into the three level windows, so build() has to fill roots_
// first. Objects without any visible widget are dropped.
void Screens::collectLevelScreens() {
    hud_.clear();
    centre_.clear();
    controls_.clear();
    const auto place = [&](GameObject& o) {
        bool any = false, button = false;
        widgets(o, any, button);
        if (!any) return;
        // Tested before the buttons, because the controls may contain a button, which would send
        // them to the middle panel.
        if (nameContains(o, ".controlsCanvas")) {
            controls_.emplace_back(o);
        } else if (button) {
            centre_.emplace_back(o);
        } else if (o.parent()) {
            hud_.emplace_back(o);
        } else {
            centre_.emplace_back(o);  // a screen of its own (the loading screen)
        }
    };
    for (const Ref<GameObject>& r : roots_) {
        GameObject* root = r.get();
        if (!root || !visible(*root)) continue;
        // A root holding containers is split into its children, so that a readout and a menu below
        // the same root can go to different windows.
        if (hasContainerChild(*root) && !isWidget(*root)) {
            for (const Transform* c : root->transform().children()) {
                if (visible(c->gameObject())) place(c->gameObject());
            }
        } else {
            place(*root);
        }
    }
}

// Answers from the last build(). A button that was hidden, or on a list's other page, gives no
// value. The pointers are compared and not followed.
std::optional<glm::vec4> Screens::buttonRect(const Button& button) const {
    for (const auto& [b, rect] : buttonRects_) {
        if (b == &button) return rect;
    }
    return std::nullopt;
}

void Screens::build(Engine& engine, const SceneView& view, int width, int height) {
    // Emptied first, so that a button no longer drawn does not keep its old rectangle.
    buttonRects_.clear();
    watchAd(engine);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    roots_.clear();
    if (Scene* scene = engine.activeScene()) {
        for (const auto& o : scene->objects()) {
            if (o->alive() && !o->parent()) roots_.emplace_back(o.get());
        }
    }
    // The objects kept across scene loads, looked for again at each scene's first frame (the
    // engine's list of objects is a fresh vector each time it is asked; such objects are made
    // when a scene starts).
    Scene* active = engine.activeScene();
    const GameObject* anchor =
        active && !active->objects().empty() ? active->objects().front().get() : nullptr;
    const bool newScene = active != persistentScene_ || anchor != persistentAnchor_.get();
    // The search runs in a scene's first two frames: the first sets the age to 1, the second finds
    // 1 < 2 and raises it to 2, and the third finds 2 < 2 false and keeps the list.
    if (newScene || persistentAge_++ < 2) {
        if (newScene) persistentAge_ = 1;
        persistentScene_ = active;
        persistentAnchor_ = const_cast<GameObject*>(anchor);
        persistentRoots_.clear();
        for (GameObject* o : engine.liveObjects()) {
            // Roots of the active scene are already in roots_; taking them again here would draw
            // them twice.
            if (!o->parent() && &o->scene() != engine.activeScene())
                persistentRoots_.emplace_back(o);
        }
    }
    for (const Ref<GameObject>& r : persistentRoots_) {
        if (r.get()) roots_.push_back(r);
    }
    const bool adShown = adOnScreen();
    // Cleared each frame, so that steering and pedals are released when no controls are drawn.
    touch_ = TouchControls{};

    if (view.level()) {
        collectLevelScreens();
        if (!hud_.empty()) {
            // At the top in the middle: the top left corner is the frame-rate overlay's.
            ImGui::SetNextWindowPos(ImVec2(W * 0.5f, unit_ * 0.6f), ImGuiCond_Always,
                                    ImVec2(0.5f, 0.0f));
            ImGui::SetNextWindowBgAlpha(0.45f);
            ImGui::Begin(
                "hud", nullptr,
                kPlain | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
            // This window sizes itself to its contents, so its own edge cannot serve as the limit
            // for the flow; two fifths of the screen is used instead.
            windowRight_ = ImGui::GetCursorScreenPos().x + W * 0.4f;
            breakLine();
            ImGui::PushFont(bold_);
            for (const Ref<GameObject>& r : hud_) {
                if (GameObject* o = r.get()) visit(*o, 1);
            }
            ImGui::PopFont();
            ImGui::End();
        }
        if (!centre_.empty()) {
            const float w = std::min(W * 0.6f, unit_ * 26.0f);
            ImGui::SetNextWindowPos(ImVec2(W * 0.5f, H * 0.5f), ImGuiCond_Always,
                                    ImVec2(0.5f, 0.5f));
            // Equal smallest and largest widths fix the width, while the height follows the
            // contents up to nine tenths of the screen.
            ImGui::SetNextWindowSizeConstraints(ImVec2(w, 0.0f), ImVec2(w, H * 0.9f));
            ImGui::SetNextWindowBgAlpha(0.88f);
            ImGui::Begin("panel", nullptr,
                         kPlain | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar);
            windowRight_ = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            breakLine();
            // The objects below are visited at depth 1, so their direct children, at depth 2, are
            // the ones that may be a title. It is reset afterwards so that other windows are not
            // affected.
            titleDepth_ = 2;
            for (const Ref<GameObject>& r : centre_) {
                if (GameObject* o = r.get()) visit(*o, 1);
            }
            titleDepth_ = -1;
            ImGui::End();
        }
        for (const Ref<GameObject>& r : controls_) {
            GameObject* o = r.get();
            if (!o) continue;
            const float h = unit_ * 8.0f;
            ImGui::SetNextWindowPos(ImVec2(0.0f, H - h));
            ImGui::SetNextWindowSize(ImVec2(W, h));
            ImGui::SetNextWindowBgAlpha(0.0f);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
            ImGui::Begin("controls", nullptr,
                         kPlain | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoBringToFrontOnFocus);
            windowRight_ = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            breakLine();
            drawControls(*o);
            ImGui::End();
            ImGui::PopStyleVar();
        }
    } else {
        // The boot screen and the menu: one column of the scene's panels; in the garage the
        // car turns on its plinth beside it. The first root with widgets is the screen; the
        // others (the reward popups, the chest, the calendar, the missions) show over it.
        findPopups(engine);
        // At 1920 x 1080 the garage column is 58 percent, about 1114 pixels. On an upright 1080 x
        // 1920 screen the unit is 44, so 24 units make 1056 and the column takes nearly the whole
        // width.
        const float w = view.garage() ? std::max(W * 0.58f, std::min(W, unit_ * 24.0f))
                                      : std::min(W * 0.9f, unit_ * 34.0f);
        const float x = view.garage() ? 0.0f : (W - w) * 0.5f;
        ImGui::SetNextWindowPos(ImVec2(x, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(w, H));
        ImGui::SetNextWindowBgAlpha(view.garage() ? 0.78f : 0.0f);
        ImGui::Begin("screen", nullptr, kPlain | ImGuiWindowFlags_NoBringToFrontOnFocus);
        windowRight_ = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        breakLine();
        for (const Ref<GameObject>& r : roots_) {
            if (GameObject* o = r.get()) visit(*o, 0);
        }
        ImGui::End();
        if (view.garage() && popups_.empty()) drawFigures(view, W, H, x + w);
        if (!popups_.empty()) {
            // The screen behind a popup is dimmed and takes no presses.
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(W, H));
            ImGui::SetNextWindowBgAlpha(0.55f);
            ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
            // (A window that never comes to the front is made behind every other: this one
            // must cover the screen, so it is an ordinary one and the popup takes the focus
            // back each frame.)
            ImGui::Begin("dim", nullptr,
                         kPlain | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoNav);
            ImGui::End();
            ImGui::PopStyleColor();
            const float pw = std::min(W * 0.8f, unit_ * 30.0f);
            ImGui::SetNextWindowPos(ImVec2(W * 0.5f, H * 0.5f), ImGuiCond_Always,
                                    ImVec2(0.5f, 0.5f));
            ImGui::SetNextWindowSizeConstraints(ImVec2(pw, 0.0f), ImVec2(pw, H * 0.92f));
            ImGui::SetNextWindowBgAlpha(0.96f);
            ImGui::Begin("popup", nullptr,
                         kPlain | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar);
            // Taken back each frame, because a click on the dimmed window would otherwise bring
            // that one to the front and hide the popup.
            ImGui::SetWindowFocus();
            windowRight_ = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            breakLine();
            titleDepth_ = 2;
            // Lets each popup through the test in visit() that keeps it out of the screen behind.
            inPopup_ = true;
            for (const Ref<GameObject>& r : popups_) {
                if (GameObject* o = r.get()) visit(*o, 1);
            }
            inPopup_ = false;
            titleDepth_ = -1;
            ImGui::End();
        }
    }

    // Either the ad or the GUI pass: the pass paints on ImGui's foreground list, above the
    // windows, and would cover the ad.
    if (adShown) {
        drawAd(width, height);
    } else {
        drawGuiPass(engine, width, height);
    }
}

void Screens::drawFigures(const SceneView& view, float W, float H, float left) {
    // The car on the plinth: its name, its type and its figures as bars of ten.
    const int index = view.carIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= menu_content::kCars.size()) return;
    const menu_content::GarageCar& car = menu_content::kCars[static_cast<std::size_t>(index)];
    const car_handling::Figures f = car_handling::figuresOf(static_cast<std::size_t>(index));
    const float w = std::min(W - left - unit_, unit_ * 14.0f);
    // Left out where the column leaves too little room. At 1920 x 1080 there are about 774 pixels
    // beside it and the box takes its full 14 units; on the upright screen the remainder is
    // negative.
    if (w < unit_ * 8.0f) return;
    ImGui::SetNextWindowPos(ImVec2(W - unit_ * 0.6f, H - unit_ * 0.6f), ImGuiCond_Always,
                            ImVec2(1.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(w, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("figures", nullptr,
                 kPlain | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PushFont(bold_);
    // Given as start and end, because a string view need not end in a zero.
    ImGui::TextUnformatted(car.name.data(), car.name.data() + car.name.size());
    ImGui::PopFont();
    const std::string_view type =
        menu_content::kCarTypeNames[static_cast<std::size_t>(car.carType)];
    ImGui::TextDisabled("%.*s", static_cast<int>(type.size()), type.data());
    const auto bar = [&](const char* name, int value) {
        ImGui::TextUnformatted(name);
        ImGui::SameLine(unit_ * 4.5f);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // The label takes the first 4.5 units, and what remains after the margin is shared by ten
        // cells. In a box 14 units wide a cell is 0.82 units, of which four fifths are painted to
        // leave a gap.
        const float cell = (w - unit_ * 5.8f) / 10.0f;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        for (int i = 0; i < 10; ++i) {
            const ImVec2 a(p.x + static_cast<float>(i) * cell, p.y + unit_ * 0.2f);
            dl->AddRectFilled(a, ImVec2(a.x + cell * 0.8f, a.y + unit_ * 0.7f),
                              i < value ? IM_COL32(80, 200, 255, 255) : IM_COL32(70, 75, 85, 255),
                              unit_ * 0.1f);
        }
        ImGui::Dummy(ImVec2(cell * 10.0f, unit_));
    };
    bar("Speed", f.speed);
    bar("Grip", f.grip);
    bar("Weight", f.weight);
    ImGui::End();
}

void Screens::drawGuiPass(Engine& engine, int width, int height) {
    const GuiRecorder& gui = engine.gui;
    guiOrder_.clear();
    // Sorts positions and not the commands themselves, as the recorder is only read here.
    for (std::size_t i = 0; i < gui.size(); ++i) guiOrder_.push_back(i);
    // A lower depth is drawn over a higher one; equal depths keep their order. (An insertion
    // sort of the pass's few commands: std::stable_sort takes a buffer from the heap each time.)
    for (std::size_t i = 1; i < guiOrder_.size(); ++i) {
        const std::size_t k = guiOrder_[i];
        std::size_t j = i;
        // The strict comparison stops at an equal depth and so keeps the recorded order. Depths 0,
        // 5, 5 give the order 1, 2, 0, and the command of depth 0 is painted last, on top.
        for (; j > 0 && gui[guiOrder_[j - 1]].depth < gui[k].depth; --j) {
            guiOrder_[j] = guiOrder_[j - 1];
        }
        guiOrder_[j] = k;
    }
    // The axes are scaled separately, so a rectangle keeps its share of the window even when the
    // proportions differ from 16:9.
    const float sx = static_cast<float>(width) / kGuiWidth;
    const float sy = static_cast<float>(height) / kGuiHeight;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (std::size_t i : guiOrder_) {
        const GuiRecorder::Command& c = gui[i];
        const ImVec2 a(c.rect.x * sx, c.rect.y * sy);
        const ImVec2 b((c.rect.x + c.rect.z) * sx, (c.rect.y + c.rect.w) * sy);
        if (c.kind == GuiRecorder::Kind::Texture) {
            // The plain grey texture, tinted by the drawing colour.
            const float grey = c.texture == GuiRecorder::kGrayTexture ? 0.5f : 1.0f;
            dl->AddRectFilled(
                a, b, colorU32({c.color.r * grey, c.color.g * grey, c.color.b * grey, c.color.a}));
        } else {
            const std::size_t n = parseMarkup(c.text, c.color, runs_);
            // A size of zero or less stands for 14 points. Text follows the height alone, so it is
            // not stretched: 28 points in a window 720 high become about 18.7 pixels.
            const float size = (c.fontSize > 0 ? static_cast<float>(c.fontSize) : 14.0f) * sy;
            // Text longer than its rectangle is cut at the edge rather than wrapped.
            const ImVec4 clip(a.x, a.y, b.x, b.y);
            float x = a.x;
            for (std::size_t r = 0; r < n; ++r) {
                ImFont* f = runs_[r].bold ? big_ : big_;
                const char* s = runs_[r].text.c_str();
                dl->AddText(f, size, ImVec2(x, a.y), colorU32(runs_[r].color), s, nullptr, 0.0f,
                            &clip);
                // Moves on by the width of the run at the size drawn, so that the next colour
                // continues where this one ends.
                x += f->CalcTextSizeA(size, 1e9f, 0.0f, s).x;
            }
        }
    }
}

void Screens::drawAd(int width, int height) {
    // Over everything, the whole window: what is under it takes no presses.
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(W, H));
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.04f, 0.04f, 0.05f, 1.0f));
    ImGui::Begin("ad", nullptr, kPlain | ImGuiWindowFlags_NoScrollbar);
    ImGui::SetWindowFocus();
    // Needs an ad service; build() comes here only after adOnScreen() has found one with an ad
    // showing.
    const std::optional<AdKind> kind = options_.ads->onScreen();
    const bool rewarded = kind && *kind == AdKind::Rewarded;
    const double shown = adSeen_ ? now_ - adShownAt_ : 0.0;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The advertiser's picture: a bright card in the middle.
    const ImVec2 c(W * 0.5f, H * 0.45f);
    dl->AddRectFilledMultiColor(ImVec2(c.x - W * 0.3f, c.y - H * 0.25f),
                                ImVec2(c.x + W * 0.3f, c.y + H * 0.25f),
                                IM_COL32(255, 120, 40, 255), IM_COL32(255, 60, 120, 255),
                                IM_COL32(90, 40, 200, 255), IM_COL32(40, 160, 255, 255));
    const auto centred = [&](ImFont* f, const char* text, float y, ImU32 color) {
        const ImVec2 s = f->CalcTextSizeA(f->FontSize, 1e9f, 0.0f, text);
        dl->AddText(f, f->FontSize, ImVec2((W - s.x) * 0.5f, y), color, text);
    };
    centred(big_, "ADVERTISEMENT", c.y - H * 0.2f, IM_COL32(255, 255, 255, 255));
    centred(bold_, rewarded ? "Rewarded ad" : "Interstitial ad", c.y - H * 0.05f,
            IM_COL32(255, 255, 255, 255));
    char line[96];
    if (rewarded) {
        if (adRewarded_) {
            std::snprintf(line, sizeof line, "Reward earned");
        } else {
            // Rounded up, so the count does not reach 0 while time is left: with a wait of 5 s and
            // 1.5 s shown, 3.5 reads as 4. The lower bound keeps it from going negative if the
            // reward has not been granted yet.
            const int left =
                static_cast<int>(std::ceil(std::max(0.0, options_.rewardedAdSeconds - shown)));
            std::snprintf(line, sizeof line, "Reward in %d s", left);
        }
        centred(big_, line, c.y + H * 0.05f, IM_COL32(255, 255, 120, 255));
        if (!adRewarded_) {
            centred(font_, "Closing it now forfeits the reward", c.y + H * 0.17f,
                    IM_COL32(255, 255, 255, 220));
        }
    }
    // The close button, top right, as a phone's ad has it.
    const ImVec2 size(unit_ * 5.0f, unit_ * 2.0f);
    ImGui::SetCursorPos(ImVec2(W - size.x - unit_, unit_));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.2f, 0.2f, 0.22f, 1.0f));
    // Noted for applyPress(), which closes the ad outside the drawing, so the service does not
    // change while this window is being built.
    if (ImGui::Button("Close  X", size)) closeAd_ = true;
    ImGui::PopStyleColor();
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace sd::window
