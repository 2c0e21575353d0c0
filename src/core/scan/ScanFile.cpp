// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanFile.h"

#include "core/format/Utf8.h"
#include "core/measure/Measurement.h"
#include "platform/ScanFiles.h"

#include "Version.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

namespace {
// ---- Writing ----

class Writer {
public:
    explicit Writer(const ScanSink& out) : sink(out) { buffer.reserve(kFlushAt + 4096); }
    void put(std::string_view text)
    {
        buffer.append(text);
        if (buffer.size() >= kFlushAt)
            flush();
    }
    void number(uint64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        buffer.append(digits, end);
    }
    // A JSON string of the name's own bytes: only what JSON cannot hold as
    // it is escaped, so a name that is not UTF-8 keeps its bytes.
    void string(std::string_view bytes)
    {
        static const char hex[] = "0123456789abcdef";
        buffer += '"';
        for (const char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                buffer += '\\';
                buffer += c;
            } else if (u < 0x20) {
                buffer += "\\u00";
                buffer += hex[u >> 4];
                buffer += hex[u & 15];
            } else {
                buffer += c;
            }
        }
        buffer += '"';
    }
    bool flush()
    {
        if (!failed && !buffer.empty() && !sink(buffer.data(), buffer.size()))
            failed = true;
        buffer.clear();
        return !failed;
    }

private:
    static constexpr size_t kFlushAt = size_t{1} << 16;
    const ScanSink& sink;
    std::string buffer;
    bool failed = false;
};

void writeFolderInfo(Writer& out, const FolderTree& tree, uint32_t index, uint64_t parentDevice)
{
    const FolderNode& node = tree.nodes[index];
    out.put("{\"name\":");
    out.string(node.name);
    if (node.identity.device != 0 && (index == 0 || node.identity.device != parentDevice)) {
        out.put(",\"dev\":");
        out.number(node.identity.device);
    }
    if (node.identity.inode != 0) {
        out.put(",\"ino\":");
        out.number(node.identity.inode);
    }
    if (node.flag == FolderFlag::ReadError)
        out.put(",\"read_error\":true");
    out.put("}");
}

void writeFile(Writer& out, const FolderTree& tree, const FileNode& file)
{
    out.put(",\n{\"name\":");
    out.string(tree.fileName(file));
    if (file.kind == FileKind::Unknown) {
        out.put(",\"read_error\":true}");
        return;
    }
    out.put(",\"asize\":");
    out.number(file.size);
    out.put(",\"dsize\":");
    out.number(file.allocated);
    // A link's mode says what it is, which notreg alone does not.
    if (file.kind == FileKind::Link)
        out.put(",\"notreg\":true,\"mode\":41471");
    else if (file.kind != FileKind::Regular)
        out.put(",\"notreg\":true");
    // Every file's inode, which ncdu writes for hard links only: opened on
    // the machine it was made on, a scan tells a file from another put in
    // its place since, before anything is done to it.
    if (file.inode != 0) {
        out.put(",\"ino\":");
        out.number(file.inode);
    }
    if (const uint32_t links = tree.linksOf(file); links > 1) {
        out.put(",\"hlnkc\":true,\"nlink\":");
        out.number(links);
    }
    out.put("}");
}
}   // namespace

