// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanFile.h"
#include "core/scan/ScanReader.h"

#include "core/format/Translate.h"
#include "core/format/Utf8.h"
#include "core/measure/FolderSource.h"
#include "core/measure/Measurement.h"
#include "platform/ScanFiles.h"

#include "Version.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

namespace {
// ---- Writing ----

// A scan's text as it is made: appended to a piece of the whole.
class Text {
public:
    explicit Text(std::string& into) : buffer(into) { }
    void put(std::string_view text) { buffer.append(text); }
    // ,"key":value
    void field(std::string_view key, uint64_t value)
    {
        buffer += ",\"";
        buffer += key;
        buffer += "\":";
        number(value);
    }
    void number(uint64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        buffer.append(digits, end);
    }
    // A JSON string of the name's own bytes: only what JSON cannot hold as
    // it is escaped (and DEL, as ncdu writes it), so a name that is not
    // UTF-8 keeps its bytes.
    void string(std::string_view bytes)
    {
        static const char hex[] = "0123456789abcdef";
        buffer += '"';
        for (const char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                buffer += '\\';
                buffer += c;
            } else if (u < 0x20 || u == 0x7f) {   // ncdu refuses a raw DEL
                buffer += "\\u00";
                buffer += hex[u >> 4];
                buffer += hex[u & 15];
            } else {
                buffer += c;
            }
        }
        buffer += '"';
    }

private:
    std::string& buffer;
};

// An entry's size and allocated bytes, as ncdu writes them: a zero is left
// out (the reader's default).
void writeSizes(Text& out, uint64_t size, uint64_t allocated)
{
    if (size != 0)
        out.field("asize", size);
    if (allocated != 0)
        out.field("dsize", allocated);
}

// The extended fields, as ncdu -e writes them, when the walk read them.
void writeDetails(Text& out, const ItemDetails& details)
{
    if (details.mode == 0)
        return;
    out.field("uid", details.uid);
    out.field("gid", details.gid);
    out.field("mode", details.mode);
    out.field("mtime", static_cast<uint64_t>(std::max<int64_t>(details.mtime, 0)));
}

void writeFolderInfo(Text& out, const FolderTree& tree, uint32_t index)
{
    const FolderNode& node = tree.nodes[index];
    out.put("{\"name\":");
    out.string(node.name);
    // The folder's own size, as ncdu writes it and counts it in its totals.
    writeSizes(out, node.ownSize, node.ownAllocated);
    if (node.identity.device != 0 && (index == 0 || node.identity.device != tree.nodes[node.parent].identity.device))
        out.field("dev", node.identity.device);
    if (node.identity.inode != 0)
        out.field("ino", node.identity.inode);
    if (node.flag == FolderFlag::ReadError)
        out.put(",\"read_error\":true");
    writeDetails(out, node.details);
    out.put("}");
}

void writeFile(Text& out, const FolderTree& tree, const FileNode& file)
{
    out.put(",\n{\"name\":");
    out.string(tree.fileName(file));
    if (file.kind == FileKind::Unknown) {
        out.put(",\"read_error\":true}");
        return;
    }
    writeSizes(out, file.size, file.allocated);
    if (file.kind != FileKind::Regular)
        out.put(",\"notreg\":true");
    // A link's mode says what it is, which notreg alone does not: written
    // as a link's when the walk did not read the mode itself.
    if (file.kind == FileKind::Link && !file.hasDetails())
        out.put(",\"mode\":41471");
    // The inode of a file of several names only, as ncdu writes it: a file
    // of one name is known again by its size and time (removal checks both).
    if (const uint32_t links = tree.linksOf(file); links > 1) {
        if (file.inode != 0)
            out.field("ino", file.inode);
        out.put(",\"hlnkc\":true");
        out.field("nlink", links);
    }
    const Owner owner = tree.ownerOf(file);
    writeDetails(out, {file.mtime, owner.uid, owner.gid, static_cast<uint16_t>(file.mode)});
    out.put("}");
}

// How many levels below the measured folder each folder lies.
std::vector<uint32_t> depthsOf(const FolderTree& tree)
{
    // Depth first: a folder's parent comes before it.
    std::vector<uint32_t> depth(tree.nodes.size(), 0);
    for (size_t i = 1; i < tree.nodes.size(); ++i)
        depth[i] = depth[tree.nodes[i].parent] + 1;
    return depth;
}
}   // namespace

