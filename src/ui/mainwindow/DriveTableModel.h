#pragma once
// The drive table as a Qt model: owns the core DriveTable and the number
// options it is shown with, and answers each cell from them. Any view shows
// it; the main window's is DriveListView.

#include "core/settings/Settings.h"
#include "core/volume/DriveTable.h"

#include <QAbstractTableModel>

class DriveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DriveTableModel(DriveSource& source, QObject* parent = nullptr);

    // Rebuilds the rows from the drives the filter admits.
    void rebuild(const DriveFilter& filter);
    // Rewrites the totals row from the selected rows (all when none).
    void updateTotals(const RowSelection& selection);
    // Every cell shows in the new options at once.
    void setNumberOptions(const NumberOptions& options);

    const DriveTable& table() const { return drives; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DriveTable drives;
    NumberOptions numberOptions;
};
