// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/Settings.h"

#include "core/format/Utf8.h"

#include <charconv>

namespace {
// Carries the startup and number options between their records and a profile store, and turns
// stored text into a separator or an integer. Loading and saving must use the same section and
// value names, or a setting falls back to its default at the next start. Numbers pass through
// unchecked in both directions; the separator is the one value cleaned on the way in.
const std::string kStartup = "Startup";
const std::string kNumbers = "Numbers";
}   // namespace

char32_t readSeparator(std::string_view stored)
{
    const char32_t c = firstCodePoint(stored).value_or(U',');
    // A control character (a hand-edited "\0", a stray line end) would print
    // as an invisible or broken group mark: it reads like an empty value.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return U',';
    return c;
}

Settings loadSettings(ProfileStore& store, char32_t localSeparator)
{
    // Fresh records supply the defaults, so these stay defined in one place, the member
    // initializers.
    const StartupOptions s;
    const NumberOptions n;
    Settings loaded;
    StartupOptions& startup = loaded.startup;
    NumberOptions& numbers = loaded.numbers;
    startup.recallColumnWidths = store.readInt(kStartup, "Recall column widths", s.recallColumnWidths);
    startup.recallWindowPosition = store.readInt(kStartup, "Recall window position", s.recallWindowPosition);
    startup.showDayTip = store.readInt(kStartup, "Show Day Tip", s.showDayTip);
    startup.dayTipIndex = store.readInt(kStartup, "Day Tip Index", s.dayTipIndex);
    numbers.decimalPlaces = store.readInt(kNumbers, "Decimal Places", n.decimalPlaces);
    numbers.useThousandsSep = store.readInt(kNumbers, "Use Thousands Sep", n.useThousandsSep);
    // The local separator stands in just for a missing value: one stored empty reads as ','. It
    // goes through readSeparator as well, so a control character passed in also becomes ','.
    const std::string separator = store.readString(kNumbers, "Thousands Separator", encodeUtf8(localSeparator));
    numbers.thousandsSeparator = readSeparator(separator);
    numbers.sizeDefinition = store.readInt(kNumbers, "Size Definition", n.sizeDefinition);
    return loaded;
}

// Writes each value, changed or not, and leaves flush() to the caller.
void saveSettings(ProfileStore& store, const StartupOptions& startup, const NumberOptions& numbers)
{
    store.writeInt(kStartup, "Recall column widths", startup.recallColumnWidths);
    store.writeInt(kStartup, "Recall window position", startup.recallWindowPosition);
    store.writeInt(kStartup, "Show Day Tip", startup.showDayTip);
    store.writeInt(kStartup, "Day Tip Index", startup.dayTipIndex);
    store.writeInt(kNumbers, "Decimal Places", numbers.decimalPlaces);
    store.writeInt(kNumbers, "Use Thousands Sep", numbers.useThousandsSep);
    store.writeString(kNumbers, "Thousands Separator", encodeUtf8(numbers.thousandsSeparator));
    store.writeInt(kNumbers, "Size Definition", numbers.sizeDefinition);
}

std::optional<int32_t> parseProfileInt(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // One sign at most: "+7" and "-7", never "+-7".
    if (!text.empty() && text.front() == '+') {
        // from_chars takes a '-' but no '+', so the plus is removed here. The digit test then
        // stops "+-7" from passing as -7.
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return std::nullopt;
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing `end` rejects text with a tail, such as "12px", where from_chars succeeds after
    // two digits. A number too large, such as 2147483648, is caught by `ec`.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
