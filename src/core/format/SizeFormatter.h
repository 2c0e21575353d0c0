// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every size, count and seconds text that the program shows comes from here.
// Callers build one on the stack from the current NumberOptions whenever they
// need texts, so an options change shows at the next text produced.

#include "core/settings/Settings.h"

#include <cstdint>
#include <string>

class SizeFormatter {
public:
    // decimalPlaces outside 0..3 is taken as 2.
    SizeFormatter(int decimalPlaces, bool useThousandsSep, char32_t thousandsSeparator);
    virtual ~SizeFormatter() = default;

    // "1.50 GB": the unit is chosen on the exact integer, then the quotient is
    // printed (truncated when !withDecimals, for bytes, or with 0 decimals).
    std::string formatSize(uint64_t bytes, bool base1024, bool withDecimals) const;
    // "12.35"; isOne tells whether the text reads as one (for "second"/"seconds").
    std::string formatDecimal(double value, bool* isOne = nullptr) const;
    // Grouped whole numbers; counts of 0 or less give "0".
    std::string formatCount(uint64_t count) const;
    // "1.50 GB (or 1,610,612,736 bytes)", in the window's language unless
    // `inEnglish` (the export file is English throughout).
    std::string formatSizeAndBytes(uint64_t bytes, bool base1024, bool inEnglish = false) const;

private:
    // Swaps the decimal symbol and groups the integer part of a number text
    // that uses '.' as its decimal point.
    std::string localise(const std::string& number) const;
    std::string group(const std::string& digits) const;

    int decimalPlaces;
    bool useThousandsSep;
    char32_t thousandsSeparator;
};

// The formatter for these number options (the size definition is passed per
// call, as `base1024`).
inline SizeFormatter formatterFor(const NumberOptions& options)
{
    return SizeFormatter(options.decimalPlaces, options.groupsThousands(), options.thousandsSeparator);
}

// value printed with `decimals` decimals, rounding half up on its 17-digit
// decimal expansion (printf rounds exact halves to even, which we don't want:
// 1.125 must print as "1.13"). Plain digits with '.' as the decimal point.
std::string roundHalfUp(double value, int decimals);
