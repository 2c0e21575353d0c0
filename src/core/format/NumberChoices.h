// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Number Options and Size Definition dialogs show and give back,
// apart from any window: the dialogs only move these values in and out of
// their controls.

#include <string>

enum class SeparatorChoice { Comma, Space, Dot, Other };

struct NumberOptionsView {
    int listIndex = 2;   // the decimal places item to select
    SeparatorChoice choice = SeparatorChoice::Comma;
    std::string otherText;   // the Other box's one character, UTF-8
};

// Out-of-range decimal places select "2"; a separator other than comma, dot
// or blank chooses Other and shows that character.
NumberOptionsView openNumberOptions(int decimalPlaces, char32_t thousandsSeparator);

struct NumberOptionsEnabling {
    bool optionButtons = false;
    bool otherText = false;
};
NumberOptionsEnabling numberOptionsEnabled(bool separatorsOn, SeparatorChoice choice);

// The separator that OK yields, whether or not the option buttons are
// enabled: Other gives its one character, or ',' when it holds none.
char32_t separatorFromChoice(SeparatorChoice choice, const std::string& otherText);
