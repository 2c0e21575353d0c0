// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/IniProfile.h"

#include "core/format/Utf8.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {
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

// The escape after a backslash at `text[at]` (\n, \t, \xHH, \0oo, or the
// character itself) appended to `item`; gives the place of its last
// character.
size_t decodeEscape(std::string_view text, size_t at, std::string& item)
{
    static constexpr std::string_view kLetters = "abfnrtv", kControls = "\a\b\f\n\r\t\v";
    const char e = text[at];
    if (const size_t letter = kLetters.find(e); letter != std::string_view::npos) {
        item += kControls[letter];
    } else if (e == 'x') {
        char32_t code = 0;
        while (at + 1 < text.size() && hexValue(text[at + 1]) >= 0)
            code = code * 16 + static_cast<char32_t>(hexValue(text[++at]));
        appendUtf8(item, code);
    } else if (e >= '0' && e <= '7') {
        char32_t code = static_cast<char32_t>(e - '0');
        while (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '7')
            code = code * 8 + static_cast<char32_t>(text[++at] - '0');
        appendUtf8(item, code);
    } else {
        item += e;   // \" \' \\ \? and anything else: the character itself
    }
    return at;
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
        std::string& item = items.back();
        if (!quoted && (c == ' ' || c == '\t')) {
            blanks += c;
            continue;
        }
        if (!blanks.empty()) {
            if (!item.empty() && c != ',')
                item += blanks;
            blanks.clear();
        }
        if (c == ';' && !quoted)
            break;   // the rest of the line is a comment
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            items.emplace_back();
        } else if (c == '\\' && i + 1 < text.size()) {
            i = decodeEscape(text, i + 1, item);
        } else {
            item += c;
        }
    }
    std::string value;
    for (size_t i = 0; i < items.size(); ++i)
        value += (i > 0 ? "," : "") + items[i];
    if (value.starts_with("@@"))
        value.erase(0, 1);
    return value;
}

// A section or key name as Qt writes it: letters, digits, '_', '-' and '.'
// as they are, '/' as '\\', other characters as "%XX" up to U+00FF and
// "%UXXXX" beyond (each half of a pair beyond U+FFFF); a byte that is not
// UTF-8 as "%XX".
std::string encodeName(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    const auto percent = [&out](char32_t code) {
        if (code <= 0xFF) {
            out += '%';
            out += hex[code >> 4];
            out += hex[code & 15];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(code >> shift) & 15];
        }
    };
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.') {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '/') {
            out += '\\';
            ++i;
        } else if (const std::optional<char32_t> decoded = firstCodePoint(name.substr(i))) {
            const char32_t code = *decoded;
            if (code > 0xFFFF) {
                percent(0xD800 + ((code - 0x10000) >> 10));
                percent(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                percent(code);
            }
            i += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        } else {
            percent(c);
            ++i;
        }
    }
    return out;
}

// A value as Qt writes a text: '\\', '"' and control characters escaped
// (a hex digit after a "\x" escape escaped too, so that it is not read as
// part of it), the rest as its bytes; in double quotes when it holds ';',
// ',' or '=' or begins or ends with a blank; "@@" for a leading '@'.
std::string encodeValue(std::string_view value)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = value.starts_with('@') ? "@" : "";
    bool quotes = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    bool afterHex = false;
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        quotes = quotes || c == ';' || c == ',' || c == '=';
        const bool hexDigit = hexValue(c) >= 0;
        if (afterHex && hexDigit) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
            continue;
        }
        afterHex = false;
        switch (c) {
        case '\\':
        case '"':
            out += '\\';
            out += c;
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                if (u >= 0x10)
                    out += hex[u >> 4];
                out += hex[u & 15];
                afterHex = true;
            } else {
                out += c;
            }
        }
    }
    return quotes ? '"' + out + '"' : out;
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

namespace {
// Whether `line` ends in a backslash that escapes nothing: the line goes on.
bool continues(std::string_view line)
{
    size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}
}   // namespace

