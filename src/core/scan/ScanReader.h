// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON of a scan in the ncdu export format, read a value at a time from
// a source of bytes, with the line and column of whatever is wrong, and the
// limits that keep a hostile scan from taking all memory: what the scan
// reader (ScanFile.cpp) builds a tree from. Its hot parts are inline.

#include "core/format/Utf8.h"
#include "core/scan/ScanFile.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr size_t kMostNameBytes = UINT16_MAX;   // FileNode::nameLength
constexpr size_t kMostStringBytes = size_t{1} << 20;   // metadata and unknown keys

class ScanReader {
public:
    ScanReader(const ScanSource& in, const ScanLimits& scanLimits) : source(in), limits(scanLimits) { }

    std::string error;

    bool fail(const std::string& what) { return failAt(here(), what); }
    // Where the reading is: what an error about a whole entry names.
    struct Place {
        uint64_t line, column;
    };
    Place place()
    {
        skipSpace();
        return here();
    }
    bool failAt(Place where, const std::string& what)
    {
        if (error.empty())
            error = "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) + ": " + what;
        return false;
    }
    int peek()
    {
        if (at == filled && !refill())
            return -1;
        return static_cast<unsigned char>(buffer[at]);
    }
    int get()
    {
        const int c = peek();
        if (c < 0)
            return c;
        ++at;
        if (c == '\n')
            newLine();
        return c;
    }
    void skipSpace()
    {
        for (;;) {
            while (at < filled) {
                const char c = buffer[at];
                if (c == '\n') {
                    ++at;
                    newLine();
                } else if (c == ' ' || c == '\r' || c == '\t') {
                    ++at;
                } else {
                    return;
                }
            }
            if (!refill())
                return;
        }
    }
    bool expect(char wanted, const char* what)
    {
        skipSpace();
        const int c = peek();
        if (c != static_cast<unsigned char>(wanted))
            return fail(c < 0 ? std::string("the scan ends where ") + what + " was expected"
                              : std::string("expected ") + what);
        get();
        return true;
    }
    bool atEnd()
    {
        skipSpace();
        return peek() < 0;
    }
    bool inputFailed() const { return broken; }

