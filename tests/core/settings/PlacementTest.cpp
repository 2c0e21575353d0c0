// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/Placement.h"
#include "core/settings/ColumnWidths.h"

#include "support/MemoryStore.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Checks how five list columns share a client width, and how column widths and a window placement
// go into a settings store and come back. The functions under test get a MemoryStore, which keeps
// text in `values` and logs accesses in `log` as "r name" or "w name". Tests of order compare that
// log, so they look at it, or clear it, before a further call adds its own entries. Clamping a
// placement works on plain numbers and needs no store.
TEST(ColumnWidths, DefaultsFillTheClientWidth)
{
    // The last column takes what the others leave, so rounding loses no pixel: 47 + 83 + 89 + 89 =
    // 308, and 400 - 308 = 92.
    EXPECT_EQ(defaultColumnWidths(400), (std::array<int, 5>{47, 83, 89, 89, 92}));
    EXPECT_EQ(defaultColumnWidths(412), (std::array<int, 5>{49, 86, 92, 92, 93}));
    for (int w : {0, 1, 100, 335, 401, 777, 1920}) {
        const std::array<int, 5> widths = defaultColumnWidths(w);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), w) << w;
    }
    // A first column that needs more than its share gets it, up to half; a
    // narrower need changes nothing.
    EXPECT_EQ(defaultColumnWidths(400, 30), defaultColumnWidths(400));
    // The first column's 100 leaves 300 for the other four, which again add up exactly: 71 + 76 +
    // 76 + 77.
    EXPECT_EQ(defaultColumnWidths(400, 100), (std::array<int, 5>{100, 71, 76, 76, 77}));
    EXPECT_EQ(defaultColumnWidths(400, 5000)[0], 200);
    // ...nor so wide that another column gets less than it needs.
    EXPECT_EQ(defaultColumnWidths(400, 5000, {80, 60, 60, 60}), (std::array<int, 5>{140, 80, 60, 60, 60}));
    // The needs take 80 + 60 + 60 + 60 = 260 of the 300 pixels left; the spare 40 goes out as 9,
    // 10, 10 and 11. In the case above, the same needs stop the first column at 400 - 260 = 140.
    EXPECT_EQ(defaultColumnWidths(400, 100, {80, 60, 60, 60}), (std::array<int, 5>{100, 89, 70, 70, 71}));
    // Needs of 360 would leave the first column 40, below its usual 47, so the plain defaults come
    // back instead.
    EXPECT_EQ(defaultColumnWidths(400, 5000, {300, 60, 0, 0}), defaultColumnWidths(400));
    const std::array<int, 5> wide = defaultColumnWidths(777, 300);
    EXPECT_EQ(std::accumulate(wide.begin(), wide.end(), 0), 777);
}

// A stored set counts as a whole or not at all: one missing, zero, negative or non-numeric width
// makes the load return nothing, not a partly filled list.
TEST(ColumnWidths, LoadNeedsAllFivePositive)
{
    const struct {
        std::map<std::string, std::string> stored;
        bool ok;
    } cases[] = {
        {{{"Column Widths/Col 0", "50"},
          {"Column Widths/Col 1", "60"},
          {"Column Widths/Col 2", "70"},
          {"Column Widths/Col 3", "80"},
          {"Column Widths/Col 4", "90"}},
         true},
        {{{"Column Widths/Col 0", "50"},
          {"Column Widths/Col 1", "60"},
          {"Column Widths/Col 2", "70"},
          {"Column Widths/Col 3", "80"}},
         false},
        {{{"Column Widths/Col 0", "50"},
          {"Column Widths/Col 1", "0"},
          {"Column Widths/Col 2", "70"},
          {"Column Widths/Col 3", "80"},
          {"Column Widths/Col 4", "90"}},
         false},
        {{{"Column Widths/Col 0", "-5"},
          {"Column Widths/Col 1", "60"},
          {"Column Widths/Col 2", "70"},
          {"Column Widths/Col 3", "80"},
          {"Column Widths/Col 4", "90"}},
         false},
        {{{"Column Widths/Col 0", "wide"},
          {"Column Widths/Col 1", "60"},
          {"Column Widths/Col 2", "70"},
          {"Column Widths/Col 3", "80"},
          {"Column Widths/Col 4", "90"}},
         false},
        {{}, false},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        store.values = c.stored;
        const std::optional<std::vector<int>> widths = loadColumnWidths(store, kColumnWidthsSection, 5);
        EXPECT_EQ(widths.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(widths->size(), 5u);
            EXPECT_EQ(widths->back(), 90);
        }
    }
}

