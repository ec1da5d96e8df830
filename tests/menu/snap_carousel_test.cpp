#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "menu/swipe_menu.hpp"
#include "menu/swipe_menu1.hpp"
#include "platform/engine.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A list of `pages` children with its carousel and scrollbar, in an engine stepped by hand.
template <class Carousel>
struct CarouselFixture {
    Engine engine;
    Carousel* snap = nullptr;
    Scrollbar* bar = nullptr;
    GameObject* list = nullptr;

    explicit CarouselFixture(int pages) {
        engine.registerScene(0, [this, pages](Scene& scene) {
            GameObject& barObject = scene.create("Bar");
            bar = &barObject.addComponent<Scrollbar>();
            list = &scene.create("List");
            snap = &list->addComponent<Carousel>();
            snap->scrollbar = barObject;
            for (int i = 0; i < pages; ++i) scene.create("Page" + std::to_string(i), list);
        });
        engine.startGame(0);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
    // The finger drags the list to `value` and lifts; the list then runs `after` frames alone.
    void release(float value, int after) {
        engine.input.pointerHeld = true;
        bar->value = value;
        frames(1);
        engine.input.pointerHeld = false;
        frames(after);
    }
    [[nodiscard]] glm::vec3 scale(int page) const {
        return list->transform().child(static_cast<std::size_t>(page)).localScale;
    }
};

TEST(SnapCarousel, NoPagesDoesNothing) {
    CarouselFixture<swipeMenu> f(0);
    f.release(0.7f, 30);
    EXPECT_TRUE(f.snap->pos.empty());
    EXPECT_FLOAT_EQ(f.bar->value, 0.7f);
}

TEST(SnapCarousel, OnePageHasNoPositionSoNothingCatchesOrScales) {
    CarouselFixture<swipeMenu1> f(1);
    f.release(0.3f, 30);
    ASSERT_EQ(f.snap->pos.size(), 1u);
    EXPECT_TRUE(std::isnan(f.snap->pos[0]));
    EXPECT_FLOAT_EQ(f.bar->value, 0.3f);
    EXPECT_EQ(f.scale(0), glm::vec3(1.0f));
}

TEST(SnapCarousel, BeforeAnyPressTheListGlidesToItsFirstPage) {
    CarouselFixture<swipeMenu> f(3);
    f.bar->value = 0.4f;
    f.frames(1);
    EXPECT_FLOAT_EQ(f.bar->value, 0.4f + (0.0f - 0.4f) * 0.1f);
    f.frames(200);
    EXPECT_NEAR(f.bar->value, 0.0f, 1e-4f);
    EXPECT_NEAR(f.scale(0).x, 1.2f, 1e-4f);
}

TEST(SnapCarousel, TwoPagesReleaseNearTheFirstGlidesThereAndEmphasizesIt) {
    CarouselFixture<swipeMenu> f(2);
    f.release(0.3f, 1);
    // One glide step from the released value, 10 % of the way to page 0.
    EXPECT_FLOAT_EQ(f.bar->value, 0.3f + (0.0f - 0.3f) * 0.1f);
    f.frames(300);
    EXPECT_NEAR(f.bar->value, 0.0f, 1e-4f);
    EXPECT_NEAR(f.scale(0).x, 1.2f, 1e-4f);
    EXPECT_NEAR(f.scale(0).y, 1.2f, 1e-4f);
    EXPECT_NEAR(f.scale(1).x, 0.8f, 1e-4f);
    // A scaled page loses its depth.
    EXPECT_EQ(f.scale(0).z, 0.0f);
    EXPECT_EQ(f.scale(1).z, 0.0f);
}

TEST(SnapCarousel, TwoPagesReleaseExactlyBetweenThemCatchesNothing) {
    CarouselFixture<swipeMenu> f(2);
    f.release(0.5f, 60);
    EXPECT_FLOAT_EQ(f.bar->value, 0.5f);
    EXPECT_EQ(f.scale(0), glm::vec3(1.0f));
    EXPECT_EQ(f.scale(1), glm::vec3(1.0f));
}

// In the wide-window list a release between two pages is caught by both; the list rests where the
// two pulls balance, 0.1 / 0.19 of a page past the lower one.
TEST(SnapCarousel, OverlappingWindowsSettleBetweenTwoPages) {
    struct Case {
        int pages;
        float release;
        float rest;
        int emphasized;
    };
    const Case cases[] = {
        {2, 0.6f, 0.1f / 0.19f, 1},
        {5, 0.4f, 0.25f + 0.25f * 0.1f / 0.19f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, release " << c.release);
        CarouselFixture<swipeMenu1> f(c.pages);
        f.release(c.release, 400);
        EXPECT_NEAR(f.bar->value, c.rest, 1e-4f);
        EXPECT_NEAR(f.scale(c.emphasized).x, 1.2f, 1e-4f);
        for (int j = 0; j < c.pages; ++j) {
            if (j != c.emphasized) {
                EXPECT_NEAR(f.scale(j).x, 0.8f, 1e-4f) << "page " << j;
            }
        }
    }
}

TEST(SnapCarousel, NarrowWindowsOfFivePagesSnapToTheCatchingPage) {
    CarouselFixture<swipeMenu> f(5);
    f.release(0.4f, 300);
    EXPECT_NEAR(f.bar->value, 0.5f, 1e-4f);
    EXPECT_NEAR(f.scale(2).x, 1.2f, 1e-4f);
}

// 0.222222224 lies just outside page 0's wide window when tested in float, and just inside it in
// double: the wide-window list tests in double, so both pages 0 and 1 catch and the list rests
// between them instead of gliding to page 1.
TEST(SnapCarousel, WideWindowTestIsMadeInDoublePrecision) {
    CarouselFixture<swipeMenu1> f(4);
    const float d = 1.0f / 3.0f;
    f.release(0.222222224f, 400);
    EXPECT_NEAR(f.bar->value, d * 0.1f / 0.19f, 1e-4f);
}

TEST(SnapCarousel, HeldPointerFollowsTheDragAndMovesTheEmphasis) {
    CarouselFixture<swipeMenu> f(3);
    f.engine.input.pointerHeld = true;
    f.bar->value = 0.9f;
    f.frames(100);
    EXPECT_FLOAT_EQ(f.bar->value, 0.9f);  // the scrollbar is left to the finger
    EXPECT_FLOAT_EQ(f.snap->scroll_pos, 0.9f);
    EXPECT_NEAR(f.scale(2).x, 1.2f, 1e-4f);
    f.bar->value = 0.1f;
    f.frames(100);
    EXPECT_FLOAT_EQ(f.snap->scroll_pos, 0.1f);
    EXPECT_NEAR(f.scale(0).x, 1.2f, 1e-4f);
    EXPECT_NEAR(f.scale(2).x, 0.8f, 1e-4f);
}

TEST(SnapCarousel, PositionsFollowAPageCountChangeAndReuseTheirBufferOtherwise) {
    CarouselFixture<swipeMenu> f(3);
    f.frames(1);
    const float* buffer = f.snap->pos.data();
    f.frames(50);
    EXPECT_EQ(f.snap->pos.data(), buffer);
    EXPECT_EQ(f.snap->pos, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // A page moved out of the list stops counting on the very next frame.
    GameObject& moved = f.list->transform().child(2).gameObject();
    moved.setParent(nullptr);
    f.frames(1);
    EXPECT_EQ(f.snap->pos, (std::vector<float>{0.0f, 1.0f}));
    // Inactive pages still count.
    f.list->transform().child(1).gameObject().setActive(false);
    f.frames(1);
    EXPECT_EQ(f.snap->pos.size(), 2u);
}

TEST(SnapCarousel, MissingScrollbarIsReportedOnceAndTheListStillEmphasizes) {
    CarouselFixture<swipeMenu> f(2);
    f.snap->scrollbar = nullptr;
    const std::size_t before = f.engine.log().size();
    f.frames(20);
    EXPECT_EQ(f.engine.log().size(), before + 1);
    EXPECT_GT(f.scale(0).x, 1.1f);  // page 0 grows toward 1.2 all the same
    EXPECT_LT(f.scale(1).x, 0.9f);
}

// What a frame found is kept while the list is left alone; what it read changing between frames
// is followed on the next one: a page position written by hand, another scrollbar bound, the
// bound scrollbar destroyed.
TEST(SnapCarousel, FramesFollowChangedPositionsAndScrollbars) {
    CarouselFixture<swipeMenu> f(3);
    f.frames(5);
    EXPECT_GT(f.scale(0).x, 1.0f);
    // Page 2 moved under the release position: it catches and is emphasized from the next frame.
    f.snap->pos[2] = 0.0f;
    f.snap->pos[0] = 1.0f;
    const float before = f.scale(2).x;
    f.frames(1);
    EXPECT_FLOAT_EQ(f.scale(2).x, before + (1.2f - before) * 0.1f);

    GameObject* other = nullptr;
    Scrollbar* otherBar = nullptr;
    other = &f.engine.activeScene()->create("OtherBar");
    otherBar = &other->addComponent<Scrollbar>();
    otherBar->value = 0.4f;
    f.snap->scrollbar = *other;
    f.frames(1);
    EXPECT_FLOAT_EQ(otherBar->value, 0.4f + (0.0f - 0.4f) * 0.1f);

    const std::size_t lines = f.engine.log().size();
    f.engine.destroy(*otherBar);
    f.frames(2);
    EXPECT_EQ(f.engine.log().size(), lines + 1);  // reported once, as an unbound list
}

// A long list tests only the pages near the release position; every page's test, in page order,
// written out plainly here, must give the same glide and scales to the last bit, at the edges of
// windows, outside the list and for positions that are no number.
template <class Carousel, bool kWide>
void expectSameAsTestingEveryPage(float release) {
    SCOPED_TRACE(testing::Message() << "release " << release << (kWide ? " wide" : " narrow"));
    constexpr int kPages = 30;
    CarouselFixture<Carousel> f(kPages);
    float value = release;
    float held = release;
    std::vector<glm::vec3> scales(kPages, glm::vec3(1.0f));
    const float d = 1.0f / (static_cast<float>(kPages) - 1.0f);
    auto catches = [&](float page) {
        if (kWide) {
            const double w = static_cast<double>(d) / 1.5;
            const double at = static_cast<double>(held);
            return at < static_cast<double>(page) + w && at > static_cast<double>(page) - w;
        }
        return held < page + d / 2.0f && held > page - d / 2.0f;
    };
    auto toward = [](glm::vec3& s, float target) {
        s = glm::vec3(s.x + (target - s.x) * 0.1f, s.y + (target - s.y) * 0.1f, 0.0f);
    };
    auto emphasize = [&] {
        for (int i = 0; i < kPages; ++i) {
            const float page = d * static_cast<float>(i);
            if (!(held < page + d / 2.0f && held > page - d / 2.0f)) continue;
            toward(scales[static_cast<std::size_t>(i)], 1.2f);
            for (int j = 0; j < kPages; ++j) {
                if (j != i) toward(scales[static_cast<std::size_t>(j)], 0.8f);
            }
        }
    };
    f.release(release, 0);
    emphasize();  // the held frame
    for (int frame = 0; frame < 60; ++frame) {
        f.frames(1);
        for (int i = 0; i < kPages; ++i) {
            const float page = d * static_cast<float>(i);
            if (catches(page)) value = value + (page - value) * 0.1f;
        }
        emphasize();
    }
    EXPECT_EQ(std::memcmp(&f.bar->value, &value, sizeof value), 0) << f.bar->value << " " << value;
    for (int i = 0; i < kPages; ++i) {
        const glm::vec3 got = f.scale(i);
        EXPECT_EQ(std::memcmp(&got, &scales[static_cast<std::size_t>(i)], sizeof got), 0)
            << "page " << i;
    }
}

TEST(SnapCarousel, ALongListTestsTheNearPagesAsEveryPageWouldBeTested) {
    const float d = 1.0f / 29.0f;
    const float releases[] = {0.0f,
                              1.0f,
                              0.5f,
                              d * 7.5f,
                              d * 7.0f + d / 1.5f,
                              std::nextafter(d * 12.5f, 0.0f),
                              d * 28.6f,
                              -0.02f,
                              1.02f,
                              -3.0f,
                              7.0f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (const float r : releases) {
        expectSameAsTestingEveryPage<swipeMenu, false>(r);
        expectSameAsTestingEveryPage<swipeMenu1, true>(r);
    }
}

}  // namespace
}  // namespace sd
