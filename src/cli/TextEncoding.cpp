// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"
#include "cli/Json.h"

#include "core/format/Utf8.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace {
std::string hexByte(unsigned char c)
{
    // The unsigned parameter keeps both indexes within 0 to 15; 0xff gives "\xff".
    const char* digits = "0123456789abcdef";
    return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

}   // namespace

// The text under `key` is well-formed UTF-8, with one U+FFFD for each byte that could not be read.
// As that loses the bytes, a second entry then lists them all: 61 ff 62 under `name` also gives
// `name_bytes` [97, 255, 98].
void putName(Json& object, const std::string& key, const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    bool whole = true;
    for (size_t i = 0; i < bytes.size();) {
        const std::optional<char32_t> c = firstCodePoint(std::string_view(bytes).substr(i));
        if (!c) {
            text += "\xef\xbf\xbd";   // U+FFFD
            whole = false;
            ++i;
            continue;
        }
        const std::string character = encodeUtf8(*c);
        text += character;
        i += character.size();
    }
    object[key] = std::move(text);
    if (!whole) {
        Json numbers = Json::array();
        // Where char is signed, 0xff would come out as -1 without the cast.
        for (const char b : bytes)
            numbers.push_back(static_cast<unsigned char>(b));
        object[key + "_bytes"] = std::move(numbers);
    }
}

std::string utf8Text(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const std::optional<char32_t> c = firstCodePoint(std::string_view(bytes).substr(i));
        if (!c) {
            text += hexByte(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (*c == U'\\') {
            text += "\\\\";   // so that a name's own "\xff" stays apart from the byte
            ++i;
            continue;
        }
        const std::string character = encodeUtf8(*c);   // the same bytes: only well-formed ones are read
        text += character;
        i += character.size();
    }
    return text;
}

std::string printable(const std::string& bytes)
{
    // A name with an escape sequence must not recolour or move the terminal:
    // C0 controls, DEL and the C1 controls (U+0080 to U+009F, two bytes in
    // UTF-8 that some terminals obey) go as their bytes.
    const std::string text = utf8Text(bytes);
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // After utf8Text, 0xC2 can only lead a two-byte character, U+0080 to U+00BF. U+009B (c2
        // 9b) becomes "\xc2\x9b", while U+00A9 (c2 a9) passes as it is.
        if (u == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            shown += hexByte(u) + hexByte(static_cast<unsigned char>(text[++i]));
            continue;
        }
        if (u < 0x20 || u == 0x7F)
            shown += hexByte(u);
        else
            shown += text[i];
    }
    return shown;
}

// Gives 0 for whatever is not a valid size, so callers must test for it.
uint32_t parseClusterSize(const std::string& text)
{
    if (text.empty())
        return 0;
    uint64_t unit = 1;
    std::string digits = text;
    const char last = digits.back();
    if (last == 'K' || last == 'k')
        unit = 1024;
    else if (last == 'M' || last == 'm')
        unit = 1024 * 1024;
    if (unit != 1)
        digits.pop_back();
    // A lone "K" leaves no digits. Nine digits at most keep stoull from throwing and the product,
    // below 2^50 even with M, within 64 bits.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return 0;
    const uint64_t size = std::stoull(digits) * unit;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, 3000 & 2999 is not.
    // The upper bound, 64M, also makes the cast to 32 bits lossless.
    if (size < 512 || size > (64u << 20) || (size & (size - 1)) != 0)
        return 0;
    return static_cast<uint32_t>(size);
}
