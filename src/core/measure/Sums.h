// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte sums that never wrap: files of up to 2^63 bytes each (sparse ones
// any user can make) add up past 2^64, and a wrapped sum would read as a
// plain, wrong figure. A sum that would pass 2^64 stays at kTooLarge, which
// every text and JSON figure shows as too large, and taking something away
// from it leaves it there (what is left cannot be told). Adding in any
// order gives the same sum, so totals still do not depend on scheduling.

#include <cstdint>
#include <limits>

inline constexpr uint64_t kTooLarge = std::numeric_limits<uint64_t>::max();

inline void addBytes(uint64_t& sum, uint64_t bytes)
{
    sum = bytes > kTooLarge - sum ? kTooLarge : sum + bytes;
}

// A walk's running sums, wide enough that no walk passes them (2^64 files of
// 2^63 bytes), so that a folder's own figures, the difference of two of
// them, stay exact; narrowed to a figure at the end.
__extension__ using WideBytes = unsigned __int128;

inline uint64_t narrowed(WideBytes sum)
{
    return sum >= kTooLarge ? kTooLarge : static_cast<uint64_t>(sum);
}

// A figure as a running sum again: too large stays too large after
// anything is taken from it.
inline WideBytes widened(uint64_t figure)
{
    return figure == kTooLarge ? WideBytes{1} << 100 : figure;
}

inline void takeBytes(uint64_t& sum, uint64_t bytes)
{
    if (sum != kTooLarge)
        sum = bytes == kTooLarge || bytes > sum ? kTooLarge : sum - bytes;
}
