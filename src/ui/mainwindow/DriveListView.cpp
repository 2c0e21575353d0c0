// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/DriveListView.h"

#include <algorithm>

#include "ui/widgets/Readability.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
// The Drive cells are four blanks and a mount path: elide only the path, in
// its middle, so "/media/usb-stick" reads "/me…tick", never "…ck".
class DriveCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills in the model's text and the font; only then can the text be measured and
    // replaced. The change affects painting only, the model keeps the full path.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
        // Space kept free on each side of the text. With a focus margin of 2 this is 3, so a cell
        // 100 pixels wide leaves 94 for the text. columnWidthNeeded uses the same sum.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
        option->text = elideDriveCell(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
        // The text already fits, and a second elision by the style could cut into the blanks.
        option->textElideMode = Qt::ElideNone;
    }
};
}   // namespace

// Text without the four blanks, or text that fits, comes back unchanged; otherwise the blanks are
// set aside and the path alone is shortened to the width that remains.
QString elideDriveCell(const QString& text, const QFontMetrics& metrics, int width)
{
    const QString indent = "    ";
    if (!text.startsWith(indent) || metrics.horizontalAdvance(text) <= width)
        return text;
    // A column narrower than the blanks would give a negative width: 10 pixels less an indent of
    // 16 becomes 0, not -6.
    const int room = std::max(0, width - metrics.horizontalAdvance(indent));
    return indent + metrics.elidedText(text.mid(indent.size()), Qt::ElideMiddle, room);
}

DriveListView::DriveListView(QWidget* parent) : QTableView(parent)
{
    // The view does not take ownership of a column delegate, so the delegate is made its child to
    // be deleted with it.
    setItemDelegateForColumn(static_cast<int>(DriveColumn::Drive), new DriveCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    keepSelectionColours();
    followPalette(this, [this] { keepSelectionColours(); });
}

// The colours are read from the application's palette, not the view's own, because the view's copy
// carries the overrides set here. The Active pair is copied over the Inactive one, and the rest of
// the palette is kept.
void DriveListView::keepSelectionColours()
{
    // Selected rows look selected whether or not the list has the focus.
    const QPalette desktop = QApplication::palette(this);
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, desktop.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               desktop.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

RowSelection DriveListView::selectedRows() const
{
    RowSelection rows;
    // A view has no selection model until it is given a model.
    if (selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

// Takes the widest of the heading and the cells' full model text, not the elided text on screen. A
// text of 80 pixels with a focus margin of 2 needs 80 + 6 + 4 = 90. Without a model the heading
// alone decides.
int DriveListView::columnWidthNeeded(DriveColumn which) const
{
    const int column = static_cast<int>(which);
    int needed = horizontalHeader()->sectionSizeHint(column);
    if (model() == nullptr)
        return needed;
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QString text = model()->index(row, column).data().toString();
        needed = std::max(needed, fontMetrics().horizontalAdvance(text) + margin + 4);
    }
    return needed;
}

void DriveListView::mousePressEvent(QMouseEvent* event)
{
    // A right-click selects nothing: the totals follow left clicks only.
    if (event->button() == Qt::RightButton) {
        // The base class never sees the press, so neither the selection nor the current cell
        // moves.
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DriveListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // The base class goes first, since a release can still alter the selection; listeners then
    // read the final rows.
    QTableView::mouseReleaseEvent(event);
    emit selectionChosen();
}

// Compares the selection before and after the key, so moving the focus without changing the
// selection reports nothing. Both lists are sorted because their order carries no meaning: {2, 0}
// and {0, 2} are the same choice.
void DriveListView::keyPressEvent(QKeyEvent* event)
{
    RowSelection before = selectedRows();
    QTableView::keyPressEvent(event);
    RowSelection after = selectedRows();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (after != before)
        emit selectionChosen();
}
