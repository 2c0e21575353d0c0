// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What grew since last time: two trees of one folder (two scans, or a scan
// and a new walk) compared path by path, by the figure chosen, disk use at
// the trees' cluster size `sizeIndex` (the first unless said). A folder or
// file only in the newer tree is new, one only in the older is gone; a
// renamed one is both.

#include "core/measure/FolderTree.h"

#include <cstdint>
#include <string>
#include <vector>

struct Change {
    std::string path;   // below the newer tree's root, '/'-joined, raw bytes ("" for the root)
    bool folder = false;
    bool before = false, after = false;   // present in the older, the newer tree
    uint64_t sizeBefore = 0, sizeAfter = 0;   // the figure chosen, with everything below
    int64_t growth() const { return static_cast<int64_t>(sizeAfter) - static_cast<int64_t>(sizeBefore); }
};

// Every folder down to `depth` levels below the root (0: the root alone),
// and with `withFiles` every file at those levels, most grown first (the
// most shrunk last); equal ones in path order. Folders below `depth` count
// in the figures of the folder holding them.
std::vector<Change> compareTrees(const FolderTree& older, const FolderTree& newer, int depth, Figure figure,
                                 bool withFiles = false, size_t sizeIndex = 0);

// A comparison as a window shows it: the rows a person reads (the most
// grown first and the most shrunk last, at most `mostRows` of all that grew,
// shrank, came or went), each item of the newer tree that grew or shrank
// or is new (by its node or its place among the files), and the roots'
// figures then and now. Made off the UI thread: it walks both trees whole.
struct DisplayedChanges {
    std::vector<Change> rows;
    size_t changedItems = 0;
    struct Mark {
        uint32_t folder = FolderTree::kNotFound;   // a node of the newer tree
        uint32_t file = FolderTree::kNotFound;   // or a place in its files
        int64_t growth = 0;
        bool isNew = false;
    };
    std::vector<Mark> marks;
    uint64_t before = 0, after = 0;
};
DisplayedChanges compareForDisplay(const FolderTree& older, const FolderTree& newer, Figure figure, size_t sizeIndex,
                                   size_t mostRows);
