// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/Dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>

Dialog::Dialog(QWidget* parent, bool minimizeBox) : QDialog(parent)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowCloseButtonHint;
    if (minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
}

QLabel* Dialog::addLabel(const QString& text, QWidget* names)
{
    auto* label = new QLabel(text, this);
    if (names != nullptr) {
        label->setBuddy(names);
        // Spoken as the control's name: without the mnemonic's '&' and the
        // colon. (A list box would otherwise be named by its value.)
        QString name = text;
        name.remove(QRegularExpression("&(?!&)"));
        if (name.endsWith(':'))
            name.chop(1);
        names->setAccessibleName(name.trimmed());
    }
    return label;
}

QLabel* Dialog::addNamedLabel(const char* name, const QString& text)
{
    return add(name, new QLabel(text));
}

QLabel* Dialog::addWrappedLabel(const QString& text, int columns)
{
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumWidth(columnsWidth(columns));
    // Its own idea of a good width (80 characters) would set the dialog's:
    // it takes the width the other rows give, at least its minimum.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QPushButton* Dialog::addButton(const char* name, const QString& text, ButtonRole role)
{
    auto* button = add(name, new QPushButton(text));
    // Enter presses the focused button; the default button takes it only
    // while the focus is on a control that is not a push button.
    button->setAutoDefault(true);
    // Buttons of a row share one width, at least the customary one.
    button->setMinimumWidth(columnsWidth(16));
    if (role == ButtonRole::Accept)
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    else if (role == ButtonRole::Reject)
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

QCheckBox* Dialog::addCheckBox(const char* name, const QString& text)
{
    return add(name, new QCheckBox(text));
}

QLineEdit* Dialog::addEdit(const char* name)
{
    return add(name, new QLineEdit);
}

QComboBox* Dialog::addList(const char* name, const QStringList& items, bool editable)
{
    auto* list = add(name, new QComboBox);
    list->setEditable(editable);
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

QLabel* Dialog::addIcon()
{
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
    icon->setPixmap(QApplication::windowIcon().pixmap(size, size));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return icon;
}

int Dialog::columnsWidth(int columns) const
{
    return fontMetrics().averageCharWidth() * columns;
}

int Dialog::rowGap() const
{
    return fontMetrics().height() * 3 / 4;
}

void Dialog::setBaseSize(QWidget* control, int columns, int lines) const
{
    control->setMinimumWidth(columnsWidth(columns));
    QSizePolicy policy = control->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    if (lines > 0) {
        control->setMinimumHeight(fontMetrics().height() * lines);
        policy.setVerticalPolicy(QSizePolicy::Ignored);
    }
    control->setSizePolicy(policy);
}

void Dialog::setDialogLayout(QLayout* layout, bool resizable)
{
    setLayout(layout);
    if (resizable) {
        setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
        // It starts at the smallest size its arrangement takes.
        setMinimumSize(minimumSizeHint());
        resize(minimumSize());
    } else {
        fixedSize = true;
        fitToLayout();
    }
}

void Dialog::fitToLayout()
{
    // What the layout asks for, but never less than its controls' minimums
    // (a control sized in characters asks for nothing more), and for wrapped
    // labels the height their lines take at that width.
    QLayout* own = layout();
    QSize size = own->totalSizeHint().expandedTo(own->totalMinimumSize());
    if (own->hasHeightForWidth())
        size.setHeight(std::max(size.height(), own->totalHeightForWidth(size.width())));
    if (size != this->size() || minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
}

bool Dialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A control's text changed its size: the dialog follows.
    if (event->type() == QEvent::LayoutRequest && fixedSize && layout() != nullptr)
        fitToLayout();
    return handled;
}

QBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    int width = 0;
    for (QWidget* button : buttons)
        width = std::max(width, button->sizeHint().width());
    row->addStretch();
    for (QWidget* button : buttons) {
        button->setMinimumWidth(width);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

QGridLayout* centredRow(QWidget* left, QWidget* middle, QWidget* right)
{
    auto* row = new QGridLayout;
    row->setColumnStretch(0, 1);
    row->setColumnStretch(2, 1);
    if (left != nullptr)
        row->addWidget(left, 0, 0, Qt::AlignLeft);
    row->addWidget(middle, 0, 1);
    if (right != nullptr)
        row->addWidget(right, 0, 2, Qt::AlignRight);
    return row;
}

void Dialog::missingControl(const char* name) const
{
    qFatal("%s has no control named \"%s\" of the type asked for", qPrintable(windowTitle()), name);
}

void Dialog::ensureInitialised()
{
    if (initialised)
        return;
    initialised = true;
    // Controls have their sizes before the dialog fills them (a text centred
    // in its box needs the box's width).
    if (layout() != nullptr)
        layout()->activate();
    initDialog();
    if (fixedSize)
        fitToLayout();   // to the texts it has just been given
}

int Dialog::run()
{
    endedEarly = false;
    ensureInitialised();
    if (endedEarly)
        return result();
    running = true;
    const int ended = exec();
    running = false;
    return ended;
}

void Dialog::done(int result)
{
    // Ended by its own initialisation (a failure it reported): there is no
    // loop to leave yet, so run must not start one.
    if (!running && !isVisible()) {
        endedEarly = true;
        setResult(result);
        return;
    }
    QDialog::done(result);
}

void Dialog::showEvent(QShowEvent* event)
{
    ensureInitialised();
    if (!shown) {
        shown = true;
        if (!placed) {
            QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
            if (owner != nullptr && !owner->isVisible())
                owner = nullptr;   // an owner not yet shown has no place to centre on
            // (An owner's frame that does not hold its window, 1 x 1 for a
            // moment under openbox, is not where it is.)
            const QRect ownerArea = !owner                           ? QRect()
                : owner->frameGeometry().contains(owner->geometry()) ? owner->frameGeometry()
                                                                     : owner->geometry();
            const QRect area = owner ? ownerArea : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
            move(area.center() - rect().center());
        }
        // A window manager that takes the window over while Qt maps it
        // (openbox, about one start in six) can leave it at 1 x 1 pixels;
        // it gets the size it was shown at back, and its place.
        const QSize intendedSize = size();
        const QPoint intendedPlace = pos();
        for (int delay : {0, 250})
            QTimer::singleShot(delay, this, [this, intendedSize, intendedPlace] {
                if (width() >= minimumWidth() && height() >= minimumHeight())
                    return;
                resize(intendedSize.expandedTo(minimumSize()));
                move(intendedPlace);
            });
    }
    QDialog::showEvent(event);
}

int listIndex(const QComboBox* list)
{
    return list->isEditable() ? list->findText(list->currentText(), Qt::MatchExactly) : list->currentIndex();
}

void setListIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    if (list->isEditable() && list->currentIndex() < 0)
        list->setEditText(QString());
}
