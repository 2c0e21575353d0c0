// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path's bytes as text for the window and back, losing nothing. Linux
// names are bytes; most are UTF-8, but one that is not must still measure,
// open and copy as itself. A byte that is not part of well-formed UTF-8
// becomes the lone surrogate U+DC80 + (byte - 0x80) in the QString (shown as
// a box), and turns back into that byte: every path in the UI passes through
// these two, never through QString's own UTF-8 or locale conversions, which
// put U+FFFD in its place.

#include <QString>

#include <string>

QString pathText(const std::string& bytes);
std::string pathBytes(const QString& text);
