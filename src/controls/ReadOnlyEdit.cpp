#include "controls/ReadOnlyEdit.h"

#include <QEvent>

CReadOnlyEdit::CReadOnlyEdit(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    ApplyColours();
}

void CReadOnlyEdit::SetBackgroundColor(const QColor& color)
{
    background = color;
    ApplyColours();
    update();
}

// The style may reset the palette (a theme change); keep our colours.
void CReadOnlyEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && !isReadOnly())
        setReadOnly(true);
}

void CReadOnlyEdit::ApplyColours()
{
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Base, background);
    }
    setPalette(p);
}
