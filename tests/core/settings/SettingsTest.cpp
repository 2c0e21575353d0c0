// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/Settings.h"
#include "core/format/SizeFormatter.h"
#include "core/settings/IniProfile.h"

#include "support/MemoryStore.h"

#include <gtest/gtest.h>

namespace {

// Checks that startup and number options load from and save to a settings store in a fixed order,
// which values are taken as they stand, and which give way to defaults. This list holds that order
// once for reading and writing; the tests put "r " or "w " before each name and compare with the
// MemoryStore's log. Further tests cover the parts below: reading an integer from text, and
// changing values inside INI text. There, update() and parse() are held against each other, so
// that a rewritten text must read back as the changed values.
const std::vector<std::string> kOrder = {
    "Startup/Recall column widths", "Startup/Recall window position", "Startup/Show Day Tip",
    "Startup/Day Tip Index",        "Numbers/Decimal Places",         "Numbers/Use Thousands Sep",
    "Numbers/Thousands Separator",  "Numbers/Size Definition",
};

TEST(Settings, EmptyStoreGivesDefaultsInOrder)
{
    MemoryStore store;
    auto [s, n] = loadSettings(store);
    EXPECT_EQ(s.recallColumnWidths, 1);
    EXPECT_EQ(s.recallWindowPosition, 1);
    EXPECT_EQ(s.showDayTip, 1);
    EXPECT_EQ(s.dayTipIndex, 0);
    EXPECT_EQ(n.decimalPlaces, 2);
    EXPECT_EQ(n.useThousandsSep, 1);
    EXPECT_EQ(n.thousandsSeparator, U',');
    EXPECT_EQ(n.sizeDefinition, 1);
    // An empty store is still asked for all eight names: a missing value does not end the load,
    // unlike that of a window placement.
    std::vector<std::string> reads;
    for (const std::string& name : kOrder)
        reads.push_back("r " + name);
    EXPECT_EQ(store.log, reads);
}

TEST(Settings, SaveWritesAllEightInOrderAndRoundTrips)
{
    MemoryStore store;
    const StartupOptions s{0, 1, 0, 5};
    // Each number option differs from its default (2, 1, 1 and a comma), so a load that fell back
    // to a default would show below.
    const NumberOptions n{3, 0, 0, U'\u00A0'};
    saveSettings(store, s, n);
    std::vector<std::string> writes;
    for (const std::string& name : kOrder)
        writes.push_back("w " + name);
    // Must come before the second load, which logs its reads in the same place.
    EXPECT_EQ(store.log, writes);
    // The separator is one code point in memory but UTF-8 text in the store, here two bytes.
    EXPECT_EQ(store.values["Numbers/Thousands Separator"], "\u00A0");

    auto [s2, n2] = loadSettings(store);
    EXPECT_EQ(s2.recallColumnWidths, 0);
    EXPECT_EQ(s2.dayTipIndex, 5);
    EXPECT_EQ(n2.decimalPlaces, 3);
    EXPECT_EQ(n2.sizeDefinition, 0);
    EXPECT_EQ(n2.useThousandsSep, 0);
    EXPECT_EQ(n2.thousandsSeparator, U'\u00A0');
}

// Odd stored values load as they are (or as the default when unreadable) and
// go back unchanged.
TEST(Settings, HandEditedValuesLoadAndSaveBack)
{
    MemoryStore store;
    store.values = {
        {"Numbers/Decimal Places", "7"},  {"Numbers/Thousands Separator", ""}, {"Numbers/Size Definition", "5"},
        {"Startup/Day Tip Index", "abc"}, {"Startup/Show Day Tip", "-1"},
    };
    auto [s, n] = loadSettings(store);
    // Numbers are not forced into a sensible range on loading: 7, 5 and -1 all come through.
    EXPECT_EQ(n.decimalPlaces, 7);
    EXPECT_EQ(n.thousandsSeparator, U',');
    EXPECT_EQ(n.sizeDefinition, 5);
    EXPECT_EQ(s.dayTipIndex, 0);
    EXPECT_EQ(s.showDayTip, -1);
    saveSettings(store, s, n);
    EXPECT_EQ(store.values["Numbers/Decimal Places"], "7");
    EXPECT_EQ(store.values["Numbers/Thousands Separator"], ",");
    EXPECT_EQ(store.values["Numbers/Size Definition"], "5");
    // Text that could not be read is lost on saving: "abc" loaded as the default 0, and that 0 is
    // what goes back.
    EXPECT_EQ(store.values["Startup/Day Tip Index"], "0");
    EXPECT_EQ(store.values["Startup/Show Day Tip"], "-1");
}

TEST(Settings, SeparatorIsTheFirstCharacter)
{
    // Control characters (C0, DEL, C1) read like an empty value.
    const std::pair<std::string, char32_t> cases[] = {
        {".;", U'.'},     {" ", U' '},      {"\u2019x", U'\u2019'},
        {"", U','},       {"\xFF", U','},   {{'\0'}, U','},
        {"\n", U','},     {"\x1F", U','},   {"\x7F", U','},
        {"\u0085", U','}, {"\u009F", U','}, {"\u00A0", U'\u00A0'},
        {";", U';'},      {"\"", U'"'},     {"\U0001F600", U'\U0001F600'},
    };
    // Whole code points count, not bytes: the four-byte U+1F600 is taken entire, while the lone
    // byte 0xFF is not valid UTF-8 and gives the comma. U+009F is the last control character
    // refused; U+00A0, right after it, is accepted.
    for (const auto& [stored, expected] : cases) {
        MemoryStore store;
        store.values["Numbers/Thousands Separator"] = stored;
        auto [s, n] = loadSettings(store);
        EXPECT_EQ(n.thousandsSeparator, expected) << stored;
    }
    // None stored: the locale's (German groups with '.', so decimals take
    // ','); a stored one wins over it.
    MemoryStore fresh;
    // The second argument takes the place of the comma as the fallback.
    EXPECT_EQ(loadSettings(fresh, U'.').numbers.thousandsSeparator, U'.');
    EXPECT_EQ(formatterFor(loadSettings(fresh, U'.').numbers).formatDecimal(0.15), "0,15");
    MemoryStore stored;
    stored.values["Numbers/Thousands Separator"] = ",";
    EXPECT_EQ(loadSettings(stored, U'.').numbers.thousandsSeparator, U',');
}

// The whole text must be one decimal number within 32 bits; blanks around it and a single sign are
// allowed. Trailing letters, a fraction, a hex prefix, a second sign or a blank after the sign
// give no value rather than the part that could be read. 2147483647 is accepted and 2147483648
// refused, not clamped.
TEST(Settings, ParseProfileInt)
{
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"0", 0},
        {"7", 7},
        {"-3", -3},
        {"+4", 4},
        {" 12 ", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"- 1", std::nullopt},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"++3", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseProfileInt(text), expected) << '"' << text << '"';
}

}   // namespace

