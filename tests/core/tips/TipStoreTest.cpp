// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tips/TipStore.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A string table of our own, counting how often each string is read.
struct FakeStrings {
    std::map<uint32_t, std::string> strings;
    // Counts lookups by id, failed ones included, so a test can tell a string that was read again
    // from one that was remembered.
    std::map<uint32_t, int> reads;

    TipStrings source()
    {
        // The function holds a pointer to this object, not a copy: the object must outlive it, and
        // strings changed later are seen by it.
        return [this](uint32_t id) {
            ++reads[id];
            const auto it = strings.find(id);
            // A missing id gives an empty string, so code under test cannot tell the two apart.
            return it == strings.end() ? std::string() : it->second;
        };
    }
};

TEST(TipStore, TheProgramsNineTips)
{
    // The program's own strings, not the fake ones: changing a tip's wording, count or order means
    // changing this test too.
    const TipStrings program = programTipStrings();
    EXPECT_EQ(readTipCount(program), 9);
    std::vector<std::string> titles;
    ASSERT_TRUE(fillTitleList(program, titles, 9));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Introduction", "Number Options", "Size Definition", "Column Widths",
                                        "Window Position", "Refresh Button", "Measure Button", "Folder Disk Use",
                                        "Disk Use Table"}));
    const auto text = [&program](int32_t index) {
        // Without a measure the heading is not centred, so the first tip starts with its first
        // word and not with blanks.
        const std::optional<Tip> tip = readTip(program, index, nullptr);
        // A missing tip turns into a text that fails the comparisons, instead of an empty optional
        // being read.
        return tip ? tip->text : std::string("(none)");
    };
    EXPECT_TRUE(
        text(0).starts_with("Welcome to Brimvale " BRIMVALE_VERSION ".\r\n\r\nThis program lists the cluster size"))
        << text(0);
    EXPECT_TRUE(text(0).ends_with("the values for the current user.")) << text(0);
    EXPECT_EQ(text(5),
              "If you click in one of the options boxes, the Drive Information list will update.  If you "
              "remove or replace a drive, click on the Refresh button to update this list.");
    EXPECT_NE(text(7).find("Unless \"All Sizes\" is selected, the results will be displayed in text boxes below "
                           "this button. There will"),
              std::string::npos);
    EXPECT_TRUE(text(8).starts_with("When \"All Sizes\" is selected as the reference size")) << text(8);
    // Nine tips have the indexes 0 to 8, so 9 is the first without one.
    EXPECT_FALSE(readTip(program, 9, nullptr));
}

// Leading white space and a sign are skipped and digits are read up to the first other character,
// so " 12abc" is 12. A number too large stops at INT32_MAX. A result of zero or less means no
// count at all.
TEST(TipStore, CountReadsAsAtoi)
{
    const struct {
        const char* stored;   // nullptr: missing
        // Compared only when `ok` is set; the -3 merely shows what the digits say.
        int32_t count;
        bool ok;
    } cases[] = {
        {"9", 9, true},     {" 12abc", 12, true},
        {"+5", 5, true},    {"0", 0, false},
        {"-3", -3, false},  {"x9", 0, false},
        {"", 0, false},     {nullptr, 0, false},
        {"\t\n7", 7, true}, {"99999999999", INT32_MAX, true},
    };
    for (const auto& c : cases) {
        FakeStrings fake;
        if (c.stored)
            fake.strings[kTipCountString] = c.stored;
        EXPECT_EQ(readTipCount(fake.source()), c.ok ? std::optional(c.count) : std::nullopt)
            << (c.stored ? c.stored : "(missing)");
    }
}

// The first bar divides text from title, and later bars belong to the title: "a|b|c" gives "a" and
// "b|c". Blanks and tabs go from the end of the text and the blank from the start of the title;
// the text's leading blanks and the title's trailing ones stay. Without a bar everything is text.
TEST(TipStore, Split)
{
    const struct {
        const char* stored;
        const char* text;
        const char* title;
    } cases[] = {
        {"no bar at all", "no bar at all", ""},
        {"ends with a bar |", "ends with a bar", ""},
        {"text  \t| title  ", "text", "title  "},
        {"  lead kept |x", "  lead kept", "x"},
        {"a|b|c", "a", "b|c"},
        {"|", "", ""},
        {"two\r\nlines |T", "two\r\nlines", "T"},
    };
    for (const auto& c : cases) {
        const Tip tip = splitTip(c.stored);
        EXPECT_EQ(tip.text, c.text) << c.stored;
        EXPECT_EQ(tip.title, c.title) << c.stored;
    }
}

