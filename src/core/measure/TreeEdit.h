// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A measured tree after the user acted on what it shows: without the files
// and folders moved to the trash or deleted, or with a folder walked again
// in place of its old figures. Nothing else is walked: every ancestor's
// figures change by what left or changed below it, so the tree stays what
// a fresh walk would give for everything it did not see change.

#include "core/measure/FolderTree.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TreeEdit {
    std::vector<uint32_t> removedFolders;   // nodes, each with everything below it
    std::vector<uint32_t> removedFiles;   // places in FolderTree::files
    // A folder walked again: its node and the walk's tree of it alone (at
    // the same cluster sizes); it takes the old subtree's place.
    struct Replacement {
        uint32_t node = 0;
        std::shared_ptr<const FolderTree> walked;
    };
    std::vector<Replacement> replaced;
    // Removed for good (deleted, not moved to the trash): each name gone is
    // one less in its file's link count, as the filesystem now says.
    bool namesGone = false;

    bool empty() const { return removedFolders.empty() && removedFiles.empty() && replaced.empty(); }
};

// `tree` (a walk that kept its files, as the window's does) with `edit`
// applied: the nodes in depth-first name order again, each ancestor's
// subtree figures changed by what left or changed below it, the largest
// files chosen again from the files left; the names left out, the link
// counts, the identities and the unreadable marks as a walk of the folder
// would give them now. The measured folder itself is
// never removed (an edit naming it removes nothing there).
FolderTree editedTree(const FolderTree& tree, const TreeEdit& edit);
