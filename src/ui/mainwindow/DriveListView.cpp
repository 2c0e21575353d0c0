#include "ui/mainwindow/DriveListView.h"

#include <QItemSelectionModel>

DriveListView::DriveListView(DriveSource& source, QWidget* parent) : RecordListView(parent), table(source)
{
}

void DriveListView::BuildDriveTable(const DriveFilter& filter)
{
    RecordsReset([&] { table.BuildDriveTable(filter); });
    selectionModel()->clearSelection();
}

void DriveListView::UpdateTotalsRow()
{
    if (table.RowCount() == 0)
        return;
    table.UpdateTotalsRow(GetSelectedRows());
    RecordChanged(table.RowCount() - 1);
}

std::string DriveListView::GetCellText(int row, int column) const
{
    if (row < 0 || row >= table.RowCount())
        return {};
    return GetDriveCellText(table.Row(row), column, numberOptions);
}
