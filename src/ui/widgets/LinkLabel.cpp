// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/LinkLabel.h"

#include "ui/dialogs/SystemServices.h"

#include "ui/widgets/Readability.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Draws a label as a link and opens it. A click on the text, Enter, Space and a screen reader's
// press all lead to open(), which starts openFrom at the first source; each failure moves on to
// the next from the opener's answer. Only a success sets visited, which applyColour turns into the
// other colour. The mouse handlers and the focus frame share textRect, so they agree on where the
// link is.
const QColor LinkLabel::kUnvisited(0, 0, 255);
const QColor LinkLabel::kVisited(128, 0, 128);

LinkLabel::LinkLabel(const QString& linkTarget, QWidget* parent) : QLabel(parent), target(linkTarget)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);   // the hand over the text only
    installAccessibility();
    // Markup in the text is shown as typed, so the string textRect measures is the one drawn.
    setTextFormat(Qt::PlainText);
    // A link is reached by Tab and opened by Enter or Space, as in a browser.
    setFocusPolicy(Qt::StrongFocus);
    applyColour();
    followPalette(this, [this] { applyColour(); });
}

// Chooses from the application's palette, not the label's own, whose WindowText this method
// overwrites.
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

void LinkLabel::open()
{
    openFrom(0);
}

// Overwrites target with the source being tried. With an empty target, a text that does not open
// and no string, it goes through 0, 1 and 2 and beeps at 3.
void LinkLabel::openFrom(int source)
{
    if (source == 1)
        target = text();
    else if (source == 2)
        target = stringTarget;
    if (source > 2) {
        beep();
        return;
    }
    if (target.isEmpty()) {
        openFrom(source + 1);
        return;
    }
    // The label may be gone (its dialog closed) by the time the opener answers.
    const QPointer<LinkLabel> self(this);
    // source is captured by value, as the answer may come after this call has returned.
    openUrl(target, [self, source](bool opened) {
        if (self.isNull())
            return;
        if (!opened) {
            self->openFrom(source + 1);
            return;
        }
        self->visited = true;
        self->applyColour();
    });
}

// The text's width plus 4 pixels, from the left edge and at full height, cut to the contents.
// Without a frame, a 60-pixel text in a label 200 by 20 gives 64 by 20; in a label 50 wide, 50 by
// 20.
QRect LinkLabel::textRect() const
{
    return contentsRect().intersected(
        QRect(QPoint(0, 0), QSize(fontMetrics().horizontalAdvance(text()) + 4, height())));
}

// The place of the release decides: dragging off the text before letting go opens nothing.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Only the text is the link, however wide the layout makes the label.
    if (event->button() == Qt::LeftButton && textRect().contains(event->position().toPoint()))
        open();
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    setCursor(textRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter on the number pad carries KeypadModifier, so it must pass too; with Ctrl, Alt or
        // Shift the key goes to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            open();
            // Returning without QLabel keeps the key from going on to the dialog, where Enter
            // could press the default button.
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
    // paintEvent draws the frame only with focus, so a change of focus needs a repaint.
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
    // Keeps the right and bottom lines inside the text's area: 64 by 20 becomes 63 by 19.
    option.rect = textRect().adjusted(0, 0, -1, -1);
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
    // Takes the same way as a click; other action names do nothing.
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<LinkLabel*>(widget())->open();
    }
};

// Returning null leaves the object to Qt's other factories.
QAccessibleInterface* linkAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("LinkLabel") && object != nullptr && object->isWidgetType())
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    return nullptr;
}
}   // namespace

void LinkLabel::installAccessibility()
{
    // A static local is initialised once, so the factory is registered by the first label and not
    // again by later ones.
    static const bool installed = [] {
        QAccessible::installFactory(linkAccessible);
        return true;
    }();
    (void)installed;
}
