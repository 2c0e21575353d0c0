// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ColumnWidths.h"

#include <algorithm>

namespace {
// Computes, stores and reloads the widths of a column list. A caller tries loadColumnWidths first
// and turns to defaultColumnWidths when it yields none. Loading and saving both build their key
// names here, from the column's index, so a change to this text orphans the widths already stored.
std::string columnKey(int column)
{
    return "Col " + std::to_string(column);
}
}   // namespace

std::array<int, 5> defaultColumnWidths(int clientWidth, int firstWidth, const std::array<int, 4>& otherNeeds)
{
    const int w = clientWidth;
    std::array<int, 5> widths = {(40 * w + 66) / 335, (70 * w + 66) / 335, (75 * w + 66) / 335, (75 * w + 66) / 335, 0};
    int needed = 0;
    for (int need : otherNeeds)
        needed += need;
    const int first = std::min({firstWidth, w / 2, w - needed});
    if (first > widths[0]) {
        // Each of the other four gets what it needs, and the rest is shared
        // in their usual proportions: 70, 75, 75 and 75 of 295.
        const int extra = w - first - needed;
        // For w = 1000, a first width of 200 and needs of 100 each, extra is 400 and the middle
        // three become 195, 202 and 202. Adding 147, half of 295, rounds to the nearest pixel.
        widths = {first, otherNeeds[0] + (70 * extra + 147) / 295, otherNeeds[1] + (75 * extra + 147) / 295,
                  otherNeeds[2] + (75 * extra + 147) / 295, 0};
    }
    // The last column takes the remainder, here 201, so rounding never leaves a gap.
    widths[4] = w - widths[0] - widths[1] - widths[2] - widths[3];
    return widths;
}

std::optional<std::vector<int>> loadColumnWidths(ProfileStore& store, const std::string& section, int count)
{
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) {
        widths.push_back(store.readInt(section, columnKey(i), 0));
        if (widths.back() <= 0)
            return std::nullopt;
    }
    return widths;
}

void saveColumnWidths(ProfileStore& store, const std::string& section, const std::vector<int>& widths)
{
    for (size_t i = 0; i < widths.size(); ++i)
        store.writeInt(section, columnKey(static_cast<int>(i)), widths[i]);
}
