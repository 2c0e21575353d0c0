// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's second opinion on a file's type: for an extension the core's
// table does not know, what shared-mime-info (through Qt) says it is.

#include "core/measure/FileTypes.h"

#include <string>

FileType typeOfExtensionByMime(const std::string& extension);
