// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and driving a dialog's controls by their names, as a user would.
// A name that is not there fails the test with that name.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

// What "at once" is checked as, in milliseconds, where a test holds a wait
// that never ends by itself (a stalled mount, a listing that waits): a
// window that waited on it would not answer at all, so an answer within
// this bound did not wait, however busy the machine (the program's own
// designed waits, 50 ms at most, fit many times over).
inline constexpr int kAtOnceMs = 2000;

template <typename T = QWidget>
T* control(const QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no control named \"%s\" of that type in %s", name, qPrintable(dialog.windowTitle()));
    return found;
}

// The text a line edit, text box, label or button shows.
inline QString text(const QWidget& dialog, const char* name)
{
    QWidget* widget = control(dialog, name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget))
        return box->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    qFatal("control \"%s\" shows no text", name);
}

inline void setText(const QWidget& dialog, const char* name, const QString& value)
{
    control<QLineEdit>(dialog, name)->setText(value);
}

inline bool isChecked(const QWidget& dialog, const char* name)
{
    return control<QAbstractButton>(dialog, name)->isChecked();
}

inline void setChecked(const QWidget& dialog, const char* name, bool on)
{
    control<QAbstractButton>(dialog, name)->setChecked(on);
}

inline void click(const QWidget& dialog, const char* name)
{
    control<QAbstractButton>(dialog, name)->click();
}
