/*
 * Connects the record list to its drive table; cell text is made on request from the current
 * number options.
 */
#include "mainwnd/DriveListCtrl.h"

#include <QItemSelectionModel>

CDriveListCtrl::CDriveListCtrl(DriveSource& source, QWidget* parent) : CRecordListCtrl(parent), table(source)
{
}

void CDriveListCtrl::BuildDriveTable(const DriveFilter& filter)
{
    RecordsReset([&] { table.BuildDriveTable(filter); });
    selectionModel()->clearSelection();
}

void CDriveListCtrl::UpdateTotalsRow()
{
    // The totals row comes last; in an empty table its index would be -1.
    if (table.RowCount() == 0)
        return;
    table.UpdateTotalsRow(GetSelectedRows());
    RecordChanged(table.RowCount() - 1);
}

std::string CDriveListCtrl::GetCellText(int row, int column) const
{
    if (row < 0 || row >= table.RowCount())
        return {};
    return GetDriveCellText(table.Row(row), column, numberOptions);
}
