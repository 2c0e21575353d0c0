#include "ui/mainwindow/DriveListView.h"

#include <QItemSelectionModel>

DriveListView::DriveListView(DriveSource& source, QWidget* parent) : RecordListView(parent), table(source)
{
}

void DriveListView::buildDriveTable(const DriveFilter& filter)
{
    recordsReset([&] { table.buildDriveTable(filter); });
    selectionModel()->clearSelection();
}

void DriveListView::updateTotalsRow()
{
    if (table.rowCount() == 0)
        return;
    table.updateTotalsRow(selectedRows());
    recordChanged(table.rowCount() - 1);
}

std::string DriveListView::cellText(int row, int column) const
{
    if (row < 0 || row >= table.rowCount())
        return {};
    return driveCellText(table.row(row), column, numberOptions);
}
