/*
 * Keeps two kinds of text box read-only and in fixed colours. Constructors and colour setters
 * share one palette helper, and both changeEvent overrides let Qt's base class handle the event
 * before undoing a switch to editable.
 */
#include "controls/ReadOnlyEdit.h"

#include <QEvent>

namespace {
// Black text on `background` in every state of the window.
void ApplyColours(QWidget& box, const QColor& background)
{
    QPalette p = box.palette();
    // The palette holds separate colours per group, so setting Active alone would let other
    // colours show once the window loses focus or the box is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Base, background);
    }
    box.setPalette(p);
    box.update();
}

// Nothing makes these boxes editable again.
template <typename Box>
void KeepReadOnly(Box& box, QEvent* event)
{
    // setReadOnly(true) sends another ReadOnlyChange, which re-enters here; isReadOnly() is then
    // true, so the recursion ends.
    if (event->type() == QEvent::ReadOnlyChange && !box.isReadOnly())
        box.setReadOnly(true);
}
}  // namespace

CReadOnlyEdit::CReadOnlyEdit(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    ApplyColours(*this, background);
}

void CReadOnlyEdit::SetBackgroundColor(const QColor& color)
{
    background = color;
    ApplyColours(*this, background);
}

void CReadOnlyEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    KeepReadOnly(*this, event);
}

CReadOnlyTextBox::CReadOnlyTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    ApplyColours(*this, background);
}

void CReadOnlyTextBox::SetBackgroundColor(const QColor& color)
{
    background = color;
    ApplyColours(*this, background);
}

void CReadOnlyTextBox::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    KeepReadOnly(*this, event);
}
