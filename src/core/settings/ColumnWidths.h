#pragma once
// The drive list's column widths in the profile, and the widths it takes when
// nothing usable is stored.

#include "core/settings/Settings.h"

#include <array>
#include <vector>

inline constexpr const char* kColumnWidthsSection = "Column Widths";

// Five widths that fill a client area `clientWidth` pixels wide exactly. The
// first column is at least `firstWidth` wide (what its longest cell needs),
// but never wider than half the area; the other four share the rest in their
// usual proportions.
std::array<int, 5> defaultColumnWidths(int clientWidth, int firstWidth = 0);

// Reads "Col 0" .. "Col count-1"; false at the first width that is missing,
// zero or negative.
bool loadColumnWidths(ProfileStore& store, const std::string& section, int* widths, int count);
void saveColumnWidths(ProfileStore& store, const std::string& section, const std::vector<int>& widths);