size_t depthOf(const FolderTree& tree)
{
    const std::vector<uint32_t> depth = depthsOf(tree);
    return depth.empty() ? 0 : *std::max_element(depth.begin(), depth.end());
}

namespace {
// The folders in the order a scan gives them (depth first, as the tree
// holds them), each written as its array's opening: its own entry, its
// files and what was left out in it, then the brackets that close every
// folder ending there. Another filesystem's kernel mount is written as a
// folder left out, and nothing below it. Each piece of the order is made
// apart from the others, so that pieces are made at once on every core
// while the ones before are written.
class ScanText {
public:
    explicit ScanText(const FolderTree& walked) : tree(walked), depth(depthsOf(walked)) { }
    size_t deepest() const { return depth.empty() ? 0 : *std::max_element(depth.begin(), depth.end()); }
    // The next folder written after `index`.
    uint32_t after(uint32_t index) const
    {
        return index != 0 && tree.nodes[index].flag == FolderFlag::KernelMount ? tree.subtreeEnd(index) : index + 1;
    }
    // The folders from `begin` up to `end`, each as above.
    void render(uint32_t begin, uint32_t end, std::string& into) const
    {
        Text out(into);
        for (uint32_t index = begin; index < end; index = after(index)) {
            const FolderNode& node = tree.nodes[index];
            if (index != 0)
                out.put(",\n[");
            if (index != 0 && node.flag == FolderFlag::KernelMount) {
                out.put("{\"name\":");
                out.string(node.name);
                out.put(",\"excluded\":\"kernfs\"}");
            } else {
                writeFolderInfo(out, tree, index);
                for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f)
                    writeFile(out, tree, tree.files[f]);
                // As ncdu writes them: another filesystem's mount point as
                // a folder holding nothing, a name a pattern left out as a
                // file.
                auto leftOut = std::lower_bound(tree.leftOut.begin(), tree.leftOut.end(), index,
                                                [](const LeftOutEntry& e, uint32_t n) { return e.parent < n; });
                for (; leftOut != tree.leftOut.end() && leftOut->parent == index; ++leftOut) {
                    const bool mount = leftOut->why == LeftOut::OtherFilesystem;
                    out.put(mount ? ",\n[{\"name\":" : ",\n{\"name\":");
                    out.string(leftOut->name);
                    out.put(mount ? ",\"excluded\":\"othfs\"}]" : ",\"excluded\":\"pattern\"}");
                }
            }
            const uint32_t next = after(index);
            const uint32_t below = next < tree.nodes.size() ? depth[next] : 0;
            into.append(depth[index] + 1 - below, ']');
        }
    }
    // The order cut into pieces of about `weight` files and folders each:
    // where each begins, and the end.
    std::vector<uint32_t> pieces(size_t weight) const
    {
        std::vector<uint32_t> starts{0};
        size_t held = 0;
        for (uint32_t index = 0; index < tree.nodes.size(); index = after(index)) {
            if (held >= weight) {
                starts.push_back(index);
                held = 0;
            }
            held += 1 + tree.nodes[index].fileCount;
        }
        starts.push_back(static_cast<uint32_t>(tree.nodes.size()));
        return starts;
    }

private:
    const FolderTree& tree;
    const std::vector<uint32_t> depth;
};

// A few threads make a scan's text faster than a disk or a compressor
// takes it.
unsigned pieceMakers()
{
    return std::min(4u, usableProcessors());
}

