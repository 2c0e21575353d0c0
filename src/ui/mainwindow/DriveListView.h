#pragma once
// The main window's drive list: owns the drive table's rows and shows them
// with its own copy of the number options.

#include "ui/mainwindow/RecordListView.h"

class DriveListView : public RecordListView {
    Q_OBJECT
public:
    DriveListView(DriveSource& source, QWidget* parent = nullptr);

    // Takes effect at the next drawing; the caller redraws or rebuilds.
    void setNumberOptions(const NumberOptions& options) { numberOptions = options; }

    // Rebuilds the rows; nothing is selected afterwards.
    void buildDriveTable(const DriveFilter& filter);
    // Rewrites the totals row from the current selection.
    void updateTotalsRow();
    void redraw() { redrawAll(); }

protected:
    int recordCount() const override { return table.rowCount(); }
    std::string cellText(int row, int column) const override;

private:
    DriveTable table;
    NumberOptions numberOptions;
};
