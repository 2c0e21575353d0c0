// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ten texts of an all-sizes result, and the text file they export to.

#include "core/measure/Measurement.h"
#include "core/settings/Settings.h"

#include <array>
#include <string>

inline constexpr int kSizeTableRows = 10;

// Folder, subfolders, files, total file size, then disk use at the six
// cluster sizes, as the size table shows them.
using SizeTableTexts = std::array<std::string, kSizeTableRows>;

// `inEnglish`: the words too (the export file's labels are English, and so is
// its "or"), whatever the window's language.
SizeTableTexts makeSizeTableTexts(const std::string& folder, const FolderUse& table, const NumberOptions& options,
                                  bool inEnglish = false);

// One line of the export file: label, a fixed number of tabs, the value, CR LF.
std::string exportLine(int row, const std::string& value);

enum class ExportResult { Written, CannotCreate, CannotWrite };

// Creates or replaces `path` with the ten lines, all or nothing: a failed
// write leaves an existing file as it was. Only a regular file (or a new
// one) is written, through a symbolic link only to a regular file that the
// user owns; anything else is CannotCreate, without waiting on it.
ExportResult writeExportFile(const std::string& path, const SizeTableTexts& texts);
