// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/Treemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {
double overlap(const MapRect& a, const MapRect& b)
{
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
}   // namespace

// Every rectangle inside the bounds, none overlapping another, each area in
// proportion to its weight; snapped to pixels, the same within a pixel of
// each edge and still without overlaps.
TEST(Treemap, SquarifiedRectanglesTileTheBoundsInProportion)
{
    std::mt19937_64 random(7);
    std::vector<uint64_t> skewed;
    for (int i = 0; i < 300; ++i)
        skewed.push_back(1 + (random() % 1000) * (random() % 1000) * (i % 7 == 0 ? 1000 : 1));
    std::sort(skewed.rbegin(), skewed.rend());
    struct Case {
        const char* name;
        std::vector<uint64_t> weights;
        MapRect bounds;
    };
    const std::vector<Case> cases = {
        {"the classic example", {6, 6, 4, 3, 2, 2, 1}, {0, 0, 600, 400}},
        {"one item", {42}, {10, 20, 300, 100}},
        {"zeros among them", {0, 9, 0, 3, 1, 0}, {0, 0, 97, 203}},
        {"one huge and tiny ones", {1000000000, 1, 1, 1, 1, 1}, {0, 0, 800, 600}},
        {"300 skewed, tall", skewed, {5, 5, 240, 900}},
        {"equal ones", std::vector<uint64_t>(50, 7), {0, 0, 333, 111}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MapRect> rects = squarify(c.weights, c.bounds);
        ASSERT_EQ(rects.size(), c.weights.size());
        const double total = std::accumulate(c.weights.begin(), c.weights.end(), 0.0);
        const double area = c.bounds.width * c.bounds.height;
        const double eps = 1e-9 * area;
        double covered = 0;
        for (size_t i = 0; i < rects.size(); ++i) {
            const MapRect& r = rects[i];
            EXPECT_GE(r.x, c.bounds.x - 1e-9) << i;
            EXPECT_GE(r.y, c.bounds.y - 1e-9) << i;
            EXPECT_LE(r.x + r.width, c.bounds.x + c.bounds.width + 1e-9) << i;
            EXPECT_LE(r.y + r.height, c.bounds.y + c.bounds.height + 1e-9) << i;
            EXPECT_NEAR(r.width * r.height, static_cast<double>(c.weights[i]) / total * area, 1e-6 * area) << i;
            covered += r.width * r.height;
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_LE(overlap(r, rects[j]), eps) << i << " and " << j;

            const PixelRect p = toPixels(r);
            EXPECT_GE(p.left, static_cast<int>(c.bounds.x)) << i;
            EXPECT_LE(p.right, static_cast<int>(c.bounds.x + c.bounds.width)) << i;
            EXPECT_LE(std::abs(p.width() - r.width), 1.0) << i;
            EXPECT_LE(std::abs(p.height() - r.height), 1.0) << i;
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const PixelRect q = toPixels(rects[j]);
                const bool apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top ||
                    p.width() == 0 || p.height() == 0 || q.width() == 0 || q.height() == 0;
                EXPECT_TRUE(apart) << i << " and " << j << " share pixels";
            }
        }
        EXPECT_NEAR(covered, area, 1e-6 * area);
    }
    // Squarified, not sliced: the classic example's worst aspect ratio is
    // under 3 (slicing it into strips gives 9 or more).
    for (const MapRect& r : squarify(cases[0].weights, cases[0].bounds))
        EXPECT_LT(std::max(r.width / r.height, r.height / r.width), 3.0);
}

// A folder's map: its subfolders, the largest files that lie in it, and its
// other files together, summing to its disk use; most first.
TEST(Treemap, ItemsAreSubfoldersLargestFilesAndTheRest)
{
    FolderFigures rootOwn;
    rootOwn.files = 3;
    rootOwn.totalBytes = 9000 + 10 + 20;
    rootOwn.diskUse = {12288 + 4096 + 4096};
    FolderFigures aOwn;
    aOwn.files = 1;
    aOwn.totalBytes = 30000;
    aOwn.diskUse = {32768};
    FolderFigures emptyOwn;
    std::vector<RecordLot> lots(2);
    lots[0].push_back({"a", recordId(1, 0), aOwn});
    lots[1].push_back({"", kNoParent, rootOwn});
    lots[1].push_back({"e", recordId(1, 0), emptyOwn});
    std::vector<LargeFile> largest = {{"/r/a/big", 30000, 0, {32768}}, {"/r/x", 9000, 0, {12288}}};
    FolderTree tree;
    tree.clusterSizes = {4096};
    buildFolderTree(tree, std::move(lots), "/r", largest);

    const std::vector<MapItem> items = mapItems(tree, 0, 0);
    ASSERT_EQ(items.size(), 3u);   // the empty folder takes no space: not shown
    EXPECT_EQ(items[0].kind, MapItem::Kind::Folder);
    EXPECT_EQ(items[0].name, "a");
    EXPECT_EQ(items[0].diskUse, 32768u);
    EXPECT_EQ(items[1].kind, MapItem::Kind::File);
    EXPECT_EQ(items[1].name, "x");
    EXPECT_EQ(items[1].slack(), 12288u - 9000u);
    EXPECT_EQ(items[2].kind, MapItem::Kind::OtherFiles);
    EXPECT_EQ(items[2].files, 2u);
    EXPECT_EQ(items[2].diskUse, 8192u);
    EXPECT_EQ(items[2].totalBytes, 30u);
    uint64_t sum = 0;
    for (const MapItem& item : items)
        sum += item.diskUse;
    EXPECT_EQ(sum, tree.nodes[0].subtree.diskUse[0]);
    // Inside a: its one file is among the largest, so no "other files".
    const std::vector<MapItem> inside = mapItems(tree, items[0].node, 0);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].name, "big");
}

// A worker's records come back whole and in order across its chunks (the
// first holds 256, each next twice as many), however many there are.
TEST(RecordLot, DrainsEveryRecordInOrderAcrossChunks)
{
    for (size_t made : {size_t{0}, size_t{1}, size_t{256}, size_t{257}, size_t{256 + 512 + 1024 + 10}}) {
        RecordLot lot;
        for (size_t i = 0; i < made; ++i)
            lot.push_back({"folder " + std::to_string(i), i, {}});
        RecordLot moved = std::move(lot);
        EXPECT_EQ(lot.size(), 0u);
        ASSERT_EQ(moved.size(), made);
        size_t next = 0;
        moved.drain([&](FolderRecord&& record) {
            EXPECT_EQ(record.name, "folder " + std::to_string(next));
            EXPECT_EQ(record.parent, next);
            ++next;
        });
        EXPECT_EQ(next, made);
        EXPECT_EQ(moved.size(), 0u);
    }
}