bool writeScan(const FolderTree& tree, const ScanInfo& info, const ScanSink& sink)
{
    if (tree.nodes.empty())
        return false;
    Writer out(sink);
    out.put("[1,2,{\"progname\":");
    out.string(info.program);
    out.put(",\"progver\":");
    out.string(info.version);
    out.put(",\"timestamp\":");
    out.number(static_cast<uint64_t>(std::max<int64_t>(info.timestamp, 0)));
    out.put("},\n[");
    // Depth first without recursion: a chain of folders may be deeper than
    // a thread's stack would take.
    struct Open {
        uint32_t node;
        uint32_t next;   // its next child to write
    };
    std::vector<Open> open;
    auto leftOut = tree.leftOut.begin();
    const auto begin = [&](uint32_t index) {
        const FolderNode& node = tree.nodes[index];
        writeFolderInfo(out, tree, index, index == 0 ? 0 : tree.nodes[node.parent].identity.device);
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f)
            writeFile(out, tree, tree.files[f]);
        leftOut = std::lower_bound(tree.leftOut.begin(), tree.leftOut.end(), index,
                                   [](const LeftOutEntry& e, uint32_t n) { return e.parent < n; });
        for (; leftOut != tree.leftOut.end() && leftOut->parent == index; ++leftOut) {
            out.put(",\n{\"name\":");
            out.string(leftOut->name);
            out.put(leftOut->why == LeftOut::OtherFilesystem ? ",\"excluded\":\"otherfs\"}"
                                                             : ",\"excluded\":\"pattern\"}");
        }
        open.push_back({index, 0});
    };
    begin(0);
    while (!open.empty()) {
        Open& top = open.back();
        const FolderNode& node = tree.nodes[top.node];
        if (top.next == node.childCount) {
            out.put("]");
            open.pop_back();
            continue;
        }
        const uint32_t child = tree.childAt(node, top.next++);
        if (tree.nodes[child].flag == FolderFlag::KernelMount) {
            out.put(",\n{\"name\":");
            out.string(tree.nodes[child].name);
            out.put(",\"excluded\":\"kernfs\"}");
            continue;
        }
        out.put(",\n[");
        begin(child);
    }
    out.put("]\n");
    return out.flush();
}

namespace {
// ---- Reading ----

constexpr size_t kMostNameBytes = UINT16_MAX;   // FileNode::nameLength
constexpr size_t kMostStringBytes = size_t{1} << 20;   // metadata and unknown keys

class Reader {
public:
    Reader(const ScanSource& in, const ScanLimits& scanLimits) : source(in), limits(scanLimits) { }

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
struct Info {
    std::string name;
    bool named = false;
    uint64_t asize = 0, dsize = 0, dev = 0, ino = 0, nlink = 0, mode = 0;
    bool hasDev = false, hlnkc = false, readError = false, notreg = false;
    std::string excluded;
    Reader::Place at{1, 1};   // where its object begins
};

bool readInfo(Reader& in, Info& info)
{
    info = Info{};
    const Reader::Place start = in.place();
    if (!in.expect('{', "an info object ('{')"))
        return false;
    std::string key;
    in.skipSpace();
    if (in.peek() == '}') {
        in.get();
        return in.failAt(start, "an info object without a name");
    }
    for (;;) {
        if (!in.string(key, kMostStringBytes) || !in.expect(':', "':'"))
            return false;
        bool ok = true;
        if (key == "name") {
            ok = in.string(info.name, kMostNameBytes);
            info.named = true;
        } else if (key == "asize") {
            ok = in.size(info.asize);
        } else if (key == "dsize") {
            ok = in.size(info.dsize);
        } else if (key == "dev") {
            ok = in.size(info.dev);
            info.hasDev = true;
        } else if (key == "ino") {
            ok = in.size(info.ino);
        } else if (key == "nlink") {
            ok = in.size(info.nlink);
        } else if (key == "mode") {
            ok = in.size(info.mode);
        } else if (key == "hlnkc") {
            ok = in.boolean(info.hlnkc);
        } else if (key == "read_error") {
            ok = in.boolean(info.readError);
        } else if (key == "notreg") {
            ok = in.boolean(info.notreg);
        } else if (key == "excluded") {
            ok = in.string(info.excluded, kMostStringBytes);
        } else {
            ok = in.skipValue();
        }
        if (!ok)
            return false;
        in.skipSpace();
        const int c = in.get();
        if (c == '}')
            break;
        if (c != ',')
            return in.fail(c < 0 ? "the scan ends inside an info object" : "expected ',' or '}'");
    }
    info.at = start;
    return info.named || in.failAt(start, "an info object without a name");
}

// What is below the root may not climb out of it or name a path.
std::string badName(const std::string& name)
{
    if (name.empty())
        return "an empty name";
    if (name == "." || name == "..")
        return "the name \"" + name + "\"";
    if (name.find('/') != std::string::npos)
        return "a name holding '/'";
    if (name.find('\0') != std::string::npos)
        return "a name holding a NUL character";
    return {};
}

// The measured folder's path: absolute, and each part of it a name the
// system would take as it is (a NUL would end the path early, "." and ".."
// would lead elsewhere than it says).
std::string badRootName(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return "the measured folder is not named by an absolute path";
    if (path.find('\0') != std::string::npos)
        return "the measured folder's path holds a NUL character";
    for (size_t at = 1; at < path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part(path.data() + at, end - at);
        if (part == "." || part == "..")
            return "the measured folder's path holds \"" + std::string(part) + "\"";
        if (part.empty() && end != path.size())
            return "the measured folder's path holds an empty name";
        at = end + 1;
    }
    return {};
}

// A folder being read: its record, and its files until it ends (a
// folder's files must lie together, and a scan may list them around its
// subfolders).
struct OpenFolder {
    size_t record;
    uint64_t device;
    FolderFigures own;
    std::vector<FileNode> files;
    std::string names;
};
// The first folder of `tree` that holds a name twice (among its files and
// subfolders, each in name order), as an error; empty when there is none.
std::string nameTwice(const FolderTree& tree)
{
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        const FolderNode& node = tree.nodes[i];
        const auto twice = [&](std::string_view name) {
            return "in " + tree.pathOf(i) + ": two entries named \"" + std::string(name) + "\"";
        };
        uint32_t k = 0;
        for (uint32_t f = 0; f < node.fileCount; ++f) {
            const std::string_view name = tree.fileName(tree.files[node.firstFile + f]);
            if (f > 0 && name == tree.fileName(tree.files[node.firstFile + f - 1]))
                return twice(name);
            for (; k < node.childCount && tree.nodes[tree.childAt(node, k)].name < name; ++k) { }
            if (k < node.childCount && tree.nodes[tree.childAt(node, k)].name == name)
                return twice(name);
        }
        for (k = 1; k < node.childCount; ++k)
            if (tree.nodes[tree.childAt(node, k)].name == tree.nodes[tree.childAt(node, k - 1)].name)
                return twice(tree.nodes[tree.childAt(node, k)].name);
    }
    return {};
}
}   // namespace

