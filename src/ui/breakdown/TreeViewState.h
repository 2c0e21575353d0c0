// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the user was in a breakdown's tree, kept by path so that it
// survives the tree being numbered anew (an item removed, a folder walked
// again): the folders expanded, the current item (and, should it have gone,
// the row that takes its place, as in a file manager: the next Delete goes
// on down the list), the folder the map shows, the scroll and the sort.

#include "core/measure/FolderTree.h"

#include <QStringList>
#include <Qt>

#include <string>

class BreakdownModel;
class QTreeView;

class TreeViewState {
public:
    // The state of `view` showing `model` over `tree`, the map on `mapFolder`.
    static TreeViewState of(const QTreeView& view, const BreakdownModel& model, const FolderTree& tree,
                            uint32_t mapFolder);
    // On `view`, now showing `model` over the new `tree`: the sort and the
    // folders expanded again, then (once the map shows mapFolder()) the
    // current item and the scroll.
    void restoreOutline(QTreeView& view, const BreakdownModel& model, const FolderTree& tree) const;
    void restoreCurrent(QTreeView& view, const BreakdownModel& model, const FolderTree& tree) const;
    // The folder of the new `tree` the map shows: its old one, or the
    // nearest still there above it.
    uint32_t mapFolder(const FolderTree& tree) const { return nearest(tree, mapPath); }

private:
    static uint32_t nearest(const FolderTree& tree, std::string path);

    QStringList expanded;
    std::string currentPath, currentParent, mapPath;
    bool currentIsFile = false;
    int currentRow = 0;
    int scrolled = 0;
    int sortColumn = 0;
    Qt::SortOrder sortOrder = Qt::DescendingOrder;
};
