// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/IniProfile.h"

#include "core/format/Utf8.h"
#include "platform/FileAccess.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {
// A settings file this program wrote is a few hundred bytes; one over this
// is something else (the window moves it aside), and is not read.
constexpr uint64_t kSettingsFileLimit = 1024 * 1024;

// Gives 0 to 15 for a hex digit of either case and -1 for anything else; the callers use the sign
// as their test for a digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A section or key name as Qt writes it: "%20" for a blank, "%U1234" for a
// character beyond Latin-1, "\\" for '/' in a key.
std::string decodeName(std::string_view text)
{
    // Needs exactly `count` hex digits at `from`. It reports failure when the text ends too early,
    // so callers need no bounds check of their own. A failed call may leave a partial number in
    // `code`, which they then ignore.
    const auto hexDigits = [&text](size_t from, size_t count, char32_t& code) {
        code = 0;
        if (from + count > text.size())
            return false;
        for (size_t k = from; k < from + count; ++k) {
            if (hexValue(text[k]) < 0)
                return false;
            code = code * 16 + static_cast<char32_t>(hexValue(text[k]));
        }
        return true;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = 0;
        // The long form is tried before the short one. When its four digits are not all there, the
        // '%' falls through to the last branch and stays as written, and so does a '%' without two
        // digits after it.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
            hexDigits(i + 2, 4, code)) {
            appendUtf8(out, code);
            // Skips the 'U' and four digits; the loop's own step passes the '%'.
            i += 5;
        } else if (text[i] == '%' && hexDigits(i + 1, 2, code)) {
            appendUtf8(out, code);
            i += 2;
        } else {
            out += text[i] == '\\' ? '/' : text[i];
        }
    }
    return out;
}

// Strips '\r' too, so that lines ending in "\r\n" read the same as those ending in '\n'. The
// result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A value as Qt's INI reader gives it: double quotes keep blanks, commas and
// semicolons; an unquoted ';' begins a comment; backslash escapes (\n, \t,
// \", \\, \xHH, \0oo) stand for their characters; an unquoted comma splits
// it into a list, which the window's store joins again with ','; "@@" is a
// literal '@'.
std::string decodeValue(std::string_view text)
{
    text = trimmed(text);
    std::vector<std::string> items(1);
    bool quoted = false;
    std::string blanks;   // outside quotes; they count only between words
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Fetched anew for each character, because emplace_back below may move the items and would
        // leave an older reference dangling.
        std::string& item = items.back();
        if (!quoted && (c == ' ' || c == '\t')) {
            blanks += c;
            continue;
        }
        if (!blanks.empty()) {
            // Held-back blanks return only inside an item: "a b" keeps its blank, while "a , b"
            // becomes "a,b", since the first blank stands before a comma and the second before an
            // item still empty.
            if (!item.empty() && c != ',')
                item += blanks;
            blanks.clear();
        }
        if (c == ';' && !quoted)
            break;   // the rest of the line is a comment
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // A bare "," gives two empty items, which the join below turns back into ",", so a
            // separator stored without quotes still survives.
            items.emplace_back();
        } else if (c == '\\' && i + 1 < text.size()) {
            const char e = text[++i];
            switch (e) {
            case 'a':
                item += '\a';
                break;
            case 'b':
                item += '\b';
                break;
            case 'f':
                item += '\f';
                break;
            case 'n':
                item += '\n';
                break;
            case 'r':
                item += '\r';
                break;
            case 't':
                item += '\t';
                break;
            case 'v':
                item += '\v';
                break;
            case 'x': {
                char32_t code = 0;
                // Takes hex digits for as long as they follow, not just two: "\x41" gives 'A', but
                // "\x41b" is the single code 0x41B.
                while (i + 1 < text.size() && hexValue(text[i + 1]) >= 0)
                    code = code * 16 + static_cast<char32_t>(hexValue(text[++i]));
                appendUtf8(item, code);
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7': {
                // The digit after the backslash already counts, so "\101" runs 1, 8, 65 and gives
                // 'A'.
                char32_t code = static_cast<char32_t>(e - '0');
                while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7')
                    code = code * 8 + static_cast<char32_t>(text[++i] - '0');
                appendUtf8(item, code);
                break;
            }
            default:
                item += e;
                break;   // \" \' \\ \? and anything else: the character itself
            }
        } else {
            // Also reached by a backslash that ends the text, which is kept as itself.
            item += c;
        }
    }
    std::string value;
    for (size_t i = 0; i < items.size(); ++i)
        value += (i > 0 ? "," : "") + items[i];
    // Looked at after the join, so just the start of the whole value is affected: "@@home" becomes
    // "@home".
    if (value.starts_with("@@"))
        value.erase(0, 1);
    return value;
}
}   // namespace

std::string usersProfilePath(const char* xdgConfigHome, const char* home)
{
    std::string folder;
    // A relative $XDG_CONFIG_HOME is treated as unset, as the XDG base directory rules ask, and
    // $HOME decides instead.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        folder = xdgConfigHome;
    else if (home != nullptr && home[0] != '\0')
        folder = std::string(home) + "/.config";
    else
        return {};
    return folder + "/Tarnwick Software/Brimvale.conf";
}

// Goes line by line, carrying the current section along. Lines without '=' are dropped, and a key
// that occurs twice keeps its last value.
std::map<std::string, std::string> IniProfile::parse(const std::string& text)
{
    std::map<std::string, std::string> found;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // Without a closing ']' the rest of the line is the name. Decoding comes after the
            // cut, so an encoded bracket cannot end the header early.
            section = decodeName(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // The split is at the first '=', so a value may hold more of them. Since '\\' decodes to
        // '/', a top-level key such as "Numbers\Decimal%20Places" lands where the same key inside
        // [Numbers] would.
        const std::string name = decodeName(trimmed(line.substr(0, equals)));
        // Qt keeps keys outside any section (and in [General]) at the top.
        std::string key = section.empty() || section == "General" ? std::string() : section + "/";
        key += name;
        found[key] = decodeValue(line.substr(equals + 1));
    }
    return found;
}

// Every early return leaves `values` empty, so a file that is missing, unreadable or too large
// simply makes each read give its default.
IniProfile::IniProfile(const std::string& path)
{
    if (path.empty())
        return;
    const FileAccess access = inspectFile(path);
    if (!access.exists || !access.readable || access.size > kSettingsFileLimit)
        return;
    std::ifstream in(access.target, std::ios::binary);
    // If the open fails, the iterators meet the end at once and the text is empty, which parses to
    // no values.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    values = parse(text);
}

// Names must match exactly, case included. Text that is not a whole 32-bit number counts as
// missing and gives the default.
int32_t IniProfile::readInt(const std::string& section, const std::string& name, int32_t defaultValue)
{
    const auto found = values.find(section + "/" + name);
    if (found == values.end())
        return defaultValue;
    return parseProfileInt(found->second).value_or(defaultValue);
}

std::string IniProfile::readString(const std::string& section, const std::string& name, const std::string& defaultValue)
{
    const auto found = values.find(section + "/" + name);
    return found == values.end() ? defaultValue : found->second;
}

void IniProfile::writeInt(const std::string& section, const std::string& name, int32_t value)
{
    // Kept as text like the parsed values, so a later readInt takes the same path for both.
    values[section + "/" + name] = std::to_string(value);
}

void IniProfile::writeString(const std::string& section, const std::string& name, const std::string& value)
{
    values[section + "/" + name] = value;
}
