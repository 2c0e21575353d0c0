#include "ui/widgets/LinkLabel.h"

#include "ui/dialogs/SystemServices.h"

#include "ui/widgets/Readability.h"

#include <QApplication>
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
    applyColour();
    followPalette(this, [this] { applyColour(); });
}

void LinkLabel::applyColour()
{
    const QPalette desktop = QApplication::palette();
    if (isDarkPalette(desktop))
        color = readableOn(desktop.color(visited ? QPalette::LinkVisited : QPalette::Link),
                           desktop.color(QPalette::Window));
    else
        color = visited ? kVisited : kUnvisited;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    update();
}

bool LinkLabel::openTarget()
{
    if (target.isEmpty() || !openUrl(target))
        return false;
    visited = true;
    applyColour();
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