// A save puts the changed values into the text and keeps every other byte:
// a byte-order mark, comments, CRLF lines, a value continued over lines, a
// key of no section; a new key goes to the end of its section, or of the
// file in a section of its own. What update() writes, parse() reads as
// the values changed and the rest as before.
TEST(Settings, UpdateRewritesOnlyTheChangedLines)
{
    const std::string text = "\xEF\xBB\xBF"
                             "top=1\n"
                             "; a comment\n"
                             "[Numbers]\r\n"
                             "Decimal%20Places=3\r\n"
                             "long=a\\\n"
                             "b\n"
                             "[Other]\n"
                             "kept=\"x, y\"";
    // Keys are given decoded, so "Numbers/Decimal Places" has to find the line written as
    // Decimal%20Places. A key of no section, like "top", carries no slash.
    const std::map<std::string, std::string> changes = {
        {"Numbers/Decimal Places", "1"}, {"Numbers/long", "c"}, {"Numbers/New", "n"}, {"Fresh/k", "v"}, {"top", "2"}};
    // The two lines of "long" shrink to one, and the changed Decimal%20Places line keeps its CRLF.
    // The last line of the text has no line end, so one is added before the blank line and the new
    // section.
    const std::string updated = IniProfile::update(text, changes);
    EXPECT_EQ(updated,
              "\xEF\xBB\xBF"
              "top=2\n"
              "; a comment\n"
              "[Numbers]\r\n"
              "Decimal%20Places=1\r\n"
              "long=c\n"
              "New=n\n"
              "[Other]\n"
              "kept=\"x, y\"\n"
              "\n"
              "[Fresh]\n"
              "k=v\n");
    std::map<std::string, std::string> expected = IniProfile::parse(text);
    // Overwrites the changed keys and adds the new ones, so the comparison also catches an
    // untouched key that was lost or altered.
    for (const auto& [key, value] : changes)
        expected[key] = value;
    EXPECT_EQ(IniProfile::parse(updated), expected);
    // Even the missing line end at the end of the text stays missing.
    EXPECT_EQ(IniProfile::update(text, {}), text) << "nothing changed, nothing rewritten";
}
