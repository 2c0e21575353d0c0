// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/WindowPlacement.h"

#include "ui/dialogs/Dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
bool mayPlaceItself()
{
    return !QGuiApplication::platformName().startsWith("wayland");
}

// The stored rectangle's size, at least 1 x 1 and no larger than the primary
// screen; 64-bit, as the corners may be anything a hand put there.
QSize storedSize(const StoredPlacement& p)
{
    const auto side = [](int32_t from, int32_t to) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, 1, 65536));
    };
    const QSize size(side(p.x1, p.x2), side(p.y1, p.y2));
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? size.boundedTo(primary->availableGeometry().size()) : size;
}
// The frame around the window as the window system says it now: the
// window's own margins, which Qt reads again once the window manager has
// reframed it (a widget's frame geometry can keep an older answer until the
// window next moves); without a window handle, what the widget knows.
QMargins frameOf(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle(); handle != nullptr && !handle->frameMargins().isNull())
        return handle->frameMargins();
    const QRect inner = window.geometry(), frame = window.frameGeometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool isFrame(const QMargins& margins)
{
    return !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 &&
        margins.bottom() >= 0;
}
}   // namespace

void WindowPlacement::save()
{
    StoredPlacement p;
    const Qt::WindowStates state = window.windowState();
    p.showState = state & Qt::WindowMinimized ? ShowState::Minimized
        : state & Qt::WindowMaximized         ? ShowState::Maximized
                                              : ShowState::Normal;
    // The outer rectangle of the window in its normal state: the normal
    // inner rectangle with the frame around it (never the maximised frame's
    // size, which would come back as a window as large as the screen).
    const QRect inner = window.geometry();
    QMargins margins = frameOf(window);
    // Qt has lost the frame for the moment (none, or a 1 x 1 one inside the
    // window): the one it had.
    if (!isFrame(margins))
        margins = frameSeen;
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : inner;
    QRect outer = normal.marginsAdded(margins);
    // Never framed in its normal state since the restore (a window manager
    // that frames late, a window kept minimised or maximised): its normal
    // rectangle is still the one restored, which goes back as it came.
    if (outerSize.isValid() && normal.size() == outerSize.expandedTo(window.minimumSize()))
        outer = QRect(QPoint(restored.x1, restored.y1), outerSize);
    p.x1 = outer.left();
    p.y1 = outer.top();
    p.x2 = outer.left() + outer.width();
    p.y2 = outer.top() + outer.height();
    savePlacement(store, p);
}

StoredPlacement WindowPlacement::fit(StoredPlacement placement, const QWidget& window)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return placement;
    const QRect screen = primary->geometry();
    const int icon = window.style()->pixelMetric(QStyle::PM_LargeIconSize);
    StoredPlacement p = clampPlacement(placement, screen.width(), screen.height(), icon, icon);
    // A rectangle that no screen shows (a left edge far into the negative, a
    // screen that has gone) would leave the window unreachable.
    const QRect rect(QPoint(p.x1, p.y1), storedSize(p));
    // (In 64 bits: QRect::intersects overflows near the ends of int.)
    const auto overlaps = [](const QRect& a, const QRect& b) {
        return std::max<int64_t>(a.x(), b.x()) < std::min(int64_t{a.x()} + a.width(), int64_t{b.x()} + b.width()) &&
            std::max<int64_t>(a.y(), b.y()) < std::min(int64_t{a.y()} + a.height(), int64_t{b.y()} + b.height());
    };
    bool visible = false;
    for (const QScreen* s : QGuiApplication::screens())
        visible = visible || overlaps(s->availableGeometry(), rect);
    if (!visible) {
        const QPoint centre = primary->availableGeometry().center() - QPoint(rect.width() / 2, rect.height() / 2);
        p.x1 = centre.x();
        p.y1 = centre.y();
        p.x2 = p.x1 + rect.width();
        p.y2 = p.y1 + rect.height();
    }
    return p;
}

bool WindowPlacement::restore(bool minimized)
{
    const std::optional<StoredPlacement> stored = loadPlacement(store);
    if (!stored)
        return false;
    const StoredPlacement p = fit(*stored, window);
    restored = p;
    if (window.minimumSize() != window.maximumSize()) {
        // The stored size is the outer one. Until the window manager has
        // framed the window its frame is not known, so the frame's share is
        // taken off in settleFrame(); a rectangle smaller than the minimum
        // (every profile written while the window had one fixed size) gives
        // the minimum, one larger than the screen the screen's size.
        outerSize = storedSize(p);
        window.resize(outerSize.expandedTo(window.minimumSize()));
    }
    if (mayPlaceItself()) {
        window.move(p.x1, p.y1);
        if (auto* dialog = qobject_cast<Dialog*>(&window))
            dialog->setPlaced(true);
    }
    if (minimized || showsMinimized(p.showState))
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    else if (p.showState == ShowState::Maximized && window.maximumSize() != window.minimumSize())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void WindowPlacement::settleFrame()
{
    if (const QMargins margins = frameOf(window); isFrame(margins))
        frameSeen = margins;
    if (!outerSize.isValid())
        return;
    // Maximised or minimised, the frame is not the normal one; the normal
    // size is settled when the window is normal again.
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QMargins margins = frameOf(window);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (frame.width() <= 0 && frame.height() <= 0)
        return;   // not framed (yet, or never: no window manager)
    window.resize((outerSize - frame).expandedTo(window.minimumSize()));
    outerSize = QSize();
}
