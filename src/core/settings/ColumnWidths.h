// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive list's column widths in the profile, and the widths it takes when
// nothing usable is stored.

#include "core/settings/Settings.h"

#include <array>
#include <optional>
#include <vector>

inline constexpr const char* kColumnWidthsSection = "Column Widths";

// Five widths that fill a client area `clientWidth` pixels wide exactly. The
// first column grows past its usual share toward `firstWidth` (what its
// longest cell needs), but never wider than half the area, nor so wide that
// one of the other four gets less than it needs (`otherNeeds`); those four
// share what is left beyond their needs in their usual proportions.
std::array<int, 5> defaultColumnWidths(int clientWidth, int firstWidth = 0, const std::array<int, 4>& otherNeeds = {});

// Reads "Col 0" .. "Col count-1"; none at the first width that is missing,
// zero or negative (reading stops there).
std::optional<std::vector<int>> loadColumnWidths(ProfileStore& store, const std::string& section, int count);
void saveColumnWidths(ProfileStore& store, const std::string& section, const std::vector<int>& widths);
