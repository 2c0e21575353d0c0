// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Value boxes the user can read and select but not change: always read-only,
// black text on their own background (white unless told otherwise). On a
// dark palette they follow it instead: the palette's text on its base (its
// window colour for a box given a background of its own). One line
// (ReadOnlyEdit) or a wrapped text with a scroll bar (ReadOnlyTextBox).

#include "ui/widgets/Readability.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

// What both boxes share, over the Qt edit they are made of.
template <typename Box>
class ReadOnlyBox : public Box {
public:
    explicit ReadOnlyBox(QWidget* parent) : Box(parent)
    {
        Box::setReadOnly(true);
        applyColours();
        followPalette(this, [this] { applyColours(); });
    }

    void setBackgroundColor(const QColor& color)
    {
        background = color;
        applyColours();
    }
    QColor backgroundColor() const { return background; }

protected:
    // Nothing makes the box editable again.
    void changeEvent(QEvent* event) override
    {
        Box::changeEvent(event);
        if (event->type() == QEvent::ReadOnlyChange && !Box::isReadOnly())
            Box::setReadOnly(true);
    }

private:
    void applyColours()
    {
        const QPalette desktop = QApplication::palette();
        QColor text = Qt::black, base = background;
        if (isDarkPalette(desktop)) {
            base = desktop.color(background == QColor(Qt::white) ? QPalette::Base : QPalette::Window);
            text = readableOn(desktop.color(QPalette::Text), base);
        }
        QPalette p = Box::palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Text, text);
            p.setColor(group, QPalette::Base, base);
        }
        Box::setPalette(p);
        Box::update();
    }

    QColor background = Qt::white;
};

class ReadOnlyEdit : public ReadOnlyBox<QLineEdit> {
    Q_OBJECT
public:
    explicit ReadOnlyEdit(QWidget* parent = nullptr) : ReadOnlyBox(parent) { }
};

class ReadOnlyTextBox : public ReadOnlyBox<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit ReadOnlyTextBox(QWidget* parent = nullptr) : ReadOnlyBox(parent) { }
};
