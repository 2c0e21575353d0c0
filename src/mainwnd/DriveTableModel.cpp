/*
 * Presents the drive table to Qt views. A rebuild resets the whole model, while new totals or
 * number options are announced through dataChanged. Text is made in data() on each request, so no
 * formatted string is stored that could go stale.
 */
#include "mainwnd/DriveTableModel.h"

namespace {
const char* const kHeadings[kDriveColumnCount] = {"Drive", "Cluster Size", "Used Space", "Free Space",
                                                   "Total Space"};
}

DriveTableModel::DriveTableModel(DriveSource& source, QObject* parent) : QAbstractTableModel(parent), table(source)
{
}

void DriveTableModel::BuildDriveTable(const DriveFilter& filter)
{
    beginResetModel();
    table.BuildDriveTable(filter);
    endResetModel();
}

void DriveTableModel::UpdateTotalsRow(const RowSelection& selection)
{
    table.UpdateTotalsRow(selection);
    // The totals row is the last one; for an empty table this gives -1 and nothing is announced.
    const int last = table.RowCount() - 1;
    if (last >= 0)
        emit dataChanged(index(last, 0), index(last, kDriveColumnCount - 1));
}

void DriveTableModel::SetNumberOptions(const NumberOptions& options)
{
    numberOptions = options;
    // The rows themselves stay, so announcing new contents is enough and a view keeps its
    // selection, which a reset would drop.
    if (table.RowCount() > 0)
        emit dataChanged(index(0, 0), index(table.RowCount() - 1, kDriveColumnCount - 1));
}

int DriveTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children: answering 0 keeps this a flat table.
    return parent.isValid() ? 0 : table.RowCount();
}

int DriveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kDriveColumnCount;
}

QVariant DriveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= table.RowCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(GetDriveCellText(table.Row(index.row()), index.column(), numberOptions));
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DriveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kDriveColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kHeadings[section]);
    if (role == Qt::TextAlignmentRole && section > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