TEST(ColumnWidths, SaveWritesEveryColumnEvenZero)
{
    MemoryStore store;
    // A zero is written like the other widths, although loadColumnWidths refuses a set that holds
    // one.
    saveColumnWidths(store, kColumnWidthsSection, {47, 0, 89, 89, 92});
    EXPECT_EQ(store.log,
              (std::vector<std::string>{"w Column Widths/Col 0", "w Column Widths/Col 1", "w Column Widths/Col 2",
                                        "w Column Widths/Col 3", "w Column Widths/Col 4"}));
    EXPECT_EQ(store.values["Column Widths/Col 1"], "0");
}

TEST(Placement, SaveAndLoadInOrder)
{
    MemoryStore store;
    savePlacement(store, {0, ShowState::Minimized, 10, 20, 310, 220});
    // Compared before loadPlacement runs, which would add its reads to the same log.
    EXPECT_EQ(store.log,
              (std::vector<std::string>{"w Placement/Flags", "w Placement/ShowCmd", "w Placement/x1", "w Placement/y1",
                                        "w Placement/x2", "w Placement/y2"}));
    const std::optional<StoredPlacement> p = loadPlacement(store);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->showState, ShowState::Minimized);
    EXPECT_EQ(p->x1, 10);
    EXPECT_EQ(p->y2, 220);
}

TEST(Placement, MinusOneOrMissingMeansNothingStored)
{
    MemoryStore store;
    EXPECT_FALSE(loadPlacement(store));
    EXPECT_EQ(store.log.size(), 1u);   // stops at the first missing value

    savePlacement(store, {0, ShowState::Normal, -1, 20, 310, 220});
    // Drops the earlier read and the six writes, so that the size below counts this load alone:
    // Flags, ShowCmd, then x1, whose -1 ends it.
    store.log.clear();
    EXPECT_FALSE(loadPlacement(store));
    EXPECT_EQ(store.log.back(), "r Placement/x1");
    EXPECT_EQ(store.log.size(), 3u);
}

// The top left corner may go no further than one icon short of the far edges: 1024 - 32 = 992
// across and 768 - 32 = 736 down. A window beyond that is moved, not shrunk: 1500..1900 becomes
// 992..1392, still 400 wide. Exactly 992 or 736 stays, and so do negative corners.
TEST(Placement, ClampPullsBackOnlyPastTheFarEdges)
{
    const struct {
        StoredPlacement in;
        StoredPlacement out;
    } cases[] = {
        // 1024 x 768 with 32-pixel icons.
        {{0, ShowState::Normal, 1500, 100, 1900, 400}, {0, ShowState::Normal, 992, 100, 1392, 400}},
        {{0, ShowState::Normal, 100, 900, 500, 1200}, {0, ShowState::Normal, 100, 736, 500, 1036}},
        {{0, ShowState::Normal, 992, 736, 1100, 800}, {0, ShowState::Normal, 992, 736, 1100, 800}},
        {{0, ShowState::Normal, 991, 735, 1100, 800}, {0, ShowState::Normal, 991, 735, 1100, 800}},
        {{0, ShowState::Normal, -300, -50, 100, 350}, {0, ShowState::Normal, -300, -50, 100, 350}},
        {{0, ShowState::Normal, 2000000000, 0, 2000000400, 300}, {0, ShowState::Normal, 992, 0, 1392, 300}},
    };
    for (const auto& c : cases) {
        const StoredPlacement p = clampPlacement(c.in, 1024, 768, 32, 32);
        EXPECT_EQ(p.x1, c.out.x1);
        EXPECT_EQ(p.x2, c.out.x2);
        EXPECT_EQ(p.y1, c.out.y1);
        EXPECT_EQ(p.y2, c.out.y2);
    }
}

}   // namespace
