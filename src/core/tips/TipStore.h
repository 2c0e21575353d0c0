// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tips: numbered strings, "text |title", read one at a time for the Tip
// of the Day. Reads go through a string source that tests replace.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the tips sit among the numbered strings: the count, then tip i at
// kFirstTipString + i.
inline constexpr uint32_t kTipCountString = 57345;
inline constexpr uint32_t kFirstTipString = 57346;

// String N, empty when there is none.
using TipStrings = std::function<std::string(uint32_t)>;
// The tips that ship with the program, as a plain list in English ("text
// |title" each, "%1" for the version) and as the numbered strings the Tip of
// the Day reads (translated, the version filled in).
const std::vector<std::string>& programTips();
TipStrings programTipStrings();

// The count, as atoi reads it; none when the string is missing or the count
// is not above 0.
std::optional<int32_t> readTipCount(const TipStrings& strings);

// What the first tip's heading is centred with: the text box's inner width
// and the width of a text in its font, in pixels.
struct TipMeasure {
    int clientWidth = 0;
    std::function<int(const std::string&)> textWidth;
};

struct Tip {
    std::string text;
    std::string title;
};

// Tip `index`; for tip 0 with a measure, its first line is centred by blanks
// put in front. None when the tip is missing or empty.
std::optional<Tip> readTip(const TipStrings& strings, int32_t index, const TipMeasure* measure);

// Text before the first "|" less trailing white space, title after it less
// leading white space; no "|": all text, no title.
Tip splitTip(const std::string& stored);

// Appends the titles of tips titles.size() .. count-1 ("(no topic)" for a tip
// without "|"); stops at the first missing tip and returns false, keeping
// what it appended.
bool fillTitleList(const TipStrings& strings, std::vector<std::string>& titles, int32_t count);
