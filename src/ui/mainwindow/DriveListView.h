#pragma once
// How the main window shows the drive table: whole rows are selected,
// several at a time, and stay visibly selected without the focus; headings
// are not buttons and never sort. It reports a mouse click so that the
// totals row can follow the selection.

#include "core/volume/DriveTable.h"

#include <QTableView>

class DriveListView : public QTableView {
    Q_OBJECT
public:
    explicit DriveListView(QWidget* parent = nullptr);

    // The selected rows, in no particular order.
    RowSelection selectedRows() const;

signals:
    // A mouse button was released over the list (on a row or not).
    void mouseClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
