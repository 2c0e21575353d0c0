// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The treemap's geometry and what it shows, free of any toolkit: a folder's
// subfolders and files as weighted items, laid out as squarified rectangles
// (Bruls, Huizing and van Wijk), snapped to whole pixels without gaps or
// overlaps. The window paints what this computes.

#include "core/measure/FolderTree.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct MapRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Pixel edges: [left, right) × [top, bottom).
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// One rectangle per weight, in the weights' order, tiling `bounds` with
// areas proportional to the weights; a zero weight gets an empty rectangle.
// Weights largest first give the squarest rectangles.
std::vector<MapRect> squarify(std::span<const uint64_t> weights, MapRect bounds);

// Each edge rounded to the nearest pixel: rectangles that share an edge share
// it in pixels too, so the snapped ones still tile without gaps or overlaps.
PixelRect toPixels(const MapRect& rect);

// What a folder's treemap shows: its subfolders, its files (every one a tree
// keeps, or else its largest among the tree's), and the rest of its own
// files together.
struct MapItem {
    enum class Kind { Folder, File, OtherFiles };
    static constexpr uint32_t kNoFile = UINT32_MAX;
    Kind kind = Kind::Folder;
    uint32_t node = 0;   // Folder: the folder; otherwise the folder they are in
    std::string name;   // raw bytes; empty for OtherFiles
    uint32_t files = 1;   // OtherFiles: how many; Folder: in its subtree
    uint64_t diskUse = 0;
    uint64_t totalBytes = 0;
    uint64_t allocatedBytes = 0;
    uint64_t freedBytes = 0;
    uint32_t file = kNoFile;   // File, in a tree that keeps files: its place in FolderTree::files
    uint8_t type = 8;   // File: its FileType (Other until told)
    uint64_t slack() const { return diskUse - totalBytes; }
    double slackShare() const { return shareOf(slack(), diskUse); }
    uint64_t amount(Figure figure) const
    {
        switch (figure) {
        case Figure::Allocated:
            return allocatedBytes;
        case Figure::Size:
            return totalBytes;
        case Figure::Frees:
            return freedBytes;
        default:
            return diskUse;
        }
    }
};

// An item of the tree as the map and the window's model name it: a
// folder's node, or kFileItem plus a kept file's place in FolderTree::files.
using MapKey = uint64_t;
inline constexpr MapKey kFileItem = MapKey{1} << 62;
inline constexpr MapKey kNoKey = ~MapKey{0};
inline bool isFileKey(MapKey key)
{
    return key != kNoKey && (key & kFileItem) != 0;
}
inline uint32_t fileOfKey(MapKey key)
{
    return static_cast<uint32_t>(key & ~kFileItem);
}
// A rectangle's item; kNoKey for the "other files" together and for a file
// of a tree that keeps none.
MapKey keyOf(const MapItem& item);

// The items of `folder` with some of `figure` (disk use at sizeIndex), most
// first (equal ones: folders, files, the rest; then by name). A file with
// less than `smallest` of it joins the rest: too small to draw.
std::vector<MapItem> mapItems(const FolderTree& tree, uint32_t folder, size_t sizeIndex,
                              Figure figure = Figure::DiskUse, uint64_t smallest = 0);

// The map of several levels at once: each folder's rectangle large enough
// holds its own items' rectangles, below a band for its name and inside a
// frame, down to maxDepth levels.
struct NestedTile {
    MapItem item;
    PixelRect rect;
    int parent = -1;   // the tile of the folder it lies in; -1 at the top
    int depth = 0;
    bool opened = false;   // a folder whose items are drawn inside it
};
struct NestOptions {
    int header = 0;   // the band kept for a folder's name, in pixels
    int frame = 2;   // the frame around a folder's items
    int minSide = 24;   // a folder this narrow or low is not opened
    int maxDepth = 6;
    double minArea = 12;   // files smaller than this (square pixels) join the rest
};
// Every tile, each folder's before its items'.
std::vector<NestedTile> layoutNested(const FolderTree& tree, uint32_t folder, size_t sizeIndex, Figure figure,
                                     PixelRect bounds, const NestOptions& options);
