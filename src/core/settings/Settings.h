// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two settings records and their load/save over a profile store. The main
// dialog owns one of each for the whole run; everyone else gets copies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How numbers are shown. Values are kept exactly as read: out-of-range ones
// are brought into range where they are used, never here.
// The flags keep the numbers the profile holds, so that a hand-edited value
// (5, -1) goes back as it was read; the program reads them as the bools below.
struct NumberOptions {
    int32_t decimalPlaces = 2;
    int32_t sizeDefinition = 1;   // 0: KB = 1000 bytes; otherwise 1024
    int32_t useThousandsSep = 1;
    char32_t thousandsSeparator = U',';

    bool kilo1024() const { return sizeDefinition != 0; }
    bool groupsThousands() const { return useThousandsSep != 0; }
};

struct StartupOptions {
    int32_t recallColumnWidths = 1;
    int32_t recallWindowPosition = 1;
    int32_t showDayTip = 1;
    int32_t dayTipIndex = 0;

    bool recallsColumnWidths() const { return recallColumnWidths != 0; }
    bool recallsWindowPosition() const { return recallWindowPosition != 0; }
    bool showsDayTip() const { return showDayTip != 0; }
};

struct Settings {
    StartupOptions startup;
    NumberOptions numbers;
};

// The per-user profile: integers and strings by section and value name. A
// missing or unreadable value reads as the default; a failed write is lost
// silently.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    virtual int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) = 0;
    virtual void writeInt(const std::string& section, const std::string& name, int32_t value) = 0;
    virtual std::string readString(const std::string& section, const std::string& name,
                                   const std::string& defaultValue) = 0;
    virtual void writeString(const std::string& section, const std::string& name, const std::string& value) = 0;
    // Puts what was written where it survives the program ending.
    virtual void flush() { }
};

// `localSeparator`: the thousands separator when none is stored (the
// window passes its locale's, so that a first start in German groups with
// '.' and writes decimals with ','); a stored one wins.
Settings loadSettings(ProfileStore& store, char32_t localSeparator = U',');
void saveSettings(ProfileStore& store, const StartupOptions& startup, const NumberOptions& numbers);

// The thousands separator from its stored text: its first character; ','
// when the text is empty, not UTF-8, or starts with a control character.
char32_t readSeparator(std::string_view stored);

// An integer that a text-based store keeps as text: the whole text must be a
// decimal number that fits in 32 bits (blanks around it allowed), else none.
std::optional<int32_t> parseProfileInt(std::string_view text);
