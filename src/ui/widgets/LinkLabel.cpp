#include "ui/widgets/LinkLabel.h"

#include "ui/dialogs/SystemServices.h"

#include <QMouseEvent>

const QColor LinkLabel::kUnvisited(0, 0, 255);
const QColor LinkLabel::kVisited(128, 0, 128);

LinkLabel::LinkLabel(const QString& linkTarget, QWidget* parent) : QLabel(parent), target(linkTarget)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setColor(kUnvisited);
}

void LinkLabel::setColor(const QColor& newColor)
{
    color = newColor;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    update();
}

bool LinkLabel::openTarget()
{
    if (target.isEmpty() || !openUrl(target))
        return false;
    setColor(kVisited);
    return true;
}

bool LinkLabel::open()
{
    if (openTarget())
        return true;
    target = text();
    if (openTarget())
        return true;
    target = fallbackTarget;
    if (openTarget())
        return true;
    beep();
    return false;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}
