/*
 * Adapts records held by a derived list to a Qt table view. The model stores only headings and
 * alignments; the view's requests for row counts and texts go back through it to recordCount() and
 * cellText(). Changes travel the other way: the derived class reports them through recordsReset(),
 * recordChanged() or redrawAll(), and the model turns them into Qt signals.
 */
#include "ui/mainwindow/RecordListView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>

// Hands the view each cell's text on request.
class RecordModel : public QAbstractTableModel {
public:
    explicit RecordModel(RecordListView& owner) : QAbstractTableModel(&owner), list(owner) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent is a cell, and the cells of a flat table have no children.
        return parent.isValid() ? 0 : list.recordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The column check also guards the alignments lookup below; the row goes to cellText() as
        // it came.
        if (!index.isValid() || index.column() >= columnCount())
            return {};
        // The tip shows a cell in full when its column is too narrow for it.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return QString::fromStdString(list.cellText(index.row(), index.column()));
        if (role == Qt::TextAlignmentRole)
            return int(alignments[index.column()] | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return headings[section];
        if (role == Qt::TextAlignmentRole)
            return int(alignments[section] | Qt::AlignVCenter);
        return {};
    }

    void reset(const std::function<void()>& change)
    {
        // The records may change only between these two calls, so that the view drops its indexes
        // and selection before it asks for the new row count.
        beginResetModel();
        change();
        endResetModel();
    }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void allChanged()
    {
        // With no rows the last index would be row -1, which is not valid.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    void addColumn(int column, const QString& heading, Qt::Alignment alignment)
    {
        // With three columns, a request for 9 appends at 3 and one for -1 inserts at 0. Both lists
        // must grow together, as columnCount() counts headings only.
        column = std::clamp(column, 0, columnCount());
        beginInsertColumns({}, column, column);
        headings.insert(column, heading);
        alignments.insert(alignments.begin() + column, alignment);
        endInsertColumns();
    }

private:
    RecordListView& list;
    QStringList headings;
    std::vector<Qt::Alignment> alignments;
};

RecordListView::RecordListView(QWidget* parent) : QTableView(parent), records(new RecordModel(*this))
{
    setModel(records);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);   // "/media/usb" reads better as "/me…usb" than "/med…"
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // The font at construction sets the row height: 16 pixels of text give rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    // Selected rows look selected whether or not the list has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

RecordListView::~RecordListView() = default;

void RecordListView::insertColumn(int column, const QString& heading, Qt::Alignment alignment, int width)
{
    records->addColumn(column, heading, alignment);
    // The new column is already counted, hence the -1: a request for 9 that landed at 3 of now
    // four columns is clamped to 3 again.
    horizontalHeader()->resizeSection(std::clamp(column, 0, columnCount() - 1), width);
}

int RecordListView::columnCount() const
{
    return records->columnCount();
}

int RecordListView::columnWidth(int column) const
{
    return horizontalHeader()->sectionSize(column);
}

RowSelection RecordListView::selectedRows() const
{
    RowSelection rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

// The change runs before this returns, so it may capture locals by reference.
void RecordListView::recordsReset(const std::function<void()>& change)
{
    records->reset(change);
}

void RecordListView::recordChanged(int row)
{
    records->rowChanged(row);
}

void RecordListView::redrawAll()
{
    records->allChanged();
    // Repaints an empty list too, for which allChanged() emits nothing.
    viewport()->update();
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that a slot reading selectedRows() sees the selection this
    // release leaves.
    QTableView::mouseReleaseEvent(event);
    emit mouseClicked();
}
