// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Measure dialog makes of its folder box and its clock, apart from
// any window.

#include "core/format/SizeFormatter.h"

#include <optional>
#include <string>

// The longest folder text the box takes; a path made from it, or named on
// the command line, may be longer (the walk opens it a piece at a time).
inline constexpr size_t kMaxFolderText = 4095;

// Blanks, tabs, line feeds, vertical tabs, form feeds and carriage returns
// removed from the end, then from the start.
std::string trimFolderText(const std::string& text);

// The absolute path of `text`: against `currentFolder` when relative, "~" at
// the start standing for `home`; "." and ".." and repeated '/' resolved
// lexically, links left alone; a trailing '/' kept. None when it cannot be
// made (no current folder or home to resolve against).
std::optional<std::string> makeFullPath(const std::string& text, const std::string& currentFolder,
                                        const std::string& home);

// "Measure time: 2.35 seconds", "Measure time: 1.00 second".
std::string measureTimeText(const SizeFormatter& formatter, double seconds);
