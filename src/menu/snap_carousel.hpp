#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace sd {

// How wide a page's catch window is, and in what precision the release position is tested
// against it. This is the one thing that tells the garage list from the level lists.
enum class CatchWindow {
    HalfPage,        // half a page each side, in float: neighbouring windows only touch
    TwoThirdsWide64  // a page / 1.5 each side, tested in double: neighbouring windows overlap
};

// A horizontally scrolling list of pages (the children of the carousel's object) that follows the
// finger while the pointer is held and, once released, glides to the page whose catch window holds
// the release position, drawing the page nearest to it larger than the rest.
//
// Frame work allocates nothing: the page positions live in `pos`, which is filled again (and
// resized) only when the number of pages changes.
template <CatchWindow kCatch>
class SnapCarousel : public Component {
  public:
    Ref<GameObject> scrollbar;  // the object carrying the list's Scrollbar
    float scroll_pos = 0.0f;    // the scrollbar value last seen while the pointer was held
    std::vector<float> pos;     // page positions, 0 (first page) to 1 (last page)

    static constexpr float kGlideRate = 0.1f;
    static constexpr float kEmphasizedScale = 1.2f;
    static constexpr float kNormalScale = 0.8f;
    static constexpr float kScaleRate = 0.1f;

  protected:
    // One frame of the carousel.
    void snapFrame() {
        Transform& pages = gameObject().transform();
        const std::size_t n = pages.childCount();
        // With one page the spacing is infinite and its position not a number: nothing catches.
        const float d = 1.0f / (static_cast<float>(n) - 1.0f);
        if (pos.size() != n) {
            pos.resize(n);
            for (std::size_t i = 0; i < n; ++i) pos[i] = d * static_cast<float>(i);
        }

        Scrollbar* bar = boundScrollbar();
        const bool held = engine().input.pointerHeld;
        if (held && bar) scroll_pos = bar->value;
        // scroll_pos stays as it is for the rest of the frame.
        const Span near = pagesNear(n, d);
        if (!held && bar) {
            for (std::size_t i = near.first; i < near.last; ++i) {
                if (catches(pos[i], d))
                    bar->value = bar->value + (pos[i] - bar->value) * kGlideRate;
            }
        }

        const float half = d / 2.0f;
        const auto& children = pages.children();
        for (std::size_t i = near.first; i < near.last; ++i) {
            if (!(scroll_pos < pos[i] + half && scroll_pos > pos[i] - half)) continue;
            scaleToward(*children[i], kEmphasizedScale);
            // Every other page, in page order: the pages before it, then those after it.
            for (std::size_t j = 0; j < i; ++j) scaleToward(*children[j], kNormalScale);
            for (std::size_t j = i + 1; j < n; ++j) scaleToward(*children[j], kNormalScale);
        }
    }

  private:
    [[nodiscard]] bool catches(float page, float d) const {
        if constexpr (kCatch == CatchWindow::HalfPage) {
            const float w = d / 2.0f;
            return scroll_pos < page + w && scroll_pos > page - w;
        } else {
            const double w = static_cast<double>(d) / 1.5;
            const double at = static_cast<double>(scroll_pos);
            return at < static_cast<double>(page) + w && at > static_cast<double>(page) - w;
        }
    }

    // The pages whose windows can hold scroll_pos, [first, last): no window reaches further than
    // two pages from a page, so only the pages within two of scroll_pos / spacing are tested (in
    // page order, as a test of every page would meet them); the rest provably fail the test. A
    // list too short for that to pay, or a position that is no finite number (which no window
    // holds), is tested whole.
    struct Span {
        std::size_t first;
        std::size_t last;
    };
    [[nodiscard]] Span pagesNear(std::size_t n, float d) const {
        constexpr std::size_t kWhole = 8;
        constexpr std::size_t kMaxPages = std::size_t{1} << 20;  // spacing far above float error
        if (n <= kWhole || n > kMaxPages || !std::isfinite(scroll_pos)) return {0, n};
        const double at = std::floor(static_cast<double>(scroll_pos) / static_cast<double>(d));
        const double top = static_cast<double>(n);
        const double first = std::clamp(at - 2.0, 0.0, top);
        const double last = std::clamp(at + 3.0, 0.0, top);
        return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
    }

    // The written scale keeps no depth: a page is a flat card.
    static void scaleToward(Transform& page, float target) {
        const glm::vec3 s = page.localScale;
        page.localScale =
            glm::vec3(s.x + (target - s.x) * kScaleRate, s.y + (target - s.y) * kScaleRate, 0.0f);
    }

    // The scrollbar, or null once reported: a list without one keeps its emphasis but cannot
    // follow the finger nor snap, and says so once rather than every frame.
    Scrollbar* boundScrollbar() {
        GameObject* object = scrollbar.get();
        Scrollbar* bar = object ? object->template getComponent<Scrollbar>() : nullptr;
        if (!bar && !reportedNoScrollbar_) {
            reportedNoScrollbar_ = true;
            engine().log().error(info().name() + " on \"" + gameObject().name() +
                                 "\" has no scrollbar bound; the list will not snap to its pages");
        }
        return bar;
    }

    bool reportedNoScrollbar_ = false;
};

}  // namespace sd
