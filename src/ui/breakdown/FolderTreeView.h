// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breakdown's tree of folders and files: the share bars beside the
// names, each figure's column as wide as it needs with the name taking the
// rest, the Change column shown only after a comparison, and the menu that
// sorts it. It shows a BreakdownModel and speaks in its keys.

#include "core/measure/Treemap.h"

#include <QStyledItemDelegate>
#include <QTreeView>

#include <vector>

class BreakdownModel;
class QMenu;

// A share column: a bar under the percentage, as long as the share in the
// index's BreakdownModel::ShareRole (0 to 1).
class ShareBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class FolderTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent = nullptr);

    // The model shown; the columns are laid out with the first.
    void setBreakdownModel(BreakdownModel* model);
    BreakdownModel* breakdownModel() const;
    // The Change column (with the tree sorted by it, most grown first), or
    // back to the figure's column.
    void showChanges(bool shown);
    // An item, made current and scrolled to.
    void selectKey(MapKey key);
    void selectNode(uint32_t node);
    // The keys of the rows selected, or of the current row when none is.
    std::vector<MapKey> selectedKeys() const;
    // The columns' widths and order, to keep for the next window, and put
    // back from what an earlier one kept (the Change column stays hidden
    // until a comparison); false when `state` is not one the view takes.
    QByteArray columnsState() const;
    bool restoreColumns(const QByteArray& state);
    // "Sort By", its columns and its order, added to `menu`.
    void addSortMenu(QMenu* menu);

signals:
    // Another item became current.
    void currentItemChanged(const QModelIndex& current);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    int nameWidth() const;
    // The name column set to `width` by the view itself, not by the user.
    void fitName(int width);
    bool fittingName = false;
    bool nameSized = false;   // by the user: no longer fitted to the room left
};
