// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the main window shows the drive table: whole rows are selected,
// several at a time, and stay visibly selected without the focus; headings
// are not buttons and never sort. It reports when the user has chosen rows,
// with a left click or from the keyboard, so that the totals row can follow
// the selection; a right-click chooses nothing.

#include "core/volume/DriveTable.h"

#include <QTableView>

// A Drive cell's text fitted to `width` pixels: the four leading blanks stay,
// the path is elided in its middle.
QString elideDriveCell(const QString& text, const QFontMetrics& metrics, int width);

class DriveListView : public QTableView {
    Q_OBJECT
public:
    explicit DriveListView(QWidget* parent = nullptr);

    // The selected rows, in no particular order.
    RowSelection selectedRows() const;
    // The width that shows a column's heading and every cell whole.
    int columnWidthNeeded(DriveColumn column) const;
    int driveColumnWidthNeeded() const { return columnWidthNeeded(DriveColumn::Drive); }

signals:
    // The left button was released over the list (on a row or not), or a
    // key changed which rows are selected.
    void selectionChosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepSelectionColours();
};
