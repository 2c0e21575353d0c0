// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-character separator travels as a code point and is stored and shown
// as UTF-8.

#include <optional>
#include <string>
#include <string_view>

// Appends the UTF-8 text of one code point; a value that is no code point
// (a surrogate, or above U+10FFFF) appends U+FFFD, the replacement character.
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 text of one code point; a value that is no code point gives ","
// (the separator's default).
std::string encodeUtf8(char32_t c);

// The first code point of a UTF-8 text; none when the text is empty or does
// not start with a well-formed sequence.
std::optional<char32_t> firstCodePoint(std::string_view text);

// The columns a UTF-8 text takes in a terminal: two for East Asian wide and
// full-width characters, none for combining marks and zero-width ones, one
// for the rest (a byte that is no UTF-8 counts as one).
size_t displayWidth(std::string_view text);
