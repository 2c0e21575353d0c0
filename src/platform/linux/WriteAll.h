// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform's one way of writing a whole buffer to a descriptor (a
// settings file, an export, a trash's info file); implemented in
// ReplaceFile.cpp.

#include <string>

// Writes all of `bytes`, asking again after an interruption; false when the
// system refused (errno says why).
bool writeAll(int fd, const std::string& bytes);
