// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/NumberChoices.h"

#include "core/format/Utf8.h"

NumberOptionsView openNumberOptions(int decimalPlaces, char32_t thousandsSeparator)
{
    NumberOptionsView view;
    // The list index equals the number of places, 0 to 3; -1 or 4, for example, selects index 2.
    view.listIndex = decimalPlaces >= 0 && decimalPlaces <= 3 ? decimalPlaces : 2;
    switch (thousandsSeparator) {
    case U',':
        view.choice = SeparatorChoice::Comma;
        break;
    case U'.':
        view.choice = SeparatorChoice::Dot;
        break;
    case U' ':
        view.choice = SeparatorChoice::Space;
        break;
    default:
        view.choice = SeparatorChoice::Other;
        // Filled for Other alone; the three cases above leave it empty.
        view.otherText = encodeUtf8(thousandsSeparator);
        break;
    }
    return view;
}

NumberOptionsEnabling numberOptionsEnabled(bool separatorsOn, SeparatorChoice choice)
{
    return {separatorsOn, separatorsOn && choice == SeparatorChoice::Other};
}

char32_t separatorFromChoice(SeparatorChoice choice, const std::string& otherText)
{
    switch (choice) {
    case SeparatorChoice::Comma:
        return U',';
    case SeparatorChoice::Dot:
        return U'.';
    case SeparatorChoice::Space:
        return U' ';
    case SeparatorChoice::Other:
        break;
    }
    const std::optional<char32_t> first = firstCodePoint(otherText);
    // Accepts exactly one character by comparing its encoded length with the whole text: "ab" is 2
    // bytes against 1 for 'a', so it yields ',', while a lone two-byte character matches and is
    // returned.
    if (!first || encodeUtf8(*first).size() != otherText.size())
        return U',';
    return *first;
}
