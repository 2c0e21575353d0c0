// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/Treemap.h"
#include "core/measure/Measurement.h"

#include "support/TempTree.h"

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

// The nested map of a walked tree that keeps its files: every tile inside
// its folder's frame, siblings apart and tiling that frame, each area in
// proportion to its figure within its edges' rounding, files too small to
// draw gathered, several levels deep.
TEST_F(TempTree, NestedMapTilesEachFolderInProportion)
{
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 4; ++b) {
            const std::string deep = "a" + std::to_string(a) + "/b" + std::to_string(b) + "/c";
            folder(deep);
            file(deep + "/big", 400000u * (a + 1) + 1000u * b);
            for (int f = 0; f < 30; ++f)
                file(deep + "/tiny" + std::to_string(f), 10);
            file("a" + std::to_string(a) + "/b" + std::to_string(b) + "/mid", 90000);
        }
    FolderTree tree;
    tree.keepsFiles = true;
    MeasureOptions options;
    options.tree = &tree;
    ASSERT_TRUE(measureFolder(root, 4096, options));

    for (Figure figure : {Figure::DiskUse, Figure::Size}) {
        const PixelRect bounds{0, 0, 900, 640};
        const NestOptions nesting{14, 2, 24, 6, 12};
        const std::vector<NestedTile> tiles = layoutNested(tree, 0, 0, figure, bounds, nesting);
        ASSERT_FALSE(tiles.empty());
        int deepest = 0;
        bool gathered = false;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const NestedTile& tile = tiles[i];
            deepest = std::max(deepest, tile.depth);
            gathered |= tile.item.kind == MapItem::Kind::OtherFiles && tile.item.files > 1;
            PixelRect room = bounds;
            uint64_t whole = FolderTree::amount(tree.nodes[0].subtree, 0, figure);
            if (tile.parent >= 0) {
                const NestedTile& up = tiles[static_cast<size_t>(tile.parent)];
                ASSERT_TRUE(up.opened);
                ASSERT_EQ(up.depth + 1, tile.depth);
                room = {up.rect.left + 2, up.rect.top + 16, up.rect.right - 2, up.rect.bottom - 2};
                whole = up.item.amount(figure);
            }
            EXPECT_GE(tile.rect.left, room.left);
            EXPECT_GE(tile.rect.top, room.top);
            EXPECT_LE(tile.rect.right, room.right);
            EXPECT_LE(tile.rect.bottom, room.bottom);
            const double expected = static_cast<double>(tile.item.amount(figure)) / static_cast<double>(whole) *
                room.width() * room.height();
            EXPECT_NEAR(tile.rect.width() * tile.rect.height(), expected, tile.rect.width() + tile.rect.height() + 1.0)
                << i;
            for (size_t j = i + 1; j < tiles.size(); ++j) {
                if (tiles[j].parent != tile.parent)
                    continue;
                const PixelRect& q = tiles[j].rect;
                EXPECT_TRUE(tile.rect.right <= q.left || q.right <= tile.rect.left || tile.rect.bottom <= q.top ||
                            q.bottom <= tile.rect.top)
                    << i << " and " << j << " overlap";
            }
        }
        EXPECT_GE(deepest, 3);   // root's folders, theirs, theirs, and the files in them
        // The thirty 10-byte files of a folder, together.
        EXPECT_TRUE(gathered || figure != Figure::Size);
    }
}
