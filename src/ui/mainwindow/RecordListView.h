#pragma once
// A report-view list whose rows are records kept by the derived class. It
// stores no cell texts: the view asks GetCellText for a cell each time it
// draws one. Headings are not buttons and never sort; whole rows are
// selected, several at a time, and stay visibly selected without focus.

#include "core/volume/DriveTable.h"

#include <QTableView>

class RecordModel;

class RecordListView : public QTableView {
    Q_OBJECT
public:
    explicit RecordListView(QWidget* parent = nullptr);
    ~RecordListView() override;

    void insertColumn(int column, const QString& heading, Qt::Alignment alignment, int width);
    int columnCount() const;
    int columnWidth(int column) const;

    // The selected rows, in no particular order.
    RowSelection selectedRows() const;

signals:
    // A mouse button was released over the list (on a row or not).
    void mouseClicked();

protected:
    // Answered by the derived list. They are not pure: the view may ask while
    // the derived part is not yet built or already gone, and then sees no rows.
    virtual int recordCount() const { return 0; }
    virtual std::string cellText(int /*row*/, int /*column*/) const { return {}; }

    // The derived class changed its records: all of them, or one row's cells.
    void recordsReset(const std::function<void()>& change);
    void recordChanged(int row);
    void redrawAll();

    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class RecordModel;
    RecordModel* records = nullptr;
};
