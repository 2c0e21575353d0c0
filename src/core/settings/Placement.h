#pragma once
// The main window's placement in the profile, section "Placement", and the
// clamping that keeps a restored window reachable.

#include "core/settings/Settings.h"

#include <optional>

// How the window was shown, numbered as the profile stores it ("ShowCmd").
enum class ShowState : int32_t {
    Normal = 1,
    Minimized = 2,
    Maximized = 3,
};

struct StoredPlacement {
    int32_t flags = 0;
    int32_t showState = static_cast<int32_t>(ShowState::Normal);   // as read; any number may be stored
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // the normal rectangle, screen coordinates
};

// Whether a stored show state means minimised: Minimized, or 6, the
// "minimise" command a profile may also hold for it.
inline bool showsMinimized(int32_t showState)
{
    return showState == static_cast<int32_t>(ShowState::Minimized) || showState == 6;
}

void savePlacement(ProfileStore& store, const StoredPlacement& placement);
// None when any of the six values is missing or -1 (reading stops there).
std::optional<StoredPlacement> loadPlacement(ProfileStore& store);

// A left or top edge beyond the screen's right or bottom edge less one icon is
// pulled back to it; the size stays.
StoredPlacement clampPlacement(StoredPlacement placement, int screenWidth, int screenHeight, int iconWidth,
                               int iconHeight);
