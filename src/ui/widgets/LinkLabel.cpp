// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/LinkLabel.h"

#include "ui/dialogs/SystemServices.h"

#include "ui/widgets/Readability.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QMouseEvent>

const QColor LinkLabel::kUnvisited(0, 0, 255);
const QColor LinkLabel::kVisited(128, 0, 128);

LinkLabel::LinkLabel(const QString& linkTarget, QWidget* parent) : QLabel(parent), target(linkTarget)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    installAccessibility();
    setTextFormat(Qt::PlainText);
    // A link is reached by Tab and opened by Enter or Space, as in a browser.
    setFocusPolicy(Qt::StrongFocus);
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

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            open();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus frame around the text, where the keyboard is.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect()
                      .intersected(QRect(QPoint(0, 0), QSize(fontMetrics().horizontalAdvance(text()) + 4, height())))
                      .adjusted(0, 0, -1, -1);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

namespace {
// A screen reader meets the label as a link it can press, named by its text.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) { }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<LinkLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<LinkLabel*>(widget())->open();
    }
};

QAccessibleInterface* linkAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("LinkLabel") && object != nullptr && object->isWidgetType())
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    return nullptr;
}
}   // namespace

void LinkLabel::installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(linkAccessible);
        return true;
    }();
    (void)installed;
}
