// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/Utf8.h"

// Converts between code points and UTF-8 and measures text in terminal columns. Encoding goes
// through appendUtf8(), which encodeUtf8() wraps with a different fallback for invalid values.
// displayWidth() walks a text by decoding with firstCodePoint(), re-encoding to learn how far to
// advance, and looking the code point up in the two range tables.
void appendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC3 0xA9: its upper bits are 0x03 and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encodeUtf8(char32_t c)
{
    // A surrogate or a number past Unicode encodes nothing: the separator's
    // default stands in.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return ",";
    std::string out;
    appendUtf8(out, c);
    return out;
}

std::optional<char32_t> firstCodePoint(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the
    // comparisons below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t c = 0;
    // The smallest code point that needs a sequence of this length, used at the end to refuse
    // overlong forms.
    char32_t minimum = 0;
    if (lead < 0x80)
        return lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check.
    if (text.size() < length)
        return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // The bytes C0 80 decode to 0, which is below the two-byte minimum of 0x80, so they are
    // refused.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

namespace {
struct Range {
    char32_t first, last;
};

// East Asian Wide and Fullwidth blocks, as terminals draw them.
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2E80, 0x303E},
    {0x3041, 0x33FF}, {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};
// Combining marks and zero-width characters.
constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

template <size_t N>
bool inRanges(const Range (&ranges)[N], char32_t c)
{
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}
}   // namespace

size_t displayWidth(std::string_view text)
{
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = firstCodePoint(text.substr(i));
        if (!c) {
            // An undecodable byte takes one column and the walk resumes at the next byte, so a
            // broken sequence cannot swallow the valid text after it.
            ++width;
            ++i;
            continue;
        }
        // firstCodePoint() accepts just the shortest form of a valid code point, so the re-encoded
        // size equals the number of bytes read.
        i += encodeUtf8(*c).size();
        if (inRanges(kZero, *c))
            continue;
        width += inRanges(kWide, *c) ? 2 : 1;
    }
    return width;
}
