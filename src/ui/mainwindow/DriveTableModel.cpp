#include "ui/mainwindow/DriveTableModel.h"

namespace {
Qt::Alignment alignment(int column)
{
    return (static_cast<DriveColumn>(column) == DriveColumn::Drive ? Qt::AlignLeft : Qt::AlignRight) |
           Qt::AlignVCenter;
}
}  // namespace

DriveTableModel::DriveTableModel(DriveSource& source, QObject* parent) : QAbstractTableModel(parent), drives(source)
{
}

void DriveTableModel::rebuild(const DriveFilter& filter)
{
    beginResetModel();
    drives.buildDriveTable(filter);
    endResetModel();
}

void DriveTableModel::updateTotals(const RowSelection& selection)
{
    if (drives.rowCount() == 0)
        return;
    drives.updateTotalsRow(selection);
    const int totals = drives.rowCount() - 1;
    emit dataChanged(index(totals, 0), index(totals, kDriveColumnCount - 1));
}

void DriveTableModel::setNumberOptions(const NumberOptions& options)
{
    numberOptions = options;
    if (drives.rowCount() > 0)
        emit dataChanged(index(0, 0), index(drives.rowCount() - 1, kDriveColumnCount - 1));
}

int DriveTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : drives.rowCount();
}

int DriveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kDriveColumnCount;
}

QVariant DriveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= drives.rowCount() || index.column() >= kDriveColumnCount)
        return {};
    const DriveRow& row = drives.row(index.row());
    const auto column = static_cast<DriveColumn>(index.column());
    // A drive's tip names what is mounted there; a number's shows it in full
    // when its column is too narrow for it.
    if (role == Qt::ToolTipRole && column == DriveColumn::Drive && row.driveNumber > 0)
        return QString::fromStdString(row.rootPath + "\n" + row.device + ", " + row.fsType);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromStdString(driveCellText(row, column, numberOptions));
    if (role == Qt::TextAlignmentRole)
        return int(alignment(index.column()));
    return {};
}

QVariant DriveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kDriveColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(driveColumnHeading(static_cast<DriveColumn>(section)));
    if (role == Qt::TextAlignmentRole)
        return int(alignment(section));
    return {};
}
