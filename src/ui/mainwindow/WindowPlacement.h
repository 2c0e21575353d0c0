// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saves and restores one window's show state and normal rectangle in the
// profile. On Wayland a window may not place itself, so only the state is
// restored there and the compositor chooses the position.

#include "core/settings/Placement.h"

#include <QMargins>
#include <QSize>

class QWidget;

class WindowPlacement {
public:
    WindowPlacement(ProfileStore& profile, QWidget& target) : store(profile), window(target) { }
    virtual ~WindowPlacement() = default;

    void save();
    // False, changing nothing, when no complete placement is stored. A
    // resizable window takes the stored size too.
    bool restore(bool minimized);
    // Once the window is framed: takes the frame off the restored outer
    // size, so that a window does not grow by its frame each run. Called
    // whenever the window shows, moves or resizes; it acts once, when the
    // frame is first known, however late the window manager frames.
    void settleFrame();

    // Where a stored rectangle ends up on this desktop: clamped against the
    // primary screen less one icon, and centred on it when it would still lie
    // off every screen.
    static StoredPlacement fit(StoredPlacement placement, const QWidget& window);

private:
    ProfileStore& store;
    QWidget& window;
    QSize outerSize;   // restored, frame not yet taken off
    StoredPlacement restored;
    // The frame last seen around the window: X11 window managers (openbox)
    // sometimes leave Qt without the frame at the moment of the save.
    QMargins frameSeen;
};
