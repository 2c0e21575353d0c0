// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/Treemap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// The worst aspect ratio of a row of areas laid along a side of `side`.
double worstRatio(double sum, double smallest, double largest, double side)
{
    // Laid along the side, the row is sum / side thick and an item of area a is a * side / sum
    // long, so its ratio is a * side² / sum² or the inverse. Only the largest item can be worst
    // one way and only the smallest the other. Side 4 with areas 6 and 6: 16 * 6 / 144 = 0.67 and
    // 144 / 96 = 1.5, so 1.5. The smallest area must be above zero.
    const double sideSquared = side * side;
    const double sumSquared = sum * sum;
    return std::max(sideSquared * largest / sumSquared, sumSquared / (sideSquared * smallest));
}
}   // namespace

// Results keep the order of the weights, and a weight of zero keeps an empty rectangle at the
// corner of the bounds. Weights 3 and 1 in a 4 by 2 area scale to 6 and 2. Alone, the 6 has a
// worst ratio of 1.5, with the 2 beside it 8, so the row closes: a column 3 wide, then the 2 fills
// the 1 by 2 left over.
std::vector<MapRect> squarify(std::span<const uint64_t> weights, MapRect bounds)
{
    std::vector<MapRect> rects(weights.size(), MapRect{bounds.x, bounds.y, 0, 0});
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0,
                                         [](double sum, uint64_t w) { return sum + static_cast<double>(w); });
    if (total <= 0 || bounds.width <= 0 || bounds.height <= 0)
        return rects;
    const double scale = bounds.width * bounds.height / total;
    std::vector<size_t> order;   // the items with area, in the given order
    for (size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0)
            order.push_back(i);

    MapRect free = bounds;
    size_t first = 0;
    while (first < order.size()) {
        const bool alongHeight = free.width >= free.height;   // the row is a column on the left
        const double side = alongHeight ? free.height : free.width;
        // Grow the row while its worst aspect ratio improves.
        double sum = static_cast<double>(weights[order[first]]) * scale;
        double smallest = sum, largest = sum;
        size_t end = first + 1;
        for (; end < order.size(); ++end) {
            const double area = static_cast<double>(weights[order[end]]) * scale;
            // A tie does not break the row: the item joins unless it makes the worst ratio
            // strictly worse.
            if (worstRatio(sum + area, std::min(smallest, area), std::max(largest, area), side) >
                worstRatio(sum, smallest, largest, side))
                break;
            sum += area;
            smallest = std::min(smallest, area);
            largest = std::max(largest, area);
        }
        // The last row takes what is left, so rounding leaves no sliver.
        const bool last = end == order.size();
        const double thickness = last ? (alongHeight ? free.width : free.height) : sum / side;
        // Positions along the side are running sums: a rectangle ends exactly
        // where the next begins.
        double at = alongHeight ? free.y : free.x;
        double done = 0;
        for (size_t k = first; k < end; ++k) {
            done += static_cast<double>(weights[order[k]]) * scale;
            // The row's last item ends on the free area's own edge, not on the running sum, so
            // rounding errors in the sum cannot leave a gap there.
            const double next = k + 1 == end ? (alongHeight ? free.y + free.height : free.x + free.width)
                                             : (alongHeight ? free.y : free.x) + done / sum * side;
            rects[order[k]] =
                alongHeight ? MapRect{free.x, at, thickness, next - at} : MapRect{at, free.y, next - at, thickness};
            at = next;
        }
        if (alongHeight) {
            // The next row sees only what this one left, and may run along the other side. The
            // clamp keeps a rounding error in the thickness from making the remainder negative.
            free.x += thickness;
            free.width = std::max(0.0, free.width - thickness);
        } else {
            free.y += thickness;
            free.height = std::max(0.0, free.height - thickness);
        }
        first = end;
    }
    return rects;
}

