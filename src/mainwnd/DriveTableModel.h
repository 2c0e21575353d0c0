#pragma once
// The drive table as a Qt model: it owns the table's rows and makes each
// cell's text only when the view asks for it, from the row and the current
// number options.

#include "volume/DriveTable.h"

#include <QAbstractTableModel>

class DriveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DriveTableModel(DriveSource& source, QObject* parent = nullptr);

    void BuildDriveTable(const DriveFilter& filter);
    void UpdateTotalsRow(const RowSelection& selection);
    void SetNumberOptions(const NumberOptions& options);
    const DriveTable& Table() const { return table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DriveTable table;
    NumberOptions numberOptions;
};
