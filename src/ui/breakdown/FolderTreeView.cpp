// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/FolderTreeView.h"
#include "ui/breakdown/BreakdownModel.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

void ShareBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const double share = std::clamp(index.data(BreakdownModel::ShareRole).toDouble(), 0.0, 1.0);
    const QRect room = option.rect.adjusted(3, 3, -3, -3);
    // The bar keeps left of the text, so a full one never runs under it.
    const int textWidth = option.fontMetrics.horizontalAdvance(QStringLiteral("100.00%")) + 6;
    const int barRoom = std::max(0, room.width() - textWidth);
    QColor bar = option.palette.color(QPalette::Highlight);
    bar.setAlpha(option.state & QStyle::State_Selected ? 200 : 110);
    painter->fillRect(QRect(room.left(), room.top(), static_cast<int>(std::lround(barRoom * share)), room.height()),
                      bar);
    painter->setPen(
        option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(room.adjusted(barRoom, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
}

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName("breakdownTree");
    setAccessibleName(tr("Folders and files"));
    setUniformRowHeights(true);
    setSortingEnabled(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegateForColumn(BreakdownModel::ShareOfParent, new ShareBarDelegate(this));
    QHeaderView* heading = header();
    heading->setStretchLastSection(false);
    heading->setContextMenuPolicy(Qt::CustomContextMenu);
    // A name column the user sized stays as they left it.
    connect(heading, &QHeaderView::sectionResized, this, [this](int section) {
        if (section == BreakdownModel::Name && !fittingName && model() != nullptr)
            nameSized = true;
    });
    connect(heading, &QWidget::customContextMenuRequested, this, [this, heading](const QPoint& pos) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addSortMenu(menu);
        menu->popup(heading->mapToGlobal(pos));
    });
}

void FolderTreeView::setBreakdownModel(BreakdownModel* model)
{
    const bool first = QTreeView::model() == nullptr;
    if (!first) {
        // Another tree of the same folder (after a trash, a delete, a walk
        // again): the columns as the user left them, widths and order.
        const QByteArray columns = header()->saveState();
        fittingName = true;   // what was there, not the user's doing
        setModel(model);
        header()->restoreState(columns);
        fittingName = false;
        return;
    }
    setModel(model);
    // The columns are laid out once the header knows them.
    QHeaderView* heading = header();
    heading->setSortIndicator(BreakdownModel::DiskUse, Qt::DescendingOrder);
    // Each figure's column as wide as its heading (with the sort arrow) or
    // its widest likely figure; the name takes the rest.
    const QFontMetrics metrics = fontMetrics();
    heading->setMinimumSectionSize(metrics.horizontalAdvance(QString(6, 'x')));
    for (int column = BreakdownModel::DiskUse; column < BreakdownModel::ColumnCount; ++column) {
        const QString widest = column <= BreakdownModel::Slack ? "999.99 MB"
            : column == BreakdownModel::Change                 ? "new 999.99 MB"
            : column == BreakdownModel::ShareOfParent          ? "100.00%_______"
            : column == BreakdownModel::LastChanged
            ? QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 59)), QLocale::ShortFormat) + "_"
            : "100.00%";
        setColumnWidth(column,
                       std::max(heading->sectionSizeHint(column) + metrics.height(),
                                metrics.horizontalAdvance(widest) + metrics.height() + 4));
    }
    fitName(nameWidth());
    setColumnHidden(BreakdownModel::Change, true);   // until a comparison
    // The share bars beside the names, where the eye compares them; the
    // figures follow, the counts last.
    heading->moveSection(heading->visualIndex(BreakdownModel::ShareOfParent), 1);
    // The change since last time, when shown, beside them; then what
    // deleting frees, what an item takes, and the rest.
    heading->moveSection(heading->visualIndex(BreakdownModel::Change), 2);
    heading->moveSection(heading->visualIndex(BreakdownModel::Frees), 3);
}

QByteArray FolderTreeView::columnsState() const
{
    return header()->saveState();
}

bool FolderTreeView::restoreColumns(const QByteArray& state)
{
    QHeaderView* heading = header();
    const QByteArray laidOut = heading->saveState();
    fittingName = true;
    const bool taken = heading->restoreState(state) && heading->count() == BreakdownModel::ColumnCount;
    if (!taken)
        heading->restoreState(laidOut);
    setColumnHidden(BreakdownModel::Change, true);
    fittingName = false;
    // Widths the user set, not to be fitted to the room again.
    nameSized = nameSized || taken;
    return taken;
}

BreakdownModel* FolderTreeView::breakdownModel() const
{
    return static_cast<BreakdownModel*>(model());
}

void FolderTreeView::showChanges(bool shown)
{
    setColumnHidden(BreakdownModel::Change, !shown);
    const BreakdownModel* folders = breakdownModel();
    if (shown)
        sortByColumn(BreakdownModel::Change, Qt::DescendingOrder);   // most grown first, as the question asks
    else if (folders->sortColumn() == BreakdownModel::Change)
        sortByColumn(BreakdownModel::columnOf(folders->figure()), Qt::DescendingOrder);
}

void FolderTreeView::selectKey(MapKey key)
{
    const QModelIndex index = breakdownModel()->indexOfKey(key);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

void FolderTreeView::selectNode(uint32_t node)
{
    selectKey(MapKey{node});
}

std::vector<MapKey> FolderTreeView::selectedKeys() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty() && currentIndex().isValid())
        rows = {currentIndex().siblingAtColumn(0)};
    std::vector<MapKey> keys;
    keys.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex& row : rows)
        keys.push_back(row.internalId());
    return keys;
}

void FolderTreeView::addSortMenu(QMenu* menu)
{
    const BreakdownModel* folders = breakdownModel();
    QMenu* sortMenu = menu->addMenu(tr("&Sort By"));
    sortMenu->setObjectName("sortMenu");
    for (int column = 0; column < BreakdownModel::ColumnCount; ++column) {
        if (isColumnHidden(column))
            continue;
        QAction* action =
            sortMenu->addAction(folders->headerData(column, Qt::Horizontal).toString(), this, [this, column] {
                sortByColumn(column, column == BreakdownModel::Name ? Qt::AscendingOrder : Qt::DescendingOrder);
            });
        action->setCheckable(true);
        action->setChecked(folders->sortColumn() == column);
    }
    sortMenu->addSeparator();
    const auto addOrder = [&](const QString& text, Qt::SortOrder order) {
        QAction* action =
            sortMenu->addAction(text, this, [this, order] { sortByColumn(breakdownModel()->sortColumn(), order); });
        action->setCheckable(true);
        action->setChecked(folders->sortOrder() == order);
    };
    addOrder(tr("&Ascending"), Qt::AscendingOrder);
    addOrder(tr("&Descending"), Qt::DescendingOrder);
}

void FolderTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    emit currentItemChanged(current);
}

int FolderTreeView::nameWidth() const
{
    return fontMetrics().horizontalAdvance(QString(24, 'x'));
}

// The name column takes the room the figures leave, never less than a
// readable name; past that the tree scrolls sideways.
bool FolderTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize && model() != nullptr && !nameSized) {
        int figures = 0;
        for (int column = BreakdownModel::DiskUse; column < BreakdownModel::ColumnCount; ++column)
            figures += isColumnHidden(column) ? 0 : columnWidth(column);
        fitName(std::max(nameWidth(), viewport()->width() - figures));
    }
    return QTreeView::viewportEvent(event);
}

void FolderTreeView::fitName(int width)
{
    fittingName = true;
    setColumnWidth(BreakdownModel::Name, width);
    fittingName = false;
}
