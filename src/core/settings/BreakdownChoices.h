// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a breakdown window keeps from one run to the next: the figure it is
// sized by and the map's colouring as the user last chose them, its size,
// and its tree's columns (widths, order, sort) as the view's own state.
// Read from a file the user may have edited: a value out of range reads as
// none, and the window checks the rest against its screen and its view.

#include "core/settings/Settings.h"

#include <cstdint>
#include <string>

inline constexpr const char* kBreakdownSection = "Breakdown";

struct BreakdownChoices {
    int32_t sizeBy = -1;   // a Figure, in its order; -1: none chosen yet
    int32_t colourBy = -1;   // 0 by type, 1 by slack; -1: none chosen yet
    int32_t width = 0;   // 0: none stored
    int32_t height = 0;
    std::string treeColumns;   // the tree header's state, as hex digits; empty: none
};

// `figures` and `colourings` say how many choices each list holds.
BreakdownChoices loadBreakdownChoices(ProfileStore& store, int32_t figures, int32_t colourings);
void saveBreakdownChoices(ProfileStore& store, const BreakdownChoices& choices);
