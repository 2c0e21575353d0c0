#include "core/settings/Settings.h"

#include "core/format/Utf8.h"

#include <charconv>

namespace {
const std::string kStartup = "Startup";
const std::string kNumbers = "Numbers";
}  // namespace

void LoadSettings(ProfileStore& store, StartupOptions& startup, NumberOptions& numbers)
{
    const StartupOptions s;
    const NumberOptions n;
    startup.recallColumnWidths = store.ReadInt(kStartup, "Recall column widths", s.recallColumnWidths);
    startup.recallWindowPosition = store.ReadInt(kStartup, "Recall window position", s.recallWindowPosition);
    startup.showDayTip = store.ReadInt(kStartup, "Show Day Tip", s.showDayTip);
    startup.dayTipIndex = store.ReadInt(kStartup, "Day Tip Index", s.dayTipIndex);
    numbers.decimalPlaces = store.ReadInt(kNumbers, "Decimal Places", n.decimalPlaces);
    numbers.useThousandsSep = store.ReadInt(kNumbers, "Use Thousands Sep", n.useThousandsSep);
    const std::string separator = store.ReadString(kNumbers, "Thousands Separator", ",");
    numbers.thousandsSeparator = FirstCodePoint(separator).value_or(U',');
    numbers.sizeDefinition = store.ReadInt(kNumbers, "Size Definition", n.sizeDefinition);
}

void SaveSettings(ProfileStore& store, const StartupOptions& startup, const NumberOptions& numbers)
{
    store.WriteInt(kStartup, "Recall column widths", startup.recallColumnWidths);
    store.WriteInt(kStartup, "Recall window position", startup.recallWindowPosition);
    store.WriteInt(kStartup, "Show Day Tip", startup.showDayTip);
    store.WriteInt(kStartup, "Day Tip Index", startup.dayTipIndex);
    store.WriteInt(kNumbers, "Decimal Places", numbers.decimalPlaces);
    store.WriteInt(kNumbers, "Use Thousands Sep", numbers.useThousandsSep);
    store.WriteString(kNumbers, "Thousands Separator", EncodeUtf8(numbers.thousandsSeparator));
    store.WriteInt(kNumbers, "Size Definition", numbers.sizeDefinition);
}

std::optional<int32_t> ParseProfileInt(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