// The tree as a scan, once it is known to be one a scan may hold: its
// pieces made by up to `makers` threads at once, a few ahead of the one
// being written, and given to the sink in order by the calling thread.
bool writeTree(const ScanText& text, const ScanInfo& info, const ScanSink& sink, unsigned makers)
{
    std::string head;
    {
        Text out(head);
        out.put("[1,2,{\"progname\":");
        out.string(info.program);
        out.put(",\"progver\":");
        out.string(info.version);
        out.field("timestamp", static_cast<uint64_t>(std::max<int64_t>(info.timestamp, 0)));
        out.put("},\n[");
    }
    if (!sink(head.data(), head.size()))
        return false;
    constexpr size_t kPieceWeight = 4096;   // about 400 KB of scan
    const std::vector<uint32_t> starts = text.pieces(kPieceWeight);
    const size_t count = starts.size() - 1;
    makers = static_cast<unsigned>(std::min<size_t>(makers, count));
    // Every piece made and written by the calling thread, one after another.
    const auto alone = [&] {
        std::string piece;
        for (size_t k = 0; k < count; ++k) {
            piece.clear();
            text.render(starts[k], starts[k + 1], piece);
            if (!sink(piece.data(), piece.size()))
                return false;
        }
        return sink("]\n", 2);
    };
    if (makers <= 1)
        return alone();
    struct Made {
        std::string text;
        bool done = false;
    };
    std::vector<Made> made(count);
    // Written pieces' storage, made again into the next: new storage for
    // each would be mapped and faulted in by threads that then wait on
    // one another for the process's memory map.
    std::vector<std::string> spare;
    std::mutex lock;
    std::condition_variable changed;
    size_t taken = 0, written = 0;
    bool failed = false;
    const size_t ahead = 2 * size_t{makers};   // pieces held at most: a few MB
    const auto make = [&] {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return failed || taken == count || taken < written + ahead; });
            if (failed || taken == count)
                return;
            const size_t k = taken++;
            std::string piece;
            if (!spare.empty()) {
                piece = std::move(spare.back());
                spare.pop_back();
            }
            hold.unlock();
            piece.clear();
            text.render(starts[k], starts[k + 1], piece);
            hold.lock();
            made[k].text = std::move(piece);
            made[k].done = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned t = 0; t < makers; ++t)
            threads.emplace_back(make);
    } catch (const std::system_error&) {
        // No more threads to be had: those started make every piece; with
        // none, the calling thread makes them itself.
        if (threads.empty())
            return alone();
    }
    for (size_t k = 0; k < count; ++k) {
        std::string piece;
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return made[k].done; });
            piece = std::move(made[k].text);
        }
        const bool ok = sink(piece.data(), piece.size());
        const std::lock_guard<std::mutex> hold(lock);
        spare.push_back(std::move(piece));
        written = k + 1;
        failed = !ok;
        changed.notify_all();
        if (failed)
            break;
    }
    for (std::thread& thread : threads)
        thread.join();
    return !failed && sink("]\n", 2);
}
}   // namespace

bool writeScan(const FolderTree& tree, const ScanInfo& info, const ScanSink& sink, unsigned threads)
{
    if (tree.nodes.empty())
        return false;
    const ScanText text(tree);
    return text.deepest() < kMostScanDepth && writeTree(text, info, sink, threads != 0 ? threads : pieceMakers());
}

namespace {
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

// The scan's header: its format version (1), then the metadata: what made
// it, and when. False with the reader's error when it is not one.
bool readHeader(ScanReader& in, ScanInfo& info)
{
    uint64_t major = 0, minor = 0;
    bool negative = false;
    if (!in.expect('[', "'[' (a scan in the ncdu export format)") || !in.number(major, negative))
        return false;
    if (major != 1 || negative)
        return in.fail("a scan of format version " + std::string(negative ? "-" : "") + std::to_string(major) +
                       ", not 1 (the ncdu export format)");
    if (!in.expect(',', "','") || !in.number(minor, negative))
        return false;
    if (!in.expect(',', "','") || !in.expect('{', "the metadata ('{')"))
        return false;
    in.skipSpace();
    if (in.peek() == '}') {
        in.get();
        return in.expect(',', "','");
    }
    const auto member = [&](const std::string& key) {
        in.skipSpace();
        if ((key == "progname" || key == "progver") && in.peek() == '"')
            return in.string(key == "progname" ? info.program : info.version, kMostStringBytes);
        if (key == "timestamp" && in.peek() >= '0' && in.peek() <= '9') {
            uint64_t when = 0;
            const bool ok = in.number(when, negative);
            info.timestamp = static_cast<int64_t>(std::min<uint64_t>(when, INT64_MAX));
            return ok;
        }
        return in.skipValue();
    };
    if (!in.members(member, "expected ',' or '}'"))
        return false;
    return in.expect(',', "','");
}

// An entry's time, owner and mode, as far as they fit (a mode is 16 bits, a
// time in seconds 63, an owner 32).
ItemDetails detailsOf(const EntryInfo& info)
{
    return {static_cast<int64_t>(std::min<uint64_t>(info.mtime, INT64_MAX)),
            static_cast<uint32_t>(std::min<uint64_t>(info.uid, UINT32_MAX)),
            static_cast<uint32_t>(std::min<uint64_t>(info.gid, UINT32_MAX)), static_cast<uint16_t>(info.mode & 0xffff)};
}

// The tree a scan's entries make, folder by folder as they come: records
// as a walk's workers give them, and files, links and left-out names as
// they keep them, for buildFolderTree.
class TreeFromScan {
public:
    explicit TreeFromScan(const std::vector<uint32_t>& clusterSizes) : sizes(clusterSizes) { }

