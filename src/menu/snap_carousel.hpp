#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
        if (!planHolds(n)) {
            const Span near = pagesNear(n, d);
            if (near.last - near.first > kPlanPages) {
                testEveryPage(near, d, held ? nullptr : bar);
                return;
            }
            makePlan(near, d);
        }
        const Plan& plan = plan_;
        if (!held && bar) {
            for (std::uint8_t k = 0; k < plan.catching; ++k) {
                bar->value = bar->value + (pos[plan.caught[k]] - bar->value) * kGlideRate;
            }
        }
        for (std::uint8_t k = 0; k < plan.emphasized; ++k) emphasize(plan.shown[k]);
    }

  private:
    // The most pages a frame's tests are kept for: a short list whole, or the pages near the
    // release position of a long one.
    static constexpr std::size_t kPlanPages = 8;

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
        constexpr std::size_t kMaxPages = std::size_t{1} << 20;  // spacing far above float error
        if (n <= kPlanPages || n > kMaxPages || !std::isfinite(scroll_pos)) return {0, n};
        const double at = std::floor(static_cast<double>(scroll_pos) / static_cast<double>(d));
        const double top = static_cast<double>(n);
        const double first = std::clamp(at - 2.0, 0.0, top);
        const double last = std::clamp(at + 3.0, 0.0, top);
        return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
    }

    // What the tests of a frame found: the pages that catch the release position and those it
    // emphasizes, in page order. Both follow from the release position, the page count and the
    // positions of the pages tested alone, so while those stay (every frame the list is left
    // alone) the next frame's tests would find the same and are not made again.
    struct Plan {
        bool valid = false;
        std::uint32_t scrollBits = 0;
        std::size_t pages = 0;
        std::size_t first = 0;
        std::size_t count = 0;
        float tested[kPlanPages] = {};
        std::uint8_t catching = 0;
        std::uint8_t emphasized = 0;
        std::uint32_t caught[kPlanPages] = {};
        std::uint32_t shown[kPlanPages] = {};
    };

    // Whether the plan is the one this frame's tests would make: the same release position and
    // page count give the same span (see pagesNear), whose positions are then compared.
    [[nodiscard]] bool planHolds(std::size_t n) const {
        std::uint32_t bits;
        std::memcpy(&bits, &scroll_pos, sizeof bits);
        if (!plan_.valid || plan_.scrollBits != bits || plan_.pages != n) return false;
        const float* tested = pos.data() + plan_.first;
        for (std::size_t k = 0; k < plan_.count; ++k) {
            std::uint32_t was, now;
            std::memcpy(&was, &plan_.tested[k], sizeof was);
            std::memcpy(&now, &tested[k], sizeof now);
            if (was != now) return false;
        }
        return true;
    }

    void makePlan(Span near, float d) {
        const std::size_t count = near.last - near.first;
        const float* tested = pos.data() + near.first;
        plan_.valid = true;
        std::memcpy(&plan_.scrollBits, &scroll_pos, sizeof plan_.scrollBits);
        plan_.pages = pos.size();
        plan_.first = near.first;
        plan_.count = count;
        if (count > 0)
            std::memcpy(plan_.tested, tested, count * sizeof(float));  // no pages: no data
        plan_.catching = 0;
        plan_.emphasized = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const auto page = static_cast<std::uint32_t>(near.first + k);
            if (catches(tested[k], d)) plan_.caught[plan_.catching++] = page;
            if (emphasizes(tested[k], d)) plan_.shown[plan_.emphasized++] = page;
        }
    }

    // The frame's tests made one by one, for a span longer than a plan holds (a long list at a
    // release position that is no finite number).
    void testEveryPage(Span near, float d, Scrollbar* gliding) {
        if (gliding) {
            for (std::size_t i = near.first; i < near.last; ++i) {
                if (catches(pos[i], d))
                    gliding->value = gliding->value + (pos[i] - gliding->value) * kGlideRate;
            }
        }
        for (std::size_t i = near.first; i < near.last; ++i) {
            if (emphasizes(pos[i], d)) emphasize(i);
        }
    }

    // Page i drawn larger and every other page, in page order, smaller.
    void emphasize(std::size_t i) {
        const auto& children = gameObject().transform().children();
        const std::size_t n = children.size();
        scaleToward(*children[i], kEmphasizedScale);
        for (std::size_t j = 0; j < i; ++j) scaleToward(*children[j], kNormalScale);
        for (std::size_t j = i + 1; j < n; ++j) scaleToward(*children[j], kNormalScale);
    }

    // Whether the release position lies within half a page of `page`, which is then drawn larger.
    [[nodiscard]] bool emphasizes(float page, float d) const {
        const float half = d / 2.0f;
        return scroll_pos < page + half && scroll_pos > page - half;
    }

    [[nodiscard]] bool catches(float page, float d) const {
        if constexpr (kCatch == CatchWindow::HalfPage) {
            return emphasizes(page, d);
        } else {
            const double w = static_cast<double>(d) / 1.5;
            const double at = static_cast<double>(scroll_pos);
            return at < static_cast<double>(page) + w && at > static_cast<double>(page) - w;
        }
    }

    // The written scale keeps no depth: a page is a flat card.
    static void scaleToward(Transform& page, float target) {
        const glm::vec3 s = page.localScale;
        page.localScale =
            glm::vec3(s.x + (target - s.x) * kScaleRate, s.y + (target - s.y) * kScaleRate, 0.0f);
    }

    // The scrollbar, or null once reported: a list without one keeps its emphasis but cannot
    // follow the finger nor snap, and says so once rather than every frame. The bound object's
    // first live Scrollbar stays its first until it is destroyed, so it is looked for once.
    Scrollbar* boundScrollbar() {
        GameObject* object = scrollbar.get();
        if (Scrollbar* found = found_.get(); found && &found->gameObject() == object) return found;
        return findScrollbar(object);
    }
    Scrollbar* findScrollbar(GameObject* object) {
        Scrollbar* bar = object ? object->template getComponent<Scrollbar>() : nullptr;
        found_ = Ref<Scrollbar>(bar);
        if (!bar && !reportedNoScrollbar_) {
            reportedNoScrollbar_ = true;
            engine().log().error(info().name() + " on \"" + gameObject().name() +
                                 "\" has no scrollbar bound; the list will not snap to its pages");
        }
        return bar;
    }

    bool reportedNoScrollbar_ = false;
    Ref<Scrollbar> found_;  // the bound object's Scrollbar as last found
    Plan plan_;
};

}  // namespace sd
