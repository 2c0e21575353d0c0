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

// What a folder's treemap shows: its subfolders, its largest files among the
// tree's, and the rest of its own files together.
struct MapItem {
    enum class Kind { Folder, File, OtherFiles };
    Kind kind = Kind::Folder;
    uint32_t node = 0;   // the folder, for Kind::Folder
    std::string name;   // raw bytes; empty for OtherFiles
    uint32_t files = 1;   // OtherFiles: how many; Folder: in its subtree
    uint64_t diskUse = 0;
    uint64_t totalBytes = 0;
    uint64_t slack() const { return diskUse - totalBytes; }
    double slackShare() const { return shareOf(slack(), diskUse); }
};

// The items of `folder` with some disk use at sizeIndex, most first (equal
// ones: folders, files, the rest; then by name).
std::vector<MapItem> mapItems(const FolderTree& tree, uint32_t folder, size_t sizeIndex);