namespace {
// One line of an INI text as Qt reads it; a line not a section's or a
// comment goes on into the next lines while it ends in a backslash.
struct IniLine {
    size_t begin = 0, end = 0;   // its bytes in the text, the line endings included
    enum Kind { Other, Section, Key } kind = Other;
    std::string section;   // the section it lies in, decoded (a Section line's own)
    std::string name;   // a key's, decoded
    std::string value;   // a key's value text, its continuations joined
};

size_t byteOrderMark(const std::string& text)
{
    return std::string_view(text).starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

// Calls `each` with every line of `text` in order: the one reading of the
// file's lines, for parse() and update() alike.
template <typename Each>
void scanLines(const std::string& text, Each each)
{
    IniLine line;
    std::string joined;
    for (size_t start = byteOrderMark(text); start < text.size();) {
        line.begin = start;
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view content = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (!content.empty() && content[0] != '[' && content[0] != ';' && content[0] != '#') {
            joined.assign(content);
            while (continues(joined) && start < text.size()) {
                joined.pop_back();
                end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                const std::string_view more = std::string_view(text).substr(start, end - start);
                joined += more.ends_with('\r') ? more.substr(0, more.size() - 1) : more;
                start = end + 1;
            }
            content = joined;
        }
        line.end = std::min(start, text.size());
        line.kind = IniLine::Other;
        if (!content.empty() && content[0] == '[') {
            const size_t close = content.find(']');
            line.section =
                decodeName(content.substr(1, close == std::string_view::npos ? content.size() - 1 : close - 1));
            line.kind = IniLine::Section;
        } else if (const size_t equals = content.find('=');
                   !content.empty() && content[0] != ';' && content[0] != '#' && equals != std::string_view::npos) {
            line.name = decodeName(trimmed(content.substr(0, equals)));
            line.value.assign(content.substr(equals + 1));
            line.kind = IniLine::Key;
        }
        each(static_cast<const IniLine&>(line));
    }
}

// A key's name in the values: Qt keeps keys outside any section (and in
// [General]) at the top.
std::string keyOf(const std::string& section, const std::string& name)
{
    std::string key = section.empty() || section == "General" ? std::string() : section + "/";
    key += name;
    return key;
}
}   // namespace

std::map<std::string, std::string> IniProfile::parse(const std::string& text)
{
    std::map<std::string, std::string> found;
    scanLines(text, [&found](const IniLine& line) {
        if (line.kind == IniLine::Key)
            found[keyOf(line.section, line.name)] = decodeValue(line.value);
    });
    return found;
}

std::string IniProfile::format(const std::map<std::string, std::string>& values)
{
    // By section, [General] first, as Qt lays the file out.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    for (const auto& [key, value] : values) {
        const size_t slash = key.find('/');
        if (slash == std::string::npos)
            sections["General"].emplace_back(key, value);
        else
            sections[key.substr(0, slash)].emplace_back(key.substr(slash + 1), value);
    }
    std::string text;
    const auto write = [&text](const std::string& section, const auto& entries) {
        if (!text.empty())
            text += '\n';
        text += '[' + encodeName(section) + "]\n";
        for (const auto& [name, value] : entries)
            text += encodeName(name) + '=' + encodeValue(value) + '\n';
    };
    if (const auto general = sections.find("General"); general != sections.end())
        write(general->first, general->second);
    for (const auto& [section, entries] : sections)
        if (section != "General")
            write(section, entries);
    return text;
}

namespace {
// The values of `changes` that `text` (becoming `out`) did not hold, put
// into their section where it is (after its last line, `sectionEnds`), else
// in a new one at the end ([General] first, as Qt has it).
void addNewKeys(std::string& out, const std::map<std::string, std::string>& changes, const std::set<std::string>& done,
                const std::map<std::string, size_t>& sectionEnds)
{
    std::map<std::string, std::string> added;
    for (const auto& [key, value] : changes) {
        if (done.contains(key))
            continue;
        const size_t slash = key.find('/');
        const std::string into = slash == std::string::npos ? "General" : key.substr(0, slash);
        added[into] +=
            encodeName(slash == std::string::npos ? key : key.substr(slash + 1)) + '=' + encodeValue(value) + '\n';
    }
    std::vector<std::pair<size_t, std::string>> insertions;
    std::string appended;
    for (const auto& [into, lines] : added) {
        if (const auto at = sectionEnds.find(into); at != sectionEnds.end()) {
            insertions.emplace_back(at->second, lines);
        } else {
            std::string block = '[' + encodeName(into);
            block += "]\n";
            block += lines;
            if (into == "General") {
                if (!appended.empty())
                    block += '\n';
                appended.insert(0, block);
            } else {
                if (!appended.empty())
                    appended += '\n';
                appended += block;
            }
        }
    }
    // From the end, so that each place is still where it was found.
    std::sort(insertions.begin(), insertions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, lines] : insertions)
        out.insert(at, at > 0 && out[at - 1] != '\n' ? '\n' + lines : lines);
    if (!appended.empty()) {
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        if (!out.empty())
            out += '\n';
        out += appended;
    }
}
}   // namespace

std::string IniProfile::update(const std::string& text, const std::map<std::string, std::string>& changes)
{
    const auto sectionOf = [](const std::string& section) { return section.empty() ? "General" : section; };
    std::string out(text, 0, byteOrderMark(text));
    std::set<std::string> done;
    std::map<std::string, size_t> sectionEnds;   // where a key of the section goes: after its last line
    scanLines(text, [&](const IniLine& line) {
        const std::string_view raw = std::string_view(text).substr(line.begin, line.end - line.begin);
        const std::string key = line.kind == IniLine::Key ? keyOf(line.section, line.name) : std::string();
        if (const auto changed = changes.find(key); line.kind == IniLine::Key && changed != changes.end()) {
            out += encodeName(line.name) + '=' + encodeValue(changed->second) + (raw.ends_with("\r\n") ? "\r\n" : "\n");
            done.insert(key);
        } else {
            out += raw;
        }
        if (line.kind == IniLine::Key ||
            (line.kind == IniLine::Section && !sectionEnds.contains(sectionOf(line.section))))
            sectionEnds[sectionOf(line.section)] = out.size();
    });
    addNewKeys(out, changes, done, sectionEnds);
    return out;
}

IniProfile::IniProfile(const std::string& path)
{
    if (path.empty())
        return;
    const FileAccess access = inspectFile(path);
    if (!access.exists || !access.readable || access.size > kSettingsFileLimit)
        return;
    if (const std::optional<std::string> text = readProfileText(access.target))
        values = parse(*text);
}

std::optional<std::string> readProfileText(const std::string& target)
{
    std::ifstream in(target, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A piece at a time, up to one byte past the limit: a buffer of the
    // limit's size made up front would cost every start 256 page faults
    // for a settings file of a few hundred bytes.
    std::string text;
    char piece[16384];
    while (text.size() <= kSettingsFileLimit && in) {
        in.read(piece,
                static_cast<std::streamsize>(std::min<uint64_t>(sizeof piece, kSettingsFileLimit + 1 - text.size())));
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    return text;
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
