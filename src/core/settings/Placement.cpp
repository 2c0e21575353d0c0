// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/Placement.h"

#include <array>

namespace {
// Moves a window placement to and from six integers in the profile, and pulls a stored rectangle
// back toward the screen. Saving and loading walk the same key list by index, so its order must
// match storedValues and the members of StoredPlacement. Loading does not clamp; the caller
// applies clampPlacement with the current screen size.
const std::string kSection = "Placement";
const char* const kKeys[] = {"Flags", "ShowCmd", "x1", "y1", "x2", "y2"};

// The six values as the profile holds them, in the order of kKeys.
std::array<int32_t, 6> storedValues(const StoredPlacement& p)
{
    return {p.flags, static_cast<int32_t>(p.showState), p.x1, p.y1, p.x2, p.y2};
}

// With a screen of 1920 and an icon of 32, an edge pair of 2000 and 2800 becomes 1888 and 2688. A
// negative `low` stays as it is.
void clamp(int32_t& low, int32_t& high, int screen, int icon)
{
    // In 64 bits, as the difference of two stored values may not fit in 32.
    const int64_t extent = int64_t{high} - low;
    const int32_t limit = screen - icon;
    if (low >= limit)
        low = limit;
    high = static_cast<int32_t>(low + extent);
}
}   // namespace

void savePlacement(ProfileStore& store, const StoredPlacement& placement)
{
    const std::array<int32_t, 6> values = storedValues(placement);
    for (int i = 0; i < 6; ++i)
        store.writeInt(kSection, kKeys[i], values[i]);
}

std::optional<StoredPlacement> loadPlacement(ProfileStore& store)
{
    std::array<int32_t, 6> values{};
    for (int i = 0; i < 6; ++i) {
        values[i] = store.readInt(kSection, kKeys[i], -1);
        if (values[i] == -1)
            return std::nullopt;
    }
    return StoredPlacement{values[0], static_cast<ShowState>(values[1]), values[2], values[3], values[4], values[5]};
}

StoredPlacement clampPlacement(StoredPlacement p, int screenWidth, int screenHeight, int iconWidth, int iconHeight)
{
    clamp(p.x1, p.x2, screenWidth, iconWidth);
    clamp(p.y1, p.y2, screenHeight, iconHeight);
    return p;
}