// Edges are rounded, not widths, so neighbours meet on the same pixel: 0 to 2.5 and 2.5 to 5
// become 0 to 3 and 3 to 5. A thin rectangle can come out with no width or height.
PixelRect toPixels(const MapRect& rect)
{
    const auto pixel = [](double v) { return static_cast<int>(std::lround(v)); };
    return {pixel(rect.x), pixel(rect.y), pixel(rect.x + rect.width), pixel(rect.y + rect.height)};
}

// Splits a folder into its child folders, its files worth drawing and one item for the other files
// directly in it. That last item starts as all the folder's own files, and each file listed by
// itself is taken out of it, so nothing is counted twice. The folder index is not checked here.
std::vector<MapItem> mapItems(const FolderTree& tree, uint32_t folder, size_t sizeIndex, Figure figure,
                              uint64_t smallest)
{
    std::vector<MapItem> items;
    const FolderNode& node = tree.nodes[folder];
    for (uint32_t i = 0; i < node.childCount; ++i) {
        const uint32_t child = tree.childAt(node, i);
        const FolderFigures& sub = tree.nodes[child].subtree;
        MapItem item{MapItem::Kind::Folder,  child,         tree.nodes[child].name, sub.files,
                     sub.diskUse[sizeIndex], sub.totalBytes};
        item.allocatedBytes = sub.allocatedBytes;
        item.freedBytes = sub.freedBytes;
        items.push_back(std::move(item));
    }
    const FolderFigures own = tree.ownFigures(folder);
    MapItem rest{MapItem::Kind::OtherFiles, folder, {}, own.files, own.diskUse[sizeIndex], own.totalBytes};
    rest.allocatedBytes = own.allocatedBytes;
    rest.freedBytes = own.freedBytes;
    // Clamped: a file that changed between its listing and its stat must
    // not wrap the rest around.
    const auto takeFromRest = [&rest](const MapItem& file) {
        rest.files -= std::min(rest.files, 1u);
        rest.diskUse -= std::min(rest.diskUse, file.diskUse);
        rest.totalBytes -= std::min(rest.totalBytes, file.totalBytes);
        rest.allocatedBytes -= std::min(rest.allocatedBytes, file.allocatedBytes);
        rest.freedBytes -= std::min(rest.freedBytes, file.freedBytes);
    };
    if (tree.keepsFiles) {
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f) {
            const FileNode& one = tree.files[f];
            const FolderFigures figures = tree.fileFigures(one);
            // Most files of a large folder are too small to draw: no name
            // copied for them.
            const uint64_t amount = FolderTree::amount(figures, sizeIndex, figure);
            // A file skipped here stays in the rest: with own files of 900, 60 and 40 and a
            // smallest of 50, two become items and the rest holds 40. The zero test matters when
            // the smallest is itself 0.
            if (amount < smallest || amount == 0)
                continue;
            MapItem item{MapItem::Kind::File,        folder,  std::string(tree.fileName(one)), 1,
                         figures.diskUse[sizeIndex], one.size};
            item.allocatedBytes = one.allocated;
            item.freedBytes = figures.freedBytes;
            // The place in the tree's files, from which keyOf makes the file's key.
            item.file = f;
            item.type = one.type;
            takeFromRest(item);
            items.push_back(std::move(item));
        }
    } else {
        // The tree's largest files that lie directly in this folder.
        std::string prefix = tree.pathOf(folder);
        // The closing slash keeps /a/b from matching /a/bc; a root path already ends with one.
        if (prefix.back() != '/')
            prefix += '/';
        for (const LargeFile& file : tree.largestFiles) {
            if (!file.path.starts_with(prefix) || file.path.find('/', prefix.size()) != std::string::npos)
                continue;
            MapItem item{MapItem::Kind::File,     folder,   file.path.substr(prefix.size()), 1,
                         file.diskUse[sizeIndex], file.size};
            item.allocatedBytes = file.allocatedBytes;
            item.freedBytes = file.allocatedBytes;   // its other names are not known here
            takeFromRest(item);
            items.push_back(std::move(item));
        }
    }
    if (rest.files > 0)
        items.push_back(std::move(rest));
    std::erase_if(items, [figure](const MapItem& item) { return item.amount(figure) == 0; });
    // Largest first, the order in which squarify then fills its rows. Ties go by kind and then
    // name, so equal items do not depend on the order they were listed in.
    std::stable_sort(items.begin(), items.end(), [figure](const MapItem& a, const MapItem& b) {
        if (a.amount(figure) != b.amount(figure))
            return a.amount(figure) > b.amount(figure);
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.name < b.name;
    });
    return items;
}