ScanRead readScan(const ScanSource& source, const std::vector<uint32_t>& clusterSizes, FolderTree& tree,
                  const ScanLimits& limits)
{
    ScanRead result;
    // Which largest files to choose is the caller's, as for a walk.
    const size_t largestWanted = tree.largestFilesWanted;
    const Rank rank = tree.fileRank;
    const Figure figure = tree.fileFigure;
    tree = FolderTree{};
    tree.clusterSizes = clusterSizes;
    tree.keepsFiles = true;
    tree.largestFilesWanted = largestWanted;
    tree.fileRank = rank;
    tree.fileFigure = figure;
    if (clusterSizes.empty() || clusterSizes.size() > 6) {
        result.error = "no cluster size to read the scan at";
        return result;
    }
    Reader in(source, limits);
    const auto failed = [&] {
        result.error = in.error.empty() ? "the scan could not be read" : in.error;
        tree = FolderTree{};
        tree.clusterSizes = clusterSizes;
        return result;
    };
    uint64_t major = 0, minor = 0;
    bool negative = false;
    if (!in.expect('[', "'[' (a scan in the ncdu export format)"))
        return failed();
    if (!in.number(major, negative))
        return failed();
    if (major != 1 || negative) {
        in.fail("a scan of format version " + std::string(negative ? "-" : "") + std::to_string(major) +
                ", not 1 (the ncdu export format)");
        return failed();
    }
    if (!in.expect(',', "','") || !in.number(minor, negative))
        return failed();
    if (!in.expect(',', "','") || !in.expect('{', "the metadata ('{')"))
        return failed();
    // The metadata: what made the scan, and when.
    in.skipSpace();
    if (in.peek() == '}') {
        in.get();
    } else {
        std::string key;
        for (;;) {
            if (!in.string(key, kMostStringBytes) || !in.expect(':', "':'"))
                return failed();
            bool ok = true;
            in.skipSpace();
            if ((key == "progname" || key == "progver") && in.peek() == '"') {
                ok = in.string(key == "progname" ? result.info.program : result.info.version, kMostStringBytes);
            } else if (key == "timestamp" && in.peek() >= '0' && in.peek() <= '9') {
                uint64_t when = 0;
                ok = in.number(when, negative);
                result.info.timestamp = static_cast<int64_t>(std::min<uint64_t>(when, INT64_MAX));
            } else {
                ok = in.skipValue();
            }
            if (!ok)
                return failed();
            in.skipSpace();
            const int c = in.get();
            if (c == '}')
                break;
            if (c != ',') {
                in.fail("expected ',' or '}'");
                return failed();
            }
        }
    }
    if (!in.expect(',', "','"))
        return failed();

    RecordLot records;
    FileLot files;
    std::vector<LinkCount> links;
    std::vector<OpenFolder> open;
    std::string rootName;
    uint64_t entries = 0;
    Info info;
    const auto roundings = [&](FolderFigures& figures, uint64_t bytes) {
        for (size_t i = 0; i < clusterSizes.size(); ++i)
            addBytes(figures.diskUse[i], roundToClusters(bytes, clusterSizes[i]));
    };
    // A folder's info has been read: its record is made now, so that what
    // lies inside can name it, and filled when it ends.
    const auto beginFolder = [&](FolderFlag flag) {
        FolderRecord record;
        record.parent = open.empty() ? kNoParent : recordId(0, open.back().record);
        record.name = open.empty() ? std::string() : info.name;
        const uint64_t device = info.hasDev || open.empty() ? info.dev : open.back().device;
        record.identity = {device, info.ino};
        record.flag = flag;
        if (!open.empty())
            ++open.back().own.folders;
        records.push_back(std::move(record));
        return OpenFolder{records.size() - 1, device, {}, {}, {}};
    };
    const auto endFolder = [&] {
        OpenFolder& folder = open.back();
        FolderRecord& record = records[folder.record];
        record.own = folder.own;
        record.firstFile = files.files.size();
        record.fileCount = static_cast<uint32_t>(folder.files.size());
        const uint64_t base = files.names.size();
        for (FileNode file : folder.files) {
            file.nameAt += base;
            files.files.push_back(file);
        }
        files.names.insert(files.names.end(), folder.names.begin(), folder.names.end());
        open.pop_back();
    };

    // The root folder's array, then every entry in it, depth first.
    if (!in.expect('[', "the measured folder ('[')") || !readInfo(in, info))
        return failed();
    if (const std::string why = badRootName(info.name); !why.empty()) {
        in.failAt(info.at, why);
        return failed();
    }
    rootName = info.name;
    open.push_back(beginFolder(info.readError ? FolderFlag::ReadError : FolderFlag::None));
    while (!open.empty()) {
        in.skipSpace();
        int c = in.get();
        if (c == ']') {
            endFolder();
            continue;
        }
        if (c != ',') {
            in.fail(c < 0 ? "the scan ends inside a folder" : "expected ',' or ']'");
            return failed();
        }
        if (++entries > limits.mostEntries) {
            in.failAt(in.place(), "more than " + std::to_string(limits.mostEntries) + " entries");
            return failed();
        }
        in.skipSpace();
        c = in.peek();
        if (c == '[') {
            const Reader::Place start = in.place();
            in.get();
            if (open.size() >= limits.mostDepth) {
                in.failAt(start, "folders nested deeper than " + std::to_string(limits.mostDepth));
                return failed();
            }
            if (!readInfo(in, info))
                return failed();
            if (const std::string why = badName(info.name); !why.empty()) {
                in.failAt(info.at, why);
                return failed();
            }
            open.push_back(beginFolder(info.readError ? FolderFlag::ReadError : FolderFlag::None));
            continue;
        }
        if (!readInfo(in, info))
            return failed();
        if (const std::string why = badName(info.name); !why.empty()) {
            in.failAt(info.at, why);
            return failed();
        }
        OpenFolder& folder = open.back();
        if (!info.excluded.empty()) {
            if (info.excluded == "kernfs") {
                // Counted, not gone into, as a walk meets a kernel filesystem.
                OpenFolder mount = beginFolder(FolderFlag::KernelMount);
                open.push_back(std::move(mount));
                endFolder();
            } else {
                tree.leftOut.push_back({recordId(0, folder.record), info.name,
                                        info.excluded == "otherfs" ? LeftOut::OtherFilesystem : LeftOut::Pattern});
            }
            continue;
        }
        FileNode file;
        // A file whose status could not be read counts 0 bytes, as a walk counts it.
        file.size = info.readError ? 0 : info.asize;
        file.allocated = info.readError ? 0 : info.dsize;
        file.nameAt = folder.names.size();
        file.nameLength = static_cast<uint16_t>(info.name.size());
        constexpr uint64_t kTypeBits = 0170000, kLinkType = 0120000;
        file.kind = info.readError                 ? FileKind::Unknown
            : (info.mode & kTypeBits) == kLinkType ? FileKind::Link
            : info.notreg                          ? FileKind::Other
                                                   : FileKind::Regular;
        file.inode = info.ino;
        folder.names += info.name;
        folder.files.push_back(file);
        ++folder.own.files;
        addBytes(folder.own.totalBytes, file.size);
        addBytes(folder.own.allocatedBytes, file.allocated);
        roundings(folder.own, file.size);
        if ((info.hlnkc || info.nlink > 1) && info.ino != 0) {
            const uint64_t device = info.hasDev ? info.dev : folder.device;
            links.push_back({device, info.ino, static_cast<uint32_t>(std::clamp<uint64_t>(info.nlink, 2, UINT32_MAX))});
        }
    }
    if (!in.expect(']', "']' (the end of the scan)"))
        return failed();
    if (!in.atEnd()) {
        in.fail("more after the end of the scan");
        return failed();
    }
    if (in.inputFailed())
        return failed();

    // The left-out names name their folders by record; the tree wants them
    // by node, which buildFolderTree maps for the lot's own.
    std::vector<LeftOutEntry> leftOut = std::move(tree.leftOut);
    files.leftOut = std::move(leftOut);
    std::vector<RecordLot> lots;
    lots.push_back(std::move(records));
    std::vector<FileLot> fileLots;
    fileLots.push_back(std::move(files));
    tree.clusterSizes = clusterSizes;
    buildFolderTree(tree, std::move(lots), rootName, {}, std::move(fileLots), std::move(links));
    // A folder holds each name once: a scan that says otherwise is broken,
    // and its paths would not say which entry they mean.
    if (const std::string twice = nameTwice(tree); !twice.empty()) {
        result.error = twice;
        tree = FolderTree{};
        tree.clusterSizes = clusterSizes;
        return result;
    }
    tree.keepsFiles = true;
    tree.largestFiles = largestKeptFiles(tree);
    result.ok = true;
    return result;
}

ScanRead readScanFile(const std::string& path, const std::vector<uint32_t>& clusterSizes, FolderTree& tree)
{
    std::string why;
    const std::unique_ptr<ScanFileReader> file = openScanForReading(path, why);
    if (!file) {
        ScanRead result;
        result.error = why;
        return result;
    }
    ScanRead read = readScan([&file](char* into, size_t room) { return file->read(into, room); }, clusterSizes, tree);
    if (!read.ok && !file->error().empty())
        read.error = file->error() + " (" + read.error + ")";
    return read;
}

std::string saveScanFile(const FolderTree& tree, const std::string& path)
{
    std::string why;
    const std::unique_ptr<ScanFileWriter> file = openScanForWriting(path, why);
    if (!file)
        return why.empty() ? "cannot be opened" : why;
    const ScanInfo info{"brimvale", BRIMVALE_VERSION, static_cast<int64_t>(std::time(nullptr))};
    bool ok = writeScan(tree, info, [&file](const char* bytes, size_t size) { return file->write(bytes, size); });
    ok = file->finish() && ok;
    if (ok)
        return {};
    return file->error().empty() ? "write failed" : file->error();
}
