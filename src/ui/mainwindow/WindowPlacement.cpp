#include "ui/mainwindow/WindowPlacement.h"

#include "ui/dialogs/TemplateDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
bool mayPlaceItself()
{
    return !QGuiApplication::platformName().startsWith("wayland");
}
}  // namespace

void WindowPlacement::save()
{
    StoredPlacement p;
    const Qt::WindowStates state = window.windowState();
    const ShowState show = state & Qt::WindowMinimized   ? ShowState::Minimized
                           : state & Qt::WindowMaximized ? ShowState::Maximized
                                                         : ShowState::Normal;
    p.showState = static_cast<int32_t>(show);
    // The outer rectangle of the window in its normal state.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    const QRect frame = window.frameGeometry();
    const QPoint topLeft = normal.topLeft() - (window.geometry().topLeft() - frame.topLeft());
    p.x1 = topLeft.x();
    p.y1 = topLeft.y();
    p.x2 = topLeft.x() + frame.width();
    p.y2 = topLeft.y() + frame.height();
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
    const QRect rect(QPoint(p.x1, p.y1), QSize(std::max(1, p.x2 - p.x1), std::max(1, p.y2 - p.y1)));
    bool visible = false;
    for (const QScreen* s : QGuiApplication::screens())
        visible = visible || s->availableGeometry().intersects(rect);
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
    if (mayPlaceItself()) {
        window.move(p.x1, p.y1);
        if (auto* dialog = qobject_cast<TemplateDialog*>(&window))
            dialog->setPlaced(true);
    }
    if (minimized || showsMinimized(p.showState))
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    else if (p.showState == static_cast<int32_t>(ShowState::Maximized) && window.maximumSize() != window.minimumSize())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}
