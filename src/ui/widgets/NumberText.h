// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A size or a count as the number options write it, as a widget's text.

#include "core/format/SizeFormatter.h"

#include <QString>

#include <cstdint>

inline QString sizeText(const NumberOptions& numbers, uint64_t bytes)
{
    return QString::fromStdString(formatterFor(numbers).formatSize(bytes, numbers.kilo1024(), true));
}

inline QString countText(const NumberOptions& numbers, uint64_t count)
{
    return QString::fromStdString(formatterFor(numbers).formatCount(count));
}
