// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that is a hyperlink: underlined, blue until it has been opened and
// purple after (on a dark palette: the palette's link colours, made
// readable), with a hand pointer. A click opens its target; without one,
// or when it does not open, its own text, then the program's string for
// the link (none for the About box's); when nothing opens, it beeps. The
// source that was tried last becomes the target, so after a failure the
// next click tries the text once more. It takes the focus by Tab, opens by Enter or
// Space, and reads to a screen reader as a link.

#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& linkTarget = QString(), QWidget* parent = nullptr);

    void setLinkTarget(const QString& newTarget) { target = newTarget; }
    // The third source: the program's own string for this link.
    void setStringTarget(const QString& text) { stringTarget = text; }
    const QString& linkTarget() const { return target; }
    QColor currentColor() const { return color; }

    // Tries the three sources of the target in turn, each once the opener
    // has answered for the one before; beeps when none opened. Returns at
    // once.
    void open();

    static const QColor kUnvisited;
    static const QColor kVisited;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void installAccessibility();
    // Tries source `source` (0: the target, 1: the text, 2: the program's
    // string) and those after it.
    void openFrom(int source);
    // Where the text is drawn: the part of the label that is the link.
    QRect textRect() const;
    void applyColour();

    QString target;
    QString stringTarget;
    QColor color;
    bool visited = false;
};
