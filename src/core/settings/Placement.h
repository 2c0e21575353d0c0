#pragma once
// The main window's placement in the profile, section "Placement", and the
// clamping that keeps a restored window reachable.

#include "core/settings/Settings.h"

#include <optional>

// Show states, numbered as they are stored.
inline constexpr int32_t kShowNormal = 1;
inline constexpr int32_t kShowMinimized = 2;
inline constexpr int32_t kShowMaximized = 3;
inline constexpr int32_t kShowMinimize = 6;

struct StoredPlacement {
    int32_t flags = 0;
    int32_t showCmd = kShowNormal;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // the normal rectangle, screen coordinates
};

void savePlacement(ProfileStore& store, const StoredPlacement& placement);
// None when any of the six values is missing or -1 (reading stops there).
std::optional<StoredPlacement> loadPlacement(ProfileStore& store);

// A left or top edge beyond the screen's right or bottom edge less one icon is
// pulled back to it; the size stays.
StoredPlacement clampPlacement(StoredPlacement placement, int screenWidth, int screenHeight, int iconWidth,
                               int iconHeight);
