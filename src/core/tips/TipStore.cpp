// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tips/TipStore.h"

#include "core/format/Translate.h"

#include <climits>
#include <new>

namespace {
// Turns the numbered strings of a TipStrings source into a count, single tips and a list of
// titles. Reads go through lookup, which makes running out of memory look like a missing string,
// so callers have one failure to handle. readTip centres the heading first and splits afterwards,
// and fillTitleList shares splitTip with it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As the C library's atoi reads it, without its overflow.
int32_t atoI(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capped at 2147483648 after each digit, so a long run of digits cannot overflow the 64-bit
    // value. The cap is one above INT32_MAX so that INT32_MIN can still be reached after negation.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The stored tip, or empty (missing, or no memory to hold it).
std::string lookup(const TipStrings& strings, uint32_t id)
{
    try {
        return strings(id);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
}   // namespace

std::optional<int32_t> readTipCount(const TipStrings& strings)
{
    const std::string text = lookup(strings, kTipCountString);
    const int32_t count = atoI(text);
    // Text without leading digits parses as 0, so it counts as no tips.
    if (text.empty() || count <= 0)
        return std::nullopt;
    return count;
}

std::optional<Tip> readTip(const TipStrings& strings, int32_t index, const TipMeasure* measure)
{
    if (index < 0)
        return std::nullopt;
    std::string stored = lookup(strings, kFirstTipString + static_cast<uint32_t>(index));
    if (stored.empty())
        return std::nullopt;
    if (index == 0 && measure != nullptr && measure->textWidth) {
        const size_t cr = stored.find('\r');
        if (cr != std::string::npos) {
            const int lineWidth = measure->textWidth(stored.substr(0, cr));
            const int blankWidth = measure->textWidth(" ");
            if (blankWidth > 0) {
                // Half the spare width, in whole blanks: 400 pixels for a 200-pixel line with
                // 4-pixel blanks gives 200 / 8 = 25. A line wider than the box gives a result of 0
                // or less and stays as it is.
                const int blanks = (measure->clientWidth - lineWidth) / (2 * blankWidth);
                if (blanks > 0)
                    stored.insert(0, static_cast<size_t>(blanks), ' ');
            }
        }
    }
    return splitTip(stored);
}

Tip splitTip(const std::string& stored)
{
    const size_t bar = stored.find('|');
    if (bar == std::string::npos)
        return {stored, {}};
    size_t end = bar;
    while (end > 0 && isBlank(stored[end - 1]))
        --end;
    size_t start = bar + 1;
    while (start < stored.size() && isBlank(stored[start]))
        ++start;
    return {stored.substr(0, end), stored.substr(start)};
}

bool fillTitleList(const TipStrings& strings, std::vector<std::string>& titles, int32_t count)
{
    // Starts after the titles already held, so a later call with a higher count continues the list
    // instead of repeating it.
    for (int32_t k = static_cast<int32_t>(titles.size()); k < count; ++k) {
        const std::string stored = lookup(strings, kFirstTipString + static_cast<uint32_t>(k));
        if (stored.empty())
            return false;
        try {
            titles.push_back(stored.find('|') == std::string::npos ? translate("Tips", "(no topic)")
                                                                   : splitTip(stored).title);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return true;
}
