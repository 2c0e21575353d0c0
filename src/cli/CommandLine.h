// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: `brimvale drives` and `brimvale measure PATH`, for
// scripts, servers and other programs. It needs no display and computes
// nothing of its own: the drive table, the measurement and the formatter are
// the core's, as the dialogs use them. The profile is only read.

#include "core/settings/Settings.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DriveSource;

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotMeasure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// Qt's own options for the window, as every Qt program takes them
// (`-style Fusion`, `-platform xcb`, `-reverse`, `--style Fusion`, ...), in
// order with their values; `rest` is what is left, which decides between the
// window and a command. A command's own arguments are never Qt's.
struct QtOptionSplit {
    std::vector<std::string> qtOptions;
    std::vector<std::string> rest;
};
QtOptionSplit splitQtOptions(const std::vector<std::string>& args);

// What the window opens: `brimvale FOLDER` (as a file manager's "Open With"
// starts it) a folder, measured; `brimvale FILE.json[.gz|.zst]` or
// `--open FILE` a saved scan. None when `args` is anything else: a command
// line.
struct WindowTarget {
    std::string path;
    bool scan = false;
};
std::optional<WindowTarget> windowTargetOf(const std::vector<std::string>& args);

// Runs the command in `args` (without the program's name) and gives the exit
// status. Results go to `out`, messages and progress to `err`.
int runCommandLine(const std::vector<std::string>& args, ProfileStore& profile,
                   const std::shared_ptr<DriveSource>& drives, std::ostream& out, std::ostream& err);

// A path or name as UTF-8 text, the one encoding of names in text and CSV
// (JSON has its own: putName), and lossless: a byte that is not part of
// well-formed UTF-8 becomes "\xNN" (two lower-case hex digits), a backslash
// becomes "\\\\", and the rest is as it is.
std::string utf8Text(const std::string& bytes);
// The same for a terminal: the bytes of control characters (C0, DEL, C1)
// become "\xNN" too.
std::string printable(const std::string& bytes);
// A cluster size as given on the command line ("4096", "64K", "1M"): a power
// of two from 512 bytes to 64 MiB, or 0.
uint32_t parseClusterSize(const std::string& text);