// Keys are built from places in one tree. An edit that rebuilds the tree renumbers its nodes and
// files, so a key taken before it may name something else afterwards.
MapKey keyOf(const MapItem& item)
{
    if (item.kind == MapItem::Kind::Folder)
        return item.node;
    if (item.kind == MapItem::Kind::File && item.file != MapItem::kNoFile)
        return kFileItem | item.file;
    return kNoKey;
}

namespace {
// Appends the tiles inside a folder, not one for the folder itself. A tile comes before those
// nested in it, and the parent is a place in the tiles, so tiles must only be appended while this
// runs.
void nest(const FolderTree& tree, uint32_t folder, size_t sizeIndex, Figure figure, PixelRect area, int parent,
          int depth, const NestOptions& options, std::vector<NestedTile>& tiles)
{
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const double pixels = static_cast<double>(area.width()) * area.height();
    const uint64_t whole = FolderTree::amount(tree.nodes[folder].subtree, sizeIndex, figure);
    // The amount that would cover the minimum area at this scale: 1,000,000 bytes on 200 by 100
    // pixels with a minimum of 16 gives 800. The early return above keeps the divisor from being
    // zero.
    const auto smallest = static_cast<uint64_t>(static_cast<double>(whole) * options.minArea / pixels);
    std::vector<MapItem> items = mapItems(tree, folder, sizeIndex, figure, smallest);
    std::vector<uint64_t> weights;
    weights.reserve(items.size());
    for (const MapItem& item : items)
        weights.push_back(item.amount(figure));
    const std::vector<MapRect> rects =
        squarify(weights,
                 MapRect{static_cast<double>(area.left), static_cast<double>(area.top),
                         static_cast<double>(area.width()), static_cast<double>(area.height())});
    for (size_t i = 0; i < items.size(); ++i) {
        const PixelRect rect = toPixels(rects[i]);
        const auto at = static_cast<int>(tiles.size());
        // The depth test bounds the recursion: with a maximum depth of 1, no folder opens.
        const bool opens = items[i].kind == MapItem::Kind::Folder && depth + 1 < options.maxDepth &&
            rect.width() >= options.minSide && rect.height() >= options.minSide + options.header;
        // Read before the item is moved into its tile, as the recursion below still needs it.
        const uint32_t child = items[i].node;
        tiles.push_back({std::move(items[i]), rect, parent, depth, opens});
        if (opens) {
            // A tile from 0, 0 to 100, 80 with a header of 16 and a frame of 2 leaves 2, 18 to 98,
            // 78. If nothing is left inside, the nested call returns without adding tiles.
            const PixelRect inner{rect.left + options.frame, rect.top + options.header + options.frame,
                                  rect.right - options.frame, rect.bottom - options.frame};
            nest(tree, child, sizeIndex, figure, inner, at, depth + 1, options, tiles);
        }
    }
}
}   // namespace

// The first level has depth 0 and parent -1. A folder index outside the tree gives an empty list.
std::vector<NestedTile> layoutNested(const FolderTree& tree, uint32_t folder, size_t sizeIndex, Figure figure,
                                     PixelRect bounds, const NestOptions& options)
{
    std::vector<NestedTile> tiles;
    if (folder < tree.nodes.size())
        nest(tree, folder, sizeIndex, figure, bounds, -1, 0, options, tiles);
    return tiles;
}