    bool inFolder() const { return !open.empty(); }
    size_t depth() const { return open.size(); }
    // Names given twice in a folder (kept apart, the later one renamed),
    // said in words; and, past kMostTwice of them, why the scan is refused.
    const std::vector<std::string>& renamed() const { return renames; }
    const std::string& refusal() const { return refused; }
    // A folder's info has been read: its record is made now, so that what
    // lies inside can name it, and filled when it ends.
    void beginFolder(const EntryInfo& info, FolderFlag flag)
    {
        FolderRecord record;
        record.parent = open.empty() ? kNoParent : recordId(0, open.back().record);
        record.name = open.empty() ? std::string() : uniqueName(info.name);
        if (!open.empty())
            open.back().folders.push_back(records.size());
        const uint64_t device = info.hasDev || open.empty() ? info.dev : open.back().device;
        record.identity = {device, info.ino};
        record.flag = flag;
        record.ownSize = info.asize;
        record.ownAllocated = info.dsize;
        record.details = detailsOf(info);
        if (!open.empty())
            ++open.back().own.folders;
        records.push_back(std::move(record));
        open.push_back({records.size() - 1, device, {}, {}, {}, {}, 0, {}});
    }
    void endFolder()
    {
        OpenFolder& folder = open.back();
        FolderRecord& record = records[folder.record];
        record.own = folder.own;
        record.newestFile = folder.newestFile;
        record.firstFile = files.files.size();
        record.fileCount = static_cast<uint32_t>(folder.files.size());
        const uint64_t base = files.names.size();
        for (FileNode file : folder.files) {
            file.moveName(base);
            files.files.push_back(file);
        }
        files.names.insert(files.names.end(), folder.names.begin(), folder.names.end());
        open.pop_back();
    }
    // An entry that is not a folder (a file, or one left out), or a folder
    // left out (ncdu writes another filesystem's mount point as a folder).
    void addEntry(const EntryInfo& info)
    {
        if (info.excluded.empty()) {
            addFile(info);
        } else if (info.excluded == "kernfs") {
            // Counted, not gone into, as a walk meets a kernel filesystem.
            beginFolder(info, FolderFlag::KernelMount);
            endFolder();
        } else {
            // ncdu writes "othfs" (and once "otherfs"); a firmlink is a way
            // onto another volume too; any other reason is the user's pattern.
            const bool otherFilesystem =
                info.excluded == "othfs" || info.excluded == "otherfs" || info.excluded == "frmlnk";
            files.leftOut.push_back({recordId(0, open.back().record), info.name,
                                     otherFilesystem ? LeftOut::OtherFilesystem : LeftOut::Pattern});
        }
    }
    // What was read, as `tree` (at the cluster sizes it holds).
    void build(FolderTree& tree, const std::string& rootName)
    {
        std::vector<RecordLot> lots;
        lots.push_back(std::move(records));
        std::vector<FileLot> fileLots;
        fileLots.push_back(std::move(files));
        buildFolderTree(tree, std::move(lots), rootName, {}, std::move(fileLots), std::move(links));
    }

private:
    // A folder being read: its record, and its files until it ends (a
    // folder's files must lie together, and a scan may list them around
    // its subfolders).
    struct OpenFolder {
        size_t record;
        uint64_t device;
        FolderFigures own;
        std::vector<FileNode> files;
        std::string names;
        std::vector<size_t> folders;   // its subfolders' records
        int64_t newestFile = 0;
        std::unordered_set<uint64_t> seen;   // the hashes of the names in it so far
    };
    // Whether the open folder already holds `name` (its hash seen, then
    // the names compared: few hashes meet by chance).
    bool holds(const OpenFolder& folder, std::string_view name, uint64_t hash)
    {
        if (!folder.seen.contains(hash))
            return false;
        for (const FileNode& file : folder.files)
            if (std::string_view(folder.names).substr(file.nameAt, file.nameLength) == name)
                return true;
        for (size_t record : folder.folders)
            if (records[record].name == name)
                return true;
        return false;
    }
    // `name` as the open folder takes it: as it is, or, given twice (gdu
    // writes two names that differ only in bytes that are not UTF-8 alike),
    // with " (2)", " (3)"... so that each entry keeps a path of its own.
    std::string uniqueName(const std::string& name)
    {
        OpenFolder& folder = open.back();
        const std::hash<std::string_view> hashOf;
        uint64_t hash = hashOf(name);
        if (!holds(folder, name, hash)) {
            folder.seen.insert(hash);
            return name;
        }
        if (++twice > kMostTwice) {
            if (refused.empty())
                refused = "more than " + std::to_string(kMostTwice) + " names given twice in their folder";
            return name;
        }
        std::string other;
        for (uint64_t n = 2;; ++n) {
            other = name + " (" + std::to_string(n) + ")";
            hash = hashOf(other);
            if (!holds(folder, other, hash))
                break;
        }
        if (other.size() > kMostNameBytes) {
            if (refused.empty())
                refused = "in " + openPath() + ": a name given twice, too long to keep apart";
            return name;
        }
        folder.seen.insert(hash);
        if (renames.size() < kRenamesTold)
            renames.push_back(
                fillIn(translate("ScanFile", "In %1, two entries are named \"%2\": the second is shown as \"%3\""),
                       {openPath(), name, other}));
        return other;
    }
    // The open folder's path below the measured folder, for what is told.
    std::string openPath()
    {
        std::string path;
        for (size_t i = 1; i < open.size(); ++i)
            path += (i > 1 ? "/" : "") + records[open[i].record].name;
        return path.empty() ? translate("ScanFile", "the measured folder") : path;
    }
    void addFile(const EntryInfo& info)
    {
        const std::string name = uniqueName(info.name);
        OpenFolder& folder = open.back();
        FileNode file;
        // A file whose status could not be read counts 0 bytes, as a walk counts it.
        file.size = info.readError ? 0 : info.asize;
        file.allocated = info.readError ? 0 : info.dsize;
        file.setName(folder.names.size(), name.size());
        constexpr uint64_t kTypeBits = 0170000, kLinkType = 0120000;
        file.kind = info.readError                 ? FileKind::Unknown
            : (info.mode & kTypeBits) == kLinkType ? FileKind::Link
            : info.notreg                          ? FileKind::Other
                                                   : FileKind::Regular;
        file.inode = info.ino;
        const ItemDetails details = detailsOf(info);
        file.setTime(details.mtime);
        file.owner = files.owners.placeOf({details.uid, details.gid});
        file.mode = details.mode;
        folder.newestFile = std::max(folder.newestFile, file.mtime);
        folder.names += name;
        folder.files.push_back(file);
        ++folder.own.files;
        addBytes(folder.own.totalBytes, file.size);
        addBytes(folder.own.allocatedBytes, file.allocated);
        for (size_t i = 0; i < sizes.size(); ++i)
            addBytes(folder.own.diskUse[i], roundToClusters(file.size, sizes[i]));
        if ((info.hlnkc || info.nlink > 1) && info.ino != 0) {
            const uint64_t device = info.hasDev ? info.dev : folder.device;
            links.push_back({device, info.ino, file.size,
                             static_cast<uint32_t>(std::clamp<uint64_t>(info.nlink, 2, UINT32_MAX)), file.allocated,
                             recordId(0, folder.record)});
        } else {
            addBytes(folder.own.freedBytes, file.allocated);
        }
    }

