// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measured folder's tree as a Qt model, served lazily from the core's
// FolderTree: a folder's subfolders and files are put in order only when a
// view first asks for them, so a tree of a million files opens at once, and
// sorting re-orders only the folders a view has opened.
//
// An index's internal id is its item's MapKey (a folder's node, or for a
// file kFileItem plus its place in the tree's files), as the map names it;
// the model keeps each ordered folder's rows, and every item's row in its
// parent.

#include "core/format/SizeFormatter.h"
#include "core/measure/FolderTree.h"
#include "core/measure/Treemap.h"
#include "core/settings/Settings.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BreakdownModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column {
        Name,
        DiskUse,
        Allocated,
        Size,
        Frees,
        Slack,
        SlackShare,
        Files,
        Folders,
        ShareOfParent,
        Change,
        LastChanged,   // a file's mtime; a folder's newest of anything in it
        ColumnCount
    };
    // The item's share of its parent's figure, 0 to 1 (ShareOfParent).
    static constexpr int ShareRole = Qt::UserRole + 1;

    BreakdownModel(std::shared_ptr<const FolderTree> tree, const NumberOptions& numbers, QObject* parent = nullptr);

    // Each item's change since the last scan, by key (the Change column);
    // an item not in it is unchanged. None: no comparison.
    struct ItemChange {
        int64_t growth = 0;
        bool isNew = false;
    };
    using Changes = std::unordered_map<MapKey, ItemChange>;
    void setChanges(std::shared_ptr<const Changes> changes);
    bool hasChanges() const { return changed != nullptr; }

    const FolderTree& tree() const { return *folders; }
    // Which of the tree's cluster sizes the figures are at.
    size_t sizeIndex() const { return size; }
    void setSizeIndex(size_t index);
    // What the shares (and so the bars and the map) are of.
    Figure figure() const { return sizedBy; }
    void setFigure(Figure figure);
    // The column that shows a figure, and its heading.
    static int columnOf(Figure figure);
    static QString figureTitle(Figure figure);

    // Whether an index is a file's, and which file; the folder behind an
    // index (a file's own folder; the root for an invalid index); the index
    // of a folder or a file.
    bool isFile(const QModelIndex& index) const { return index.isValid() && isFileKey(index.internalId()); }
    uint32_t fileOf(const QModelIndex& index) const { return fileOfKey(index.internalId()); }
    uint32_t nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(uint32_t node) const;
    QModelIndex indexOfFile(uint32_t file) const;
    // A folder's or a file's index by its key; invalid for kNoKey.
    QModelIndex indexOfKey(MapKey key) const;
    // A node's path as the OS takes it, shown as a file name; and an index's
    // (a file's or a folder's).
    QString pathOf(uint32_t node) const;
    QString pathOf(const QModelIndex& index) const;
    // The figures of an index's folder (its subtree) or file.
    FolderFigures figuresOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortedBy; }
    Qt::SortOrder sortOrder() const { return order; }

private:
    FolderFigures figuresOfItem(MapKey item) const;
    // When an item last changed (for a folder, the newest of anything in
    // it); none when the walk or scan did not say.
    std::optional<int64_t> lastChangedOf(MapKey item) const;
    // What a folder shares by hard links with files outside it, or that a
    // file has other names; empty when neither.
    QString sharedText(const QModelIndex& index, const SizeFormatter& formatter) const;
    // A folder that could not be read, or a file that could not be examined.
    bool unread(const QModelIndex& index) const;
    // The children of `node` in the current order, put in order on first use.
    const std::vector<MapKey>& ordered(uint32_t node) const;
    void arrange(std::vector<MapKey>& rows) const;
    uint32_t& rowOf(MapKey item) const;
    // Re-orders every folder already ordered, keeping persistent indexes.
    void reorder();

    std::shared_ptr<const FolderTree> folders;
    NumberOptions numbers;
    size_t size = 0;
    Figure sizedBy = Figure::DiskUse;
    int sortedBy = DiskUse;
    Qt::SortOrder order = Qt::DescendingOrder;
    mutable std::unordered_map<uint32_t, std::vector<MapKey>> rows;
    mutable std::vector<uint32_t> rowInParent;   // by node
    mutable std::vector<uint32_t> fileRow;   // by file
    std::shared_ptr<const Changes> changed;
    QIcon folderIcon;
    QIcon fileIcon;
    QIcon unreadIcon;   // a folder that could not be read, or a file not examined
    std::vector<bool> partly;   // by node: it or something below could not be read
};
