// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"

#include <gtest/gtest.h>

namespace {

// One row of the size table. Decimal places, separator and its switch go to the SizeFormatter
// constructor; the byte count, base and decimals flag go to formatSize, whose text must equal the
// expected one.
struct SizeCase {
    uint64_t bytes;
    bool base1024;
    // When false the unit is cut to a whole number whatever decimalPlaces says: 1024 bytes give "1
    // KB" even with 2 places.
    bool withDecimals;
    int decimalPlaces;
    char32_t separator;
    bool useSeparator;
    const char* expected;
};

// 1.5 times 2^30, so it reads 1.50 GB in base 1024 but 1.61 GB in base 1000, which tells the two
// bases apart.
constexpr uint64_t kGiB15 = 1610612736;

// The unit is picked before rounding: 1048575 / 1024 is 1023.999..., so it stays in KB and 2
// places round it up to "1,024.00 KB" instead of moving on to MB. Zero places cut instead of
// rounding, giving "1,023 KB". A separator other than the comma turns the decimal symbol into a
// comma, even where grouping is switched off, as in "1023,00 KB".
const SizeCase kSizeCases[] = {
    {0, false, true, 2, U',', true, "0 B"},
    {0, true, true, 2, U',', true, "0 B"},
    {999, false, true, 2, U',', true, "999 B"},
    {1000, false, true, 2, U',', true, "1.00 KB"},
    {1000, true, true, 2, U',', true, "1,000 B"},
    {1023, true, true, 2, U',', true, "1,023 B"},
    {1024, true, true, 2, U',', true, "1.00 KB"},
    {1024, true, false, 2, U',', true, "1 KB"},
    {4096, true, false, 2, U',', true, "4 KB"},
    {1152, true, true, 2, U',', true, "1.13 KB"},
    {999999, false, true, 2, U',', true, "1,000.00 KB"},
    {1048575, true, true, 2, U',', true, "1,024.00 KB"},
    {1048575, true, true, 3, U',', true, "1,023.999 KB"},
    {1048575, true, true, 0, U',', true, "1,023 KB"},
    {kGiB15, true, true, 2, U',', true, "1.50 GB"},
    {kGiB15, false, true, 2, U',', true, "1.61 GB"},
    {kGiB15, true, true, 0, U',', true, "1 GB"},
    {2147483647, true, true, 2, U',', true, "2.00 GB"},
    {2147483647, true, true, 0, U',', true, "1 GB"},
    {1000000000000, false, true, 2, U',', true, "1.00 TB"},
    {1000000000000, true, true, 2, U',', true, "931.32 GB"},
    {uint64_t{1} << 60, true, true, 2, U',', true, "1.00 EB"},
    {(uint64_t{1} << 63) - 1, true, true, 2, U',', true, "8.00 EB"},
    {kGiB15, true, true, 2, U'.', true, "1,50 GB"},
    {1047552, true, true, 1, U'.', true, "1.023,0 KB"},
    {1047552, true, true, 1, U' ', true, "1 023,0 KB"},
    {1047552, true, true, 2, U'.', false, "1023,00 KB"},
    // Out-of-range decimal places are taken as 2.
    {kGiB15, true, true, -1, U',', true, "1.50 GB"},
    {kGiB15, true, true, 7, U',', true, "1.50 GB"},
    // The top unit holds everything above it; 2^64 - 2 stays in EB, and
    // 2^64 - 1 is what a sum past 2^64 stops at.
    {UINT64_MAX - 1, true, true, 2, U',', true, "16.00 EB"},
    {UINT64_MAX - 1, false, true, 2, U',', true, "18.45 EB"},
    {UINT64_MAX, true, true, 2, U',', true, "too large"},   // a sum past 2^64
    // Below 2^53 the quotient's double decides, as it always has...
    {2295, false, true, 2, U',', true, "2.29 KB"},
    // ...above it the figures are exact: no rounding through a double.
    {9999999999999999999u, false, false, 2, U',', true, "9 EB"},
    {9999999999999999u, false, false, 2, U',', true, "9 PB"},
    {9999999999999999u, false, true, 0, U',', true, "9 PB"},
    {UINT64_MAX - 1, true, false, 2, U',', true, "15 EB"},
    {UINT64_MAX - 1, true, true, 0, U',', true, "15 EB"},
    {12344999999999999u, false, true, 2, U',', true, "12.34 PB"},
    {12345000000000000u, false, true, 2, U',', true, "12.35 PB"},
    {9999999999999999u, false, true, 3, U',', true, "10.000 PB"},
    // A separator beyond ASCII is written as UTF-8.
    {1047552, true, true, 1, U'\u00A0', true, "1\u00A0023,0 KB"},
    {1047552, true, true, 1, U'\u2019', true, "1\u2019023,0 KB"},
};

TEST(SizeFormatter, FormatSizeTable)
{
    for (const SizeCase& c : kSizeCases) {
        // The constructor takes the switch before the separator, the reverse of the field order in
        // SizeCase.
        const SizeFormatter f(c.decimalPlaces, c.useSeparator, c.separator);
        EXPECT_EQ(f.formatSize(c.bytes, c.base1024, c.withDecimals), c.expected)
            << c.bytes << " base1024=" << c.base1024 << " decimals=" << c.decimalPlaces;
    }
}

// roundHalfUp writes plain digits without grouping and pads to the places asked for. Unlike the
// formatter with zero places, it does round there: 2.5 becomes 3.
TEST(SizeFormatter, HalvesRoundUpNotToEven)
{
    // Exact binary halves: printf would give 1.12, 1.062, 0.1, 2.
    EXPECT_EQ(roundHalfUp(1.125, 2), "1.13");
    EXPECT_EQ(roundHalfUp(1.0625, 3), "1.063");
    EXPECT_EQ(roundHalfUp(0.25, 1), "0.3");
    EXPECT_EQ(roundHalfUp(2.5, 0), "3");
    // Carries run through the integer part.
    EXPECT_EQ(roundHalfUp(999.9995, 3), "1000.000");
    // The carry can lengthen the number: 9.96 becomes 10.0, one digit more in front of the point.
    EXPECT_EQ(roundHalfUp(9.96, 1), "10.0");
    // The 17-digit expansion decides, not the exact binary value: 0.105 is
    // stored as 0.10499999999999999611..., whose 17 digits read 0.10500000000000000
    // (up), while 1.005 is 1.00499999999999989..., 17 digits 1.0049999999999999 (down).
    EXPECT_EQ(roundHalfUp(0.105, 2), "0.11");
    EXPECT_EQ(roundHalfUp(1.005, 2), "1.00");
    // 0.125000000000000001 is the same double as 0.125.
    EXPECT_EQ(roundHalfUp(0.125, 2), "0.13");
    // Tiny and zero values.
    EXPECT_EQ(roundHalfUp(0.0, 2), "0.00");
    EXPECT_EQ(roundHalfUp(0.004, 2), "0.00");
    // Its 17 digits are 0.0050000000000000001, not below the half, so it goes up.
    EXPECT_EQ(roundHalfUp(0.005, 2), "0.01");
    // A value far below the last place still prints every place asked for, with no exponent.
    EXPECT_EQ(roundHalfUp(1e-300, 3), "0.000");
    // Big values: digits past the 17th are zeros.
    EXPECT_EQ(roundHalfUp(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(roundHalfUp(1234567890123456.25, 1), "1234567890123456.3");
}

// formatDecimal rounds and groups as formatSize does, and also reports whether the figure as shown
// is one, so that a caller can choose between singular and plural wording.
TEST(SizeFormatter, FormatDecimal)
{
    struct Case {
        double value;
        int decimalPlaces;
        char32_t separator;
        const char* expected;
        // Judged on the written text, not the value: 0.996 shows as "1.00" and counts as one, and
        // 1.9 with zero places is cut to "1" and counts too, while 0.994 shows as "0.99" and does
        // not.
        bool isOne;
    };
    const Case cases[] = {
        {12.3456, 2, U',', "12.35", false},
        {1.0, 2, U',', "1.00", true},
        {0.996, 2, U',', "1.00", true},
        {0.994, 2, U',', "0.99", false},
        {1.9, 0, U',', "1", true},
        {1.04, 1, U',', "1.0", true},
        {1.0004, 3, U',', "1.000", true},
        {11.0, 0, U',', "11", false},
        {10.0, 2, U',', "10.00", false},
        {0.0, 2, U',', "0.00", false},
        {12345.6, 0, U',', "12,345", false},
        {1234.5, 1, U'.', "1.234,5", false},
        {1.0, 2, U'.', "1,00", true},
        {2.35, 2, U',', "2.35", false},
        {1234567.25, 2, U',', "1,234,567.25", false},
    };
    for (const Case& c : cases) {
        const SizeFormatter f(c.decimalPlaces, true, c.separator);
        // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
        // fails.
        bool isOne = !c.isOne;
        EXPECT_EQ(f.formatDecimal(c.value, &isOne), c.expected) << c.value;
        EXPECT_EQ(isOne, c.isOne) << c.value;
        // The flag is optional, and leaving it out must not change the text.
        EXPECT_EQ(f.formatDecimal(c.value), c.expected);
    }
}

// formatCount writes whole numbers exactly, in groups of three from the right. The decimal places
// given to these formatters have no effect on it.
TEST(SizeFormatter, Counts)
{
    const SizeFormatter comma(2, true, U',');
    const SizeFormatter dot(2, true, U'.');
    const SizeFormatter blank(2, true, U' ');
    const SizeFormatter off(2, false, U',');
    EXPECT_EQ(comma.formatCount(0), "0");
    EXPECT_EQ(comma.formatCount(999), "999");
    EXPECT_EQ(comma.formatCount(1000), "1,000");
    EXPECT_EQ(comma.formatCount(123456), "123,456");
    EXPECT_EQ(comma.formatCount(1234567), "1,234,567");
    EXPECT_EQ(comma.formatCount(INT32_MAX), "2,147,483,647");
    // With the switch off, the comma handed to the constructor is ignored.
    EXPECT_EQ(off.formatCount(1234567), "1234567");
    EXPECT_EQ(comma.formatCount(kGiB15), "1,610,612,736");
    EXPECT_EQ(dot.formatCount(kGiB15), "1.610.612.736");
    EXPECT_EQ(blank.formatCount(kGiB15), "1 610 612 736");
    // As a count the largest value is written out in full, whereas formatSize answers "too large"
    // for the same number.
    EXPECT_EQ(comma.formatCount(UINT64_MAX), "18,446,744,073,709,551,615");
    // 20 digits and 6 separators make 26 bytes, with nothing trailing.
    EXPECT_EQ(comma.formatCount(UINT64_MAX).size(), 26u);
}

// The base flag affects only the rounded size in front; the byte count in brackets is the same for
// both bases.
TEST(SizeFormatter, SizeAndBytes)
{
    EXPECT_EQ(SizeFormatter(2, true, U',').formatSizeAndBytes(kGiB15, true), "1.50 GB (or 1,610,612,736 bytes)");
    // The exact count keeps the separator and never swaps a decimal symbol.
    EXPECT_EQ(SizeFormatter(2, true, U'.').formatSizeAndBytes(kGiB15, false), "1,61 GB (or 1.610.612.736 bytes)");
    // Below one unit both figures show the same number, and the bracket is still written.
    EXPECT_EQ(SizeFormatter(2, false, U',').formatSizeAndBytes(512, true), "512 B (or 512 bytes)");
}

TEST(Utf8, RoundTripAndBadInput)
{
    // These take one, two, three and four bytes in UTF-8, so each encoded length makes the round
    // trip.
    for (char32_t c : {U',', U'.', U' ', U'\u00A0', U'\u2019', U'\U0001F600'})
        EXPECT_EQ(firstCodePoint(encodeUtf8(c)), c);
    // Code points that UTF-8 cannot carry, a surrogate here and one past 0x10FFFF next, fall back
    // to a comma rather than to broken bytes.
    EXPECT_EQ(encodeUtf8(0xD800), ",");
    EXPECT_EQ(encodeUtf8(0x110000), ",");
    EXPECT_EQ(firstCodePoint(""), std::nullopt);
    // Only the first code point is read; what follows it is ignored.
    EXPECT_EQ(firstCodePoint(".;"), U'.');
    EXPECT_EQ(firstCodePoint("\xC3"), std::nullopt);   // cut short
    EXPECT_EQ(firstCodePoint("\xC0\xAC"), std::nullopt);   // overlong ','
    EXPECT_EQ(firstCodePoint("\xED\xA0\x80"), std::nullopt);   // surrogate
    EXPECT_EQ(firstCodePoint("\xFF"), std::nullopt);
}

}   // namespace

// What a terminal lines up: CJK takes two columns, a combining accent none.
TEST(Utf8, DisplayWidth)
{
    // Widths are columns, not bytes: "/mnt/" is 5 and the two CJK characters add 2 each, making 9
    // out of 11 bytes.
    const std::pair<const char*, size_t> cases[] = {
        {"", 0},
        {"/mnt/usb", 8},
        {"/mnt/\xe6\x97\xa5\xe6\x9c\xac", 9},   // 日本
        {"e\xcc\x81", 1},   // e + combining acute
        {"caf\xc3\xa9", 4},
        {"\xff", 1},   // no UTF-8: shown as one mark
        {"\xef\xbc\xa1", 2},   // full-width A
    };
    for (const auto& [text, width] : cases)
        EXPECT_EQ(displayWidth(text), width) << text;
}
