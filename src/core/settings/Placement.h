// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's placement in the profile, section "Placement", and the
// clamping that keeps a restored window reachable.

#include "core/settings/Settings.h"

#include <optional>

// How the window was shown, numbered as the profile stores it ("ShowCmd").
// A hand-edited profile may hold any number; it is kept as read.
enum class ShowState : int32_t {
    Normal = 1,
    Minimized = 2,
    Maximized = 3,
    MinimizeCommand = 6,   // "minimise", which a profile may also hold for Minimized
};

struct StoredPlacement {
    int32_t flags = 0;
    ShowState showState = ShowState::Normal;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // the normal rectangle, screen coordinates
};

inline bool showsMinimized(ShowState state)
{
    return state == ShowState::Minimized || state == ShowState::MinimizeCommand;
}

void savePlacement(ProfileStore& store, const StoredPlacement& placement);
// None when any of the six values is missing or -1 (reading stops there).
std::optional<StoredPlacement> loadPlacement(ProfileStore& store);

// A left or top edge beyond the screen's right or bottom edge less one icon is
// pulled back to it; the size stays.
StoredPlacement clampPlacement(StoredPlacement placement, int screenWidth, int screenHeight, int iconWidth,
                               int iconHeight);