    // A string's bytes, escapes decoded (\u as UTF-8, a surrogate pair as
    // one character), raw bytes kept as they are.
    bool string(std::string& out, size_t most)
    {
        out.clear();
        if (!expect('"', "a string"))
            return false;
        for (;;) {
            // The ordinary bytes up to the next quote, backslash or control
            // character, at once: most of a scan is names.
            if (at < filled) {
                const size_t start = at;
                while (at < filled) {
                    const auto u = static_cast<unsigned char>(buffer[at]);
                    if (u == '"' || u == '\\' || u < 0x20)
                        break;
                    ++at;
                }
                out.append(buffer.data() + start, at - start);
                if (out.size() > most)
                    return fail("a string longer than " + std::to_string(most) + " bytes");
            }
            const Place where = here();
            const int c = get();
            if (c < 0)
                return fail("the scan ends inside a string");
            if (c == '"')
                return true;
            if (c < 0x20)
                return failAt(where, "a control character inside a string");
            if (c == '\\') {
                const int e = get();
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += static_cast<char>(e);
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!hex4(code))
                        return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        uint32_t low = 0;
                        if (get() != '\\' || get() != 'u' || !hex4(low) || low < 0xDC00 || low >= 0xE000)
                            return failAt(where, "a \\u escape of half a character");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        return failAt(where, "a \\u escape of half a character");
                    }
                    appendUtf8(out, static_cast<char32_t>(code));
                    break;
                }
                default:
                    return fail("an unknown escape in a string");
                }
            } else {
                out += static_cast<char>(c);
            }
            if (out.size() > most)
                return fail("a string longer than " + std::to_string(most) + " bytes");
        }
    }
    // A whole number of up to 64 bits; `negative` for one with a minus.
    bool number(uint64_t& out, bool& negative)
    {
        skipSpace();
        const Place start = here();
        out = 0;
        negative = false;
        if (peek() == '-') {
            negative = true;
            get();
        }
        int c = peek();
        if (c < '0' || c > '9')
            return fail("expected a number");
        bool any = false;
        while (c >= '0' && c <= '9') {
            // The digits in the buffer at once, then the next piece's.
            while (at < filled && buffer[at] >= '0' && buffer[at] <= '9') {
                const auto digit = static_cast<uint64_t>(buffer[at] - '0');
                if (out > (UINT64_MAX - digit) / 10)
                    return failAt(start, "a number past 64 bits");
                out = out * 10 + digit;
                any = true;
                ++at;
            }
            c = peek();
        }
        // A fraction or an exponent: a number all the same, not a whole one.
        if (c == '.' || c == 'e' || c == 'E')
            return failAt(start, "expected a whole number");
        return any;
    }
    bool size(uint64_t& out)
    {
        bool negative = false;
        const Place start = place();
        if (!number(out, negative))
            return false;
        return !negative || failAt(start, "a negative size");
    }
    bool boolean(bool& out)
    {
        skipSpace();
        const int c = peek();
        if (c == 't')
            return word("true") && (out = true, true);
        if (c == 'f')
            return word("false") && (out = false, true);
        return fail("expected true or false");
    }
    // The members of an object whose '{' was read, to its '}': each key
    // handed to `member`, which reads its value; false, with the error,
    // when it is not an object (`endsInside`: what an early end says).
    template <class Member>
    bool members(Member member, const char* endsInside)
    {
        std::string key;
        for (;;) {
            if (!string(key, kMostStringBytes) || !expect(':', "':'") || !member(key))
                return false;
            skipSpace();
            const int c = get();
            if (c == '}')
                return true;
            if (c != ',')
                return fail(c < 0 ? endsInside : "expected ',' or '}'");
        }
    }
    // Any JSON value, passed over (keys this program does not read).
    bool skipValue()
    {
        std::vector<char> containers;   // '{' or '[', innermost last
        std::string ignored;
        for (;;) {
            skipSpace();
            const int c = peek();
            bool complete = true;   // a whole value read: what follows it next
            if (c == '{' || c == '[') {
                if (containers.size() >= limits.mostDepth)
                    return fail("nested deeper than " + std::to_string(limits.mostDepth));
                get();
                containers.push_back(static_cast<char>(c));
                skipSpace();
                if (peek() == (c == '{' ? '}' : ']')) {
                    get();
                    containers.pop_back();
                } else {
                    if (c == '{' && !(string(ignored, kMostStringBytes) && expect(':', "':'")))
                        return false;
                    complete = false;
                }
            } else if (c == '"') {
                if (!string(ignored, kMostStringBytes))
                    return false;
            } else if (c == 't' || c == 'f') {
                bool b = false;
                if (!boolean(b))
                    return false;
            } else if (c == 'n') {
                if (!word("null"))
                    return false;
            } else {
                if (c == '-')
                    get();
                if (peek() < '0' || peek() > '9')
                    return fail(c < 0 ? "the scan ends where a value was expected" : "expected a value");
                while ((peek() >= '0' && peek() <= '9') || peek() == '.' || peek() == 'e' || peek() == 'E' ||
                       peek() == '+' || peek() == '-')
                    get();
            }
            while (complete) {
                if (containers.empty())
                    return true;
                skipSpace();
                const int next = get();
                if (next == ',') {
                    if (containers.back() == '{' && !(string(ignored, kMostStringBytes) && expect(':', "':'")))
                        return false;
                    complete = false;
                } else if (next == (containers.back() == '{' ? '}' : ']')) {
                    containers.pop_back();
                } else {
                    return fail(next < 0 ? "the scan ends inside a value" : "expected ',' or the end of a value");
                }
            }
        }
    }

private:
    bool word(const char* text)
    {
        for (const char* p = text; *p != 0; ++p)
            if (get() != static_cast<unsigned char>(*p))
                return fail(std::string("expected ") + text);
        return true;
    }
    bool hex4(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = get();
            const int v = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'         ? c - 'a' + 10
                : c >= 'A' && c <= 'F'         ? c - 'A' + 10
                                               : -1;
            if (v < 0)
                return fail("a \\u escape without four hex digits");
            out = out << 4 | static_cast<uint32_t>(v);
        }
        return true;
    }
    bool refill()
    {
        if (ended)
            return false;
        const long n = source(buffer.data(), buffer.size());
        if (n <= 0) {
            ended = true;
            broken = n < 0;
            if (broken)
                fail("the scan could not be read further");
            return false;
        }
        consumed += filled;
        at = 0;
        filled = static_cast<size_t>(n);
        return true;
    }

    const ScanSource& source;
    const ScanLimits& limits;
    std::array<char, 1 << 16> buffer{};
    size_t at = 0, filled = 0;
    bool ended = false, broken = false;
    // Where the reading is, for errors: lines counted as they pass, the
    // column from where the line began (offsets into the whole input).
    uint64_t line = 1;
    uint64_t consumed = 0;   // bytes of the input before buffer[0]
    uint64_t lineStart = 0;
    Place here() const { return {line, consumed + at - lineStart + 1}; }
    void newLine()
    {
        ++line;
        lineStart = consumed + at;
    }
};

// One info object, as far as this program reads it.
struct EntryInfo {
    std::string name;
    bool named = false;
    uint64_t asize = 0, dsize = 0, dev = 0, ino = 0, nlink = 0, mode = 0, uid = 0, gid = 0, mtime = 0;
    bool hasDev = false, hlnkc = false, readError = false, notreg = false;
    std::string excluded;
    ScanReader::Place at{1, 1};   // where its object begins
};

// Reads one info object ({"name":...}) into `info`; false, with the
// reader's error, when it is not one.
bool readInfo(ScanReader& in, EntryInfo& info);
