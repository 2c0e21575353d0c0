// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A walk as the window makes it (every file kept), and the items of it that
// trash and delete take: for the removal and comparison tests.

#include "core/actions/Removal.h"
#include "core/measure/Measurement.h"

#include <gtest/gtest.h>

#include <string>

// (Or, with `keepsFiles` false, as the command line makes it.)
inline FolderTree walkKeepingFiles(const std::string& root, bool keepsFiles = true)
{
    FolderTree tree;
    tree.keepsFiles = keepsFiles;
    MeasureOptions options;
    options.tree = &tree;
    EXPECT_TRUE(measureFolder(root, 4096, options));
    return tree;
}

// The tree's folder or file at `path`, as an item to take away.
inline RemovalItem removalItemAt(const FolderTree& tree, const std::string& path)
{
    if (const uint32_t node = tree.folderAt(path); node != FolderTree::kNotFound)
        return folderItem(tree, node);
    const uint32_t file = tree.fileAt(path);
    EXPECT_NE(file, FolderTree::kNotFound) << "not in the tree: " << path;
    return file == FolderTree::kNotFound ? RemovalItem{} : fileItem(tree, file);
}
