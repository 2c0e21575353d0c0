// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/TreeViewState.h"

#include "ui/breakdown/BreakdownModel.h"
#include "ui/widgets/PathText.h"

#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <vector>

// Keeps a tree view's state as paths and finds it again in a tree whose nodes are numbered
// differently. of() must run while the view and model still show the old tree; it walks the
// expanded folders and notes the current item, sort and scroll. Afterwards restoreOutline() goes
// first, since the rows and the scroll range that restoreCurrent() uses depend on the sort and on
// what is expanded. Paths that are gone are skipped when expanding; for the map and the current
// item, nearest() climbs to a folder still there.
TreeViewState TreeViewState::of(const QTreeView& view, const BreakdownModel& model, const FolderTree& tree,
                                uint32_t mapFolder)
{
    TreeViewState state;
    std::vector<QModelIndex> open{model.index(0, 0)};
    while (!open.empty()) {
        const QModelIndex at = open.back();
        open.pop_back();
        // A collapsed folder ends the walk there, so folders left expanded inside it are not
        // recorded.
        if (!view.isExpanded(at))
            continue;
        state.expanded << model.pathOf(at);
        for (int row = 0; row < model.rowCount(at); ++row) {
            const QModelIndex child = model.index(row, 0, at);
            if (!model.isFile(child))
                open.push_back(child);
        }
    }
    const QModelIndex current = view.currentIndex();
    state.currentPath = pathBytes(model.pathOf(current));
    state.currentIsFile = model.isFile(current);
    state.currentParent = current.parent().isValid() ? pathBytes(model.pathOf(current.parent())) : "";
    state.currentRow = current.row();
    state.mapPath = tree.pathOf(mapFolder);
    state.scrolled = view.verticalScrollBar()->value();
    state.sortColumn = model.sortColumn();
    state.sortOrder = model.sortOrder();
    return state;
}

uint32_t TreeViewState::nearest(const FolderTree& tree, std::string path)
{
    // With "/a/b/c" gone it tries "/a/b", then "/a", and then settles for node 0.
    for (;;) {
        if (const uint32_t node = tree.folderAt(path); node != FolderTree::kNotFound)
            return node;
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return 0u;
        path.resize(slash);
    }
}

void TreeViewState::restoreOutline(QTreeView& view, const BreakdownModel& model, const FolderTree& tree) const
{
    view.sortByColumn(sortColumn, sortOrder);
    for (const QString& path : expanded)
        if (const uint32_t node = tree.folderAt(pathBytes(path)); node != FolderTree::kNotFound)
            view.expand(model.indexOf(node));
}

void TreeViewState::restoreCurrent(QTreeView& view, const BreakdownModel& model, const FolderTree& tree) const
{
    // An item that was a file is looked up only as a file, so a folder now at the same path is not
    // taken for it.
    const uint32_t file = currentIsFile ? tree.fileAt(currentPath) : FolderTree::kNotFound;
    QModelIndex now = file != FolderTree::kNotFound ? model.indexOfFile(file) : QModelIndex();
    if (!now.isValid() && !currentIsFile && tree.folderAt(currentPath) != FolderTree::kNotFound)
        now = model.indexOf(tree.folderAt(currentPath));
    if (!now.isValid() && !currentParent.empty()) {
        const QModelIndex parent = model.indexOf(nearest(tree, currentParent));
        const int rows = model.rowCount(parent);
        // If the last of 6 rows (row 5) was removed, 5 are left and min(5, 4) picks the new last
        // one. When the parent itself is gone the row means nothing, and the nearest folder above
        // is chosen instead.
        now = rows > 0 && tree.folderAt(currentParent) != FolderTree::kNotFound
            ? model.index(std::min(currentRow, rows - 1), 0, parent)
            : parent;
    }
    view.setCurrentIndex(now.isValid() ? now : model.indexOf(nearest(tree, currentPath)));
    // Set last, because making an item current can itself scroll the view to it.
    view.verticalScrollBar()->setValue(scrolled);
}