    static constexpr uint64_t kMostTwice = 1000;
    static constexpr size_t kRenamesTold = 20;
    const std::vector<uint32_t>& sizes;
    uint64_t twice = 0;
    std::vector<std::string> renames;
    std::string refused;
    RecordLot records;
    FileLot files;
    std::vector<LinkedFile> links;
    std::vector<OpenFolder> open;
};

// An entry's info and its name, checked: none may climb out of its folder.
bool readNamedInfo(ScanReader& in, EntryInfo& info)
{
    if (!readInfo(in, info))
        return false;
    const std::string why = badName(info.name);
    return why.empty() || in.failAt(info.at, why);
}

// What follows a left-out folder's info in its array, passed over to its ']'.
bool skipRestOfArray(ScanReader& in)
{
    for (;;) {
        in.skipSpace();
        const int c = in.get();
        if (c == ']')
            return true;
        if (c != ',')
            return in.fail(c < 0 ? "the scan ends inside a folder" : "expected ',' or ']'");
        if (!in.skipValue())
            return false;
    }
}

// The measured folder's array, then every entry in it, depth first, to the
// end of the scan; its path in `rootName`.
bool readEntries(ScanReader& in, TreeFromScan& built, std::string& rootName, const ScanLimits& limits)
{
    EntryInfo info;
    if (!in.expect('[', "the measured folder ('[')") || !readInfo(in, info))
        return false;
    if (const std::string why = badRootName(info.name); !why.empty())
        return in.failAt(info.at, why);
    rootName = info.name;
    built.beginFolder(info, info.readError ? FolderFlag::ReadError : FolderFlag::None);
    uint64_t entries = 0;
    while (built.inFolder()) {
        in.skipSpace();
        int c = in.get();
        if (c == ']') {
            built.endFolder();
            continue;
        }
        if (c != ',')
            return in.fail(c < 0 ? "the scan ends inside a folder" : "expected ',' or ']'");
        if (++entries > limits.mostEntries)
            return in.failAt(in.place(), "more than " + std::to_string(limits.mostEntries) + " entries");
        in.skipSpace();
        c = in.peek();
        if (c == '[') {
            const ScanReader::Place start = in.place();
            in.get();
            if (built.depth() >= limits.mostDepth)
                return in.failAt(start, "folders nested deeper than " + std::to_string(limits.mostDepth));
            if (!readNamedInfo(in, info))
                return false;
            if (!info.excluded.empty()) {
                // A folder left out, as ncdu writes another filesystem's
                // mount point: its name, nothing of what it holds.
                built.addEntry(info);
                if (!skipRestOfArray(in))
                    return false;
            } else {
                built.beginFolder(info, info.readError ? FolderFlag::ReadError : FolderFlag::None);
            }
        } else {
            if (!readNamedInfo(in, info))
                return false;
            built.addEntry(info);
        }
        if (!built.refusal().empty())
            return in.failAt(info.at, built.refusal());
    }
    if (!in.expect(']', "']' (the end of the scan)"))
        return false;
    if (!in.atEnd())
        return in.fail("more after the end of the scan");
    return !in.inputFailed();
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
    const auto failed = [&](const std::string& why) {
        result.error = why.empty() ? "the scan could not be read" : why;
        tree = FolderTree{};
        tree.clusterSizes = clusterSizes;
        return result;
    };
    if (clusterSizes.empty() || clusterSizes.size() > 6)
        return failed("no cluster size to read the scan at");
    ScanReader in(source, limits);
    TreeFromScan built(clusterSizes);
    std::string rootName;
    if (!readHeader(in, result.info) || !readEntries(in, built, rootName, limits))
        return failed(in.error);
    result.info.warnings = built.renamed();
    // Each name once in its folder (a later one given twice was renamed as
    // it came), so that every path says which entry it means.
    built.build(tree, rootName);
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
    // Nothing is written that this program would not read again.
    if (tree.nodes.empty())
        return "nothing to save";
    const ScanText text(tree);
    if (text.deepest() >= kMostScanDepth)
        return "folders nested deeper than " + std::to_string(kMostScanDepth) + " levels, which no scan holds";
    std::string why;
    const std::unique_ptr<ScanFileWriter> file = openScanForWriting(path, why);
    if (!file)
        return why.empty() ? "cannot be opened" : why;
    const ScanInfo info{"brimvale", BRIMVALE_VERSION, static_cast<int64_t>(std::time(nullptr))};
    bool ok = writeTree(
        text, info, [&file](const char* bytes, size_t size) { return file->write(bytes, size); }, pieceMakers());
    ok = file->finish() && ok;
    if (ok)
        return {};
    return file->error().empty() ? "write failed" : file->error();
}
