// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that more than one window uses.

namespace strings {
// The title of every message box, and the application name the settings
// are stored under.
inline constexpr const char* appTitle = "Brimvale";
}   // namespace strings
