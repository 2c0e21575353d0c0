// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/BreakdownChoices.h"

#include <algorithm>

namespace {
// A header's state is a few hundred bytes; a longer value was not written here.
constexpr size_t kMostColumnsText = 8192;

// With a count of 4, 0 to 3 are kept, while 4 or -2 becomes -1, the same as nothing chosen.
int32_t inRange(int32_t value, int32_t count)
{
    return value >= 0 && value < count ? value : -1;
}
}   // namespace

BreakdownChoices loadBreakdownChoices(ProfileStore& store, int32_t figures, int32_t colourings)
{
    BreakdownChoices choices;
    choices.sizeBy = inRange(store.readInt(kBreakdownSection, "Size By", -1), figures);
    choices.colourBy = inRange(store.readInt(kBreakdownSection, "Colour By", -1), colourings);
    choices.width = std::max(0, store.readInt(kBreakdownSection, "Width", 0));
    choices.height = std::max(0, store.readInt(kBreakdownSection, "Height", 0));
    // A size counts only as a pair: 800 by 0, or by a negative height raised to 0 above, reads as
    // none stored.
    if (choices.width == 0 || choices.height == 0)
        choices.width = choices.height = 0;
    std::string columns = store.readString(kBreakdownSection, "Tree Columns", "");
    const bool hex = std::all_of(columns.begin(), columns.end(),
                                 [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    // Only lowercase digits in pairs are taken, so "0aff" is kept while "0AFF" and "0af" leave the
    // columns empty.
    if (hex && columns.size() % 2 == 0 && columns.size() <= kMostColumnsText)
        choices.treeColumns = std::move(columns);
    return choices;
}

// Writes only what is set. A field still at its "none" value leaves the stored entry untouched, so
// saving default choices does not erase earlier ones.
void saveBreakdownChoices(ProfileStore& store, const BreakdownChoices& choices)
{
    if (choices.sizeBy >= 0)
        store.writeInt(kBreakdownSection, "Size By", choices.sizeBy);
    if (choices.colourBy >= 0)
        store.writeInt(kBreakdownSection, "Colour By", choices.colourBy);
    if (choices.width > 0 && choices.height > 0) {
        store.writeInt(kBreakdownSection, "Width", choices.width);
        store.writeInt(kBreakdownSection, "Height", choices.height);
    }
    if (!choices.treeColumns.empty())
        store.writeString(kBreakdownSection, "Tree Columns", choices.treeColumns);
    store.flush();
}
