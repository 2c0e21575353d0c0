// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the window program from the command-line one. Declared here,
// implemented per platform (linux/Process.cpp).

#include <string>

// The folder holding this program's own executable, links resolved; empty
// when it cannot be told.
std::string ownExecutableFolder();

// Whether `path` is a file this process may run.
bool isRunnable(const std::string& path);

// Runs the program at `path` in place of this process, with `argv` (its
// argv[0] included, ending with a null pointer). Returns only when it could
// not, with the reason.
std::string replaceProcess(const std::string& path, char* const argv[]);