TEST(TipStore, HeadingOfTheFirstTipIsCentred)
{
    // Ten pixels a character: "Hello" is 50 wide, a blank 10.
    const auto measureIn = [](int clientWidth) {
        TipMeasure m;
        m.clientWidth = clientWidth;
        // Width grows evenly with length, which makes the expected blanks plain arithmetic.
        m.textWidth = [](const std::string& text) { return 10 * static_cast<int>(text.size()); };
        return m;
    };
    const struct {
        int index;
        const char* stored;
        int clientWidth;
        // Half the free width divided by the width of a blank, rounded down: at 70 it is (70 - 50)
        // / 20 = 1, at 69 it is 19 / 20 = 0.
        size_t blanks;
    } cases[] = {
        {0, "Hello\r\nrest |T", 400, 17},   // (400 - 50) / 20
        {0, "Hello\r\nrest |T", 70, 1},   // exactly two blank widths free
        {0, "Hello\r\nrest |T", 69, 0},   // less than two
        {0, "Hello\r\nrest |T", 30, 0},   // wider than the box
        {0, "Hello, no line break |T", 400, 0}, {1, "Hello\r\nrest |T", 400, 0},   // only the first tip
    };
    for (const auto& c : cases) {
        FakeStrings fake;
        fake.strings[kFirstTipString + c.index] = c.stored;
        const TipMeasure measure = measureIn(c.clientWidth);
        const std::optional<Tip> tip = readTip(fake.source(), c.index, &measure);
        ASSERT_TRUE(tip);
        // The heading starts with a letter, so the position of the first non-blank is the number
        // of blanks put before it.
        EXPECT_EQ(tip->text.find_first_not_of(' '), c.blanks) << c.stored << " in " << c.clientWidth;
        EXPECT_EQ(tip->title, "T");
        // Reading it again centres it afresh: blanks never pile up.
        const std::optional<Tip> again = readTip(fake.source(), c.index, &measure);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->text.find_first_not_of(' '), c.blanks);
    }
    FakeStrings fake;
    fake.strings[kFirstTipString] = "Hello\r\nrest |T";
    const std::optional<Tip> unmeasured = readTip(fake.source(), 0, nullptr);   // nothing to measure with
    ASSERT_TRUE(unmeasured);
    EXPECT_EQ(unmeasured->text, "Hello\r\nrest");
    EXPECT_FALSE(readTip(fake.source(), 1, nullptr));
    // A negative index must be refused, not looked up as the id before the first tip.
    EXPECT_FALSE(readTip(fake.source(), -1, nullptr));
}

TEST(TipStore, TitleListResumesWhereAFailureStopped)
{
    FakeStrings fake;
    // Tip 2 is left out to make the first fill fail. Tips 1 and 3 look alike but differ: without a
    // bar the list shows "(no topic)", with a bar and nothing after it an empty title.
    fake.strings = {{kFirstTipString, "a |One"}, {kFirstTipString + 1, "no title"}, {kFirstTipString + 3, "d |"}};
    std::vector<std::string> titles;
    EXPECT_FALSE(fillTitleList(fake.source(), titles, 4));
    // The titles found before the failure stay in the list, and its length tells the next call
    // where to go on.
    EXPECT_EQ(titles, (std::vector<std::string>{"One", "(no topic)"}));

    fake.strings[kFirstTipString + 2] = "c | Three";
    EXPECT_TRUE(fillTitleList(fake.source(), titles, 4));
    EXPECT_EQ(titles, (std::vector<std::string>{"One", "(no topic)", "Three", ""}));
    // Still one read after two calls: the second began at tip 2.
    EXPECT_EQ(fake.reads[kFirstTipString], 1);
    EXPECT_EQ(fake.reads[kFirstTipString + 2], 2);   // failed once, then read

    // A complete list is not read again.
    EXPECT_TRUE(fillTitleList(fake.source(), titles, 4));
    EXPECT_EQ(fake.reads[kFirstTipString + 3], 1);
}

}   // namespace
