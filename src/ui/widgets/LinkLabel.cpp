#include "ui/widgets/LinkLabel.h"

#include "ui/dialogs/SystemServices.h"
#include "ui/dialogs/StringTable.h"

#include <QMouseEvent>

const QColor LinkLabel::kUnvisited(0, 0, 255);
const QColor LinkLabel::kVisited(128, 0, 128);

LinkLabel::LinkLabel(const QString& target, QWidget* parent) : QLabel(parent), linkTarget(target)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    SetColor(kUnvisited);
}

void LinkLabel::SetColor(const QColor& newColor)
{
    color = newColor;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    update();
}

bool LinkLabel::OpenTarget()
{
    if (linkTarget.isEmpty() || !OpenUrl(linkTarget))
        return false;
    SetColor(kVisited);
    return true;
}

bool LinkLabel::Open()
{
    if (OpenTarget())
        return true;
    linkTarget = text();
    if (OpenTarget())
        return true;
    const int id = objectName().toInt();
    linkTarget = id > 0 ? QString::fromStdString(LoadResString(static_cast<uint32_t>(id))) : QString();
    if (OpenTarget())
        return true;
    Beep();
    return false;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Open();
}
