#pragma once
// Saves and restores one window's show state and normal rectangle in the
// profile. On Wayland a window may not place itself, so only the state is
// restored there and the compositor chooses the position.

#include "core/settings/Placement.h"

class QWidget;

class WindowPlacement {
public:
    WindowPlacement(ProfileStore& profile, QWidget& target) : store(profile), window(target) {}
    virtual ~WindowPlacement() = default;

    void save();
    // False, changing nothing, when no complete placement is stored.
    bool restore(bool minimized);

    // Where a stored rectangle ends up on this desktop: clamped against the
    // primary screen less one icon, and centred on it when it would still lie
    // off every screen.
    static StoredPlacement fit(StoredPlacement placement, const QWidget& window);

private:
    ProfileStore& store;
    QWidget& window;
};
