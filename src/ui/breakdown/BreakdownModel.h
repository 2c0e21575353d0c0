// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measured folder's tree as a Qt model, served lazily from the core's
// FolderTree: a folder's children are put in order only when a view first
// asks for them, so a tree of a million folders opens at once, and sorting
// re-orders only the folders a view has opened.
//
// An index's internal id is its folder's node in the tree; the model keeps
// each ordered folder's rows, and every node's row in its parent.

#include "core/measure/FolderTree.h"
#include "core/settings/Settings.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <unordered_map>
#include <vector>

class BreakdownModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { Name, DiskUse, Size, Slack, SlackShare, Files, Folders, ShareOfParent, ColumnCount };
    // The folder's share of its parent's disk use, 0 to 1 (ShareOfParent).
    static constexpr int ShareRole = Qt::UserRole + 1;

    BreakdownModel(std::shared_ptr<const FolderTree> tree, const NumberOptions& numbers, QObject* parent = nullptr);

    const FolderTree& tree() const { return *folders; }
    // Which of the tree's cluster sizes the figures are at.
    size_t sizeIndex() const { return size; }
    void setSizeIndex(size_t index);
    // The node behind an index (the root for an invalid one), and the index of a node.
    uint32_t nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(uint32_t node) const;
    // A node's path as the OS takes it, shown as a file name.
    QString pathOf(uint32_t node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The children of `node` in the current order, put in order on first use.
    const std::vector<uint32_t>& ordered(uint32_t node) const;
    void order(std::vector<uint32_t>& rows) const;
    // Re-orders every folder already ordered, keeping persistent indexes.
    void reorder();

    std::shared_ptr<const FolderTree> folders;
    NumberOptions numbers;
    size_t size = 0;
    int sortColumn = DiskUse;
    Qt::SortOrder sortOrder = Qt::DescendingOrder;
    mutable std::unordered_map<uint32_t, std::vector<uint32_t>> rows;
    mutable std::vector<uint32_t> rowInParent;
    QIcon folderIcon;
};
