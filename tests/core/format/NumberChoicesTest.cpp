// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/NumberChoices.h"

#include <gtest/gtest.h>

namespace {

// Checks how number settings turn into the choices shown, and back. openNumberOptions maps decimal
// places to a list index and a separator to a choice with its text; separatorFromChoice goes the
// other way. The last check joins the two, feeding a typed separator into the next opening.
TEST(NumberChoices, Opening)
{
    // Places 0 to 3 are their own list index; 5 and -1 fall back to index 2. Just the Other rows
    // carry text.
    const struct {
        int decimalPlaces;
        char32_t separator;
        int listIndex;
        SeparatorChoice choice;
        std::string otherText;
    } cases[] = {
        {0, U',', 0, SeparatorChoice::Comma, ""},
        {3, U'.', 3, SeparatorChoice::Dot, ""},
        {5, U' ', 2, SeparatorChoice::Space, ""},
        {-1, U'\'', 2, SeparatorChoice::Other, "'"},
        {1, U'\u2019', 1, SeparatorChoice::Other, "\u2019"},
        {2, U'x', 2, SeparatorChoice::Other, "x"},
    };
    for (const auto& c : cases) {
        const NumberOptionsView view = openNumberOptions(c.decimalPlaces, c.separator);
        EXPECT_EQ(view.listIndex, c.listIndex);
        EXPECT_EQ(view.choice, c.choice);
        EXPECT_EQ(view.otherText, c.otherText);
    }
}

TEST(NumberChoices, SeparatorThatOkYields)
{
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Comma, "x"), U',');
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Dot, ""), U'.');
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Space, ""), U' ');
    // An empty text holds no separator, so the comma stands in.
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Other, ""), U',');
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Other, "'"), U'\'');
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Other, "\u2019"), U'\u2019');
    // Two characters are refused whole: the result is a comma, not the leading 'a'.
    EXPECT_EQ(separatorFromChoice(SeparatorChoice::Other, "ab"), U',');
    // Typing a dot into Other gives a dot, which the next opening shows as Dot.
    EXPECT_EQ(openNumberOptions(2, separatorFromChoice(SeparatorChoice::Other, ".")).choice, SeparatorChoice::Dot);
}

}   // namespace
