// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/SizeFormatter.h"

#include "core/format/Translate.h"
#include "core/format/Utf8.h"
#include "core/measure/Sums.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};

// The value's decimal expansion cut (not rounded) after 18 significant digits,
// as a digit string and the power of ten of its first digit.
void expand18(double value, std::string& digits, int& exponent)
{
    char buffer[64];
    const int mode = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    std::snprintf(buffer, sizeof buffer, "%.17e", value);
    std::fesetround(mode);
    // buffer: "d.ddddddddddddddddde+XX"
    digits.assign(1, buffer[0]);
    digits.append(buffer + 2, 17);
    exponent = std::atoi(buffer + 20);
}

__extension__ typedef unsigned __int128 Wide;

// quotient + remainder / divisor with `decimals` decimals, rounded half up on
// the exact fraction: no double in between.
std::string fixedPoint(uint64_t quotient, uint64_t remainder, uint64_t divisor, int decimals)
{
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const Wide scaled = Wide{remainder} * scale;
    uint64_t fraction = static_cast<uint64_t>(scaled / divisor);
    if ((scaled % divisor) * 2 >= divisor)
        ++fraction;
    Wide whole = quotient;
    if (fraction == scale) {
        fraction = 0;
        ++whole;
    }
    std::string digits = std::to_string(fraction);
    digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
    // 2^64 - 1 rounds up to at most 18447 (EB), so `whole` fits 64 bits.
    return std::to_string(static_cast<uint64_t>(whole)) + '.' + digits;
}

// Seconds are never negative and never near 2^64; anything odd reads as 0.
uint64_t truncateToWhole(double value)
{
    return value > 0 && value < 1.8e19 ? static_cast<uint64_t>(value) : 0;
}
}   // namespace

std::string roundHalfUp(double value, int decimals)
{
    if (!(value > 0) || !std::isfinite(value))
        value = 0;
    std::string raw;
    int exponent = 0;
    expand18(value, raw, exponent);

    // 17 significant digits, rounded half up on the 18th.
    std::string sig = raw.substr(0, 17);
    if (raw[17] >= '5') {
        int i = 16;
        for (; i >= 0 && sig[i] == '9'; --i)
            sig[i] = '0';
        if (i >= 0) {
            ++sig[i];
        } else {
            sig.insert(sig.begin(), '1');
            sig.pop_back();
            ++exponent;
        }
    }
    if (value == 0)
        exponent = 0;

    // The digit whose weight is 10^p.
    const auto digitAt = [&](int p) -> int {
        const int index = exponent - p;
        return index >= 0 && index < 17 ? sig[index] - '0' : 0;
    };

    // Fixed-point digits from the highest integer place down to 10^-decimals,
    // then half up on the first dropped digit.
    std::string fixed;
    for (int p = std::max(exponent, 0); p >= -decimals; --p)
        fixed += static_cast<char>('0' + digitAt(p));
    if (digitAt(-decimals - 1) >= 5) {
        int i = static_cast<int>(fixed.size()) - 1;
        for (; i >= 0 && fixed[i] == '9'; --i)
            fixed[i] = '0';
        if (i >= 0)
            ++fixed[i];
        else
            fixed.insert(fixed.begin(), '1');
    }
    if (decimals > 0)
        fixed.insert(fixed.end() - decimals, '.');
    return fixed;
}

SizeFormatter::SizeFormatter(int decimalPlaces_, bool useThousandsSep_, char32_t thousandsSeparator_)
    : decimalPlaces(decimalPlaces_ >= 0 && decimalPlaces_ <= 3 ? decimalPlaces_ : 2), useThousandsSep(useThousandsSep_),
      thousandsSeparator(thousandsSeparator_)
{
}

std::string SizeFormatter::group(const std::string& digits) const
{
    if (!useThousandsSep)
        return digits;
    const std::string separator = encodeUtf8(thousandsSeparator);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

std::string SizeFormatter::localise(const std::string& number) const
{
    const size_t point = number.find('.');
    std::string integer = number.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);
    std::string out = group(integer);
    if (point != std::string::npos) {
        out += thousandsSeparator == U',' ? '.' : ',';
        out += fraction;
    }
    return out;
}

std::string SizeFormatter::formatSize(uint64_t bytes, bool base1024, bool withDecimals) const
{
    if (bytes == kTooLarge)
        return translate("SizeFormatter", "too large");
    const uint64_t base = base1024 ? 1024 : 1000;
    int unit = 0;
    uint64_t divisor = 1;
    for (int k = 1; k <= 6 && bytes / divisor >= base; ++k) {
        divisor *= base;
        unit = k;
    }
    // Below 2^53 a byte count is a double exactly, and its figures follow the
    // rounding rule on the quotient's decimal expansion, as they always have
    // (2,295 B is "2.29 KB" at base 1000). Above it the double would round
    // the count itself (9,999,999,999,999,999 B would be "10 PB"), so the
    // figures come from the integer.
    constexpr uint64_t kExactInDouble = uint64_t{1} << 53;
    const bool whole = unit == 0 || !withDecimals || decimalPlaces == 0;
    std::string number;
    if (bytes >= kExactInDouble)
        number = whole ? std::to_string(bytes / divisor)
                       : fixedPoint(bytes / divisor, bytes % divisor, divisor, decimalPlaces);
    else if (whole)
        number = std::to_string(static_cast<uint64_t>(static_cast<double>(bytes) / static_cast<double>(divisor)));
    else
        number = roundHalfUp(static_cast<double>(bytes) / static_cast<double>(divisor), decimalPlaces);
    return localise(number) + ' ' + kUnits[unit];
}

std::string SizeFormatter::formatDecimal(double value, bool* isOne) const
{
    std::string number;
    if (decimalPlaces == 0)
        number = std::to_string(truncateToWhole(value));
    else
        number = roundHalfUp(value, decimalPlaces);
    if (isOne)
        *isOne = std::string_view("1.000").starts_with(number);
    return localise(number);
}

std::string SizeFormatter::formatCount(uint64_t count) const
{
    return group(std::to_string(count));
}

std::string SizeFormatter::formatSizeAndBytes(uint64_t bytes, bool base1024, bool inEnglish) const
{
    // A sum past 2^64 bytes: no figure, and where it stopped.
    if (bytes == kTooLarge)
        return fillIn(inEnglish ? std::string("too large (%1 bytes or more)")
                                : translate("SizeFormatter", "too large (%1 bytes or more)"),
                      {group("18446744073709551616")});
    return fillIn(inEnglish ? std::string("%1 (or %2 bytes)") : translate("SizeFormatter", "%1 (or %2 bytes)"),
                  {formatSize(bytes, base1024, true), formatCount(bytes)});
}
