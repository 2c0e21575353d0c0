// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the space goes: every folder a walk listed, with its whole
// subtree's figures (its own are the difference to its children's), the
// walk's largest files and, when asked (keepsFiles), every file.
//
// Memory: 212 bytes a folder (a 208-byte FolderNode and 4 in
// FolderTree::children) plus its name past 15 bytes, so a million folders
// take about 210 MB. While the walk runs, each listed folder is a
// FolderRecord (208 bytes: its name, its parent's record, its own figures,
// its own size, time, owner and mode, its files' place); building the tree
// moves them into the nodes, so a walk of a million folders peaks at about
// 420 MB. What deleting frees costs a file nothing: it is counted from the
// figures a file already has. A kept file is a 48-byte FileNode (its time,
// mode and owner's place in a table of owners included) plus its name's
// bytes in one shared pool, no allocation of its own: a million files of
// 20-byte names take about 68 MB; building the tree copies the workers'
// files into one list, giving back each worker's as it goes.

#include "core/measure/ItemIdentity.h"
#include "core/measure/Sums.h"
#include "platform/Memory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Figures of one folder: its own (the files in it and its direct
// subfolders) or its subtree's (itself and every folder below it).
struct FolderFigures {
    uint32_t folders = 0;   // subfolders counted by a listing
    uint32_t files = 0;
    uint64_t totalBytes = 0;
    uint64_t allocatedBytes = 0;   // st_blocks × 512
    std::array<uint64_t, 6> diskUse{};   // at the tree's cluster sizes, in their order
    // What deleting it would give back to the filesystem: the allocated
    // blocks of the files whose every name lies in it, each file once (a
    // file with a name elsewhere frees nothing).
    uint64_t freedBytes = 0;

    void add(const FolderFigures& other);
    void subtract(const FolderFigures& other);
};

// What a walk could not do with a folder: list it whole (ReadError: it
// could not be opened, or its listing was broken off), or go in (a kernel
// filesystem's mount point, counted and not listed).
enum class FolderFlag : uint8_t { None, ReadError, KernelMount };

// An entry a walk left out, by its name: excluded by a pattern, or another
// filesystem's mount point (with --one-file-system).
enum class LeftOut : uint8_t { Pattern, OtherFilesystem };
struct LeftOutEntry {
    uint64_t parent = 0;   // its folder: a record while walking, a node in the tree
    std::string name;
    LeftOut why = LeftOut::Pattern;
};

struct FolderNode {
    std::string name;   // raw bytes as the system gives them; the root's is the path measured
    uint32_t parent = 0;   // the root is its own parent
    uint32_t firstChild = 0;   // into FolderTree::children
    uint32_t childCount = 0;
    FolderFlag flag = FolderFlag::None;
    FolderFigures subtree;   // itself and every folder below it
    // With files kept: its own files, FolderTree::files[firstFile] on, in
    // name order.
    uint32_t firstFile = 0;
    uint32_t fileCount = 0;
    FolderIdentity identity;   // as the walk met it
    // The allocated blocks of files with names both in this folder's
    // subtree and outside it, each file once: what deleting it leaves.
    uint64_t sharedBytes = 0;
    // The folder itself, as ncdu counts it: its listing's size and
    // allocated bytes (in no figure: a walk counts what the files take).
    uint64_t ownSize = 0;
    uint64_t ownAllocated = 0;
    ItemDetails details;   // the folder itself: its mtime, owner and mode
    // The newest mtime of the files in its subtree; with no file below it,
    // its own.
    int64_t newestMtime = 0;
};

// One file (anything but a folder) of a tree that keeps its files; its name
// is in FolderTree::fileNames. Its time, owner and mode are as its status
// gave them (ncdu's extended fields): for the questions of age and owner.
struct FileNode {
    static constexpr int kNameAtBits = 40;   // a pool of names up to 1 TB
    static constexpr int kTimeBits = 40;   // ±17,000 years
    uint64_t size = 0;
    uint64_t allocated = 0;   // st_blocks × 512
    uint64_t nameAt : kNameAtBits = 0;   // into the pool of names
    uint64_t nameLength : 16 = 0;
    uint64_t type : 8 = 0;   // a FileType
    uint64_t inode = 0;   // on its folder's device, as the walk met it
    int64_t mtime : kTimeBits = 0;   // seconds since 1970; set through setTime
    uint64_t mode : 16 = 0;   // st_mode: its type and permission bits; 0 when unknown
    FileKind kind : 8 = FileKind::Regular;
    uint32_t parent = 0;   // its folder's node
    uint32_t owner = 0;   // its user and group: their place in its tree's OwnerTable

    // Its name's place in the pool and length (below 2^16).
    void setName(uint64_t at, size_t length)
    {
        nameAt = at & ((uint64_t{1} << kNameAtBits) - 1);
        nameLength = length & 0xffff;
    }
    // Its name moved `by` bytes along the pool.
    void moveName(uint64_t by) { nameAt = (nameAt + by) & ((uint64_t{1} << kNameAtBits) - 1); }
    // Whether the walk (or scan) told its time, owner and mode.
    bool hasDetails() const { return mode != 0; }
    // Its last change, held to what the field holds.
    void setTime(int64_t seconds)
    {
        constexpr int64_t kMost = (int64_t{1} << (kTimeBits - 1)) - 1;
        const int64_t held = std::clamp(seconds, -kMost - 1, kMost);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"   // in range: clamped above
        mtime = held;
#pragma GCC diagnostic pop
    }
};
static_assert(sizeof(FileNode) == 48, "the memory figures above count 48 bytes a file");

// A file's user and group.
struct Owner {
    uint32_t uid = 0;
    uint32_t gid = 0;
    bool operator==(const Owner&) const = default;
};
// The owners of a tree's (or one worker's) files, each user and group
// together once, which a file names by their place: the few owners of a
// million files cost 4 bytes a file, not 8.
class OwnerTable {
public:
    // The place of `owner`, added when new.
    uint32_t placeOf(Owner owner)
    {
        if (last < owners.size() && owners[last] == owner)
            return last;
        const uint64_t key = uint64_t{owner.uid} << 32 | owner.gid;
        const auto [found, added] = places.try_emplace(key, static_cast<uint32_t>(owners.size()));
        if (added)
            owners.push_back(owner);
        return last = found->second;
    }
    // The owner at `place`; nobody's (0:0) for one never given.
    Owner operator[](uint32_t place) const { return place < owners.size() ? owners[place] : Owner{}; }
    size_t size() const { return owners.size(); }
    void clear()
    {
        owners.clear();
        places.clear();
        last = 0;
    }

private:
    std::vector<Owner> owners;
    std::unordered_map<uint64_t, uint32_t> places;
    uint32_t last = 0;
};

// Storage for the lists of files and their names, which reach tens of
// megabytes: from 2 MB on, mapped apart (given back whole when freed: a
// heap would keep a grown list's old storage resident for itself), aligned
// to and backed by large pages where the system has them, and the first
// half made present in one call (what a list growing twofold copies in at
// once; the rest fills as files come), since each 4 KB page's first touch
// can cost as much as recording a hundred files.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;
template <typename T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <typename U>
    explicit LargePageAllocator(const LargePageAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargePageBytes)
            return static_cast<T*>(::operator new(bytes));
        void* storage = mapLargeBlock(wholePages(bytes));
        if (storage == nullptr)
            throw std::bad_alloc();
        preferLargePages(storage, wholePages(bytes));
        if (prefaultsHalf)
            prefault(storage, bytes / 2);
        return static_cast<T*>(storage);
    }
    void deallocate(T* storage, size_t n)
    {
        if (n * sizeof(T) < kLargePageBytes)
            ::operator delete(storage);
        else
            unmapLargeBlock(storage, wholePages(n * sizeof(T)));
    }
    static size_t wholePages(size_t bytes) { return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1); }
    // Off while a list is made that fills a piece at a time as others are
    // given back (the walk's lists gathered into the tree's).
    static inline thread_local bool prefaultsHalf = true;
    bool operator==(const LargePageAllocator&) const { return true; }
};
using FileList = std::vector<FileNode, LargePageAllocator<FileNode>>;
using NamePool = std::vector<char, LargePageAllocator<char>>;

// One worker's files as a walk records them, in the order listed, and their
// names one after another.
struct FileLot {
    FileList files;
    NamePool names;
    OwnerTable owners;   // of these files
    std::vector<LeftOutEntry> leftOut;   // their folders by record
};

// A file of several names (hard links): how many it has, by its identity.
struct LinkCount {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t links = 0;
    bool operator<(const LinkCount& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// One name met of a file of several hard links: to count the file once,
// and to find where all its names lie.
struct LinkedFile {
    uint64_t device;
    uint64_t inode;
    uint64_t size;
    uint32_t links = 2;   // names the file has
    uint64_t allocated = 0;
    uint64_t folder = UINT64_MAX;   // its folder's record, when a tree is made
    bool operator<(const LinkedFile& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// What a breakdown measures a file or folder by: its disk use at a cluster
// size (what it would take, cluster by cluster: this program's question),
// what the filesystem allocated for it now (as du -l counts it: a sparse
// file its written blocks, a short symbolic link none), its size
// (apparent), or what deleting it would free (FolderFigures::freedBytes).
enum class Figure { DiskUse, Allocated, Size, Frees };
inline constexpr int kFigureCount = 4;

struct LargeFile {
    std::string path;   // raw bytes, from the path measured
    uint64_t size = 0;
    uint64_t allocatedBytes = 0;
    std::array<uint64_t, 6> diskUse{};
};

// `part` as a share of `whole`, 0 to 1; 0 when the whole is empty.
inline double shareOf(uint64_t part, uint64_t whole)
{
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// What a breakdown ranks by: the figure chosen, or slack, what cluster
// rounding wastes (disk use less size).
enum class Rank { Size, Slack };

// A file's figure as ranked: Rank::Slack is disk use less size at the first
// cluster size, Rank::Size the figure chosen (the apparent size when that is
// disk use: the largest files are the ones that are largest).
// A walk ranks by frees as by allocated: whether a file's other names lie
// in the tree is known only once the walk is over.
inline uint64_t fileKey(Rank rank, Figure figure, uint64_t size, uint64_t allocated, uint64_t diskUse)
{
    if (rank == Rank::Slack)
        return diskUse - size;
    return figure == Figure::Allocated || figure == Figure::Frees ? allocated : size;
}

// Orders the files kept first-ranked first, then by path.
struct FileOrder {
    Rank rank = Rank::Size;
    Figure figure = Figure::DiskUse;
    bool operator()(const LargeFile& a, const LargeFile& b) const;
};

struct FolderTree {
    std::vector<uint32_t> clusterSizes;   // one, or the size table's six
    // nodes[0] is the root; a folder's descendants follow it (depth first),
    // its children in name order (bytes, '/' first).
    std::vector<FolderNode> nodes;
    std::vector<uint32_t> children;   // each node's children, by index, in name order
    // The largest files (or, ranked by slack, the most wasteful), first
    // first; equal ones by path.
    std::vector<LargeFile> largestFiles;
    size_t largestFilesWanted = 100;
    Rank fileRank = Rank::Size;   // which files the walk keeps
    Figure fileFigure = Figure::DiskUse;
    // Set before the walk to keep every file (FolderNode::firstFile).
    bool keepsFiles = false;
    FileList files;
    NamePool fileNames;
    OwnerTable owners;   // of the kept files
    Owner ownerOf(const FileNode& file) const { return owners[file.owner]; }
    // With files kept: what the walk left out, by folder node (in node
    // order), and the files of several names, sorted.
    std::vector<LeftOutEntry> leftOut;
    std::vector<LinkCount> linkCounts;
    // How many names a kept file has (1 unless linkCounts has it).
    uint32_t linksOf(const FileNode& file) const;

    // Disk use less size: what cluster rounding wastes.
    uint64_t slack(const FolderFigures& figures, size_t sizeIndex) const
    {
        const uint64_t use = figures.diskUse[sizeIndex];
        return use == kTooLarge ? kTooLarge : use - std::min(use, figures.totalBytes);
    }
    uint32_t childAt(const FolderNode& node, uint32_t i) const { return children[node.firstChild + i]; }
    // A folder's own figures: the files in it and its direct subfolders.
    FolderFigures ownFigures(uint32_t index) const;
    // Where a folder's descendants end: they are the nodes after it up to
    // this one (depth first, each follows its folder).
    uint32_t subtreeEnd(uint32_t index) const
    {
        if (index == 0)
            return static_cast<uint32_t>(nodes.size());
        uint32_t end = index + 1;
        while (end < nodes.size() && nodes[end].parent >= index)
            ++end;
        return end;
    }
    // A folder's full path (bytes): the root's name, then each name below it.
    std::string pathOf(uint32_t index) const;
    // The figure chosen, at sizeIndex for disk use.
    static uint64_t amount(const FolderFigures& figures, size_t sizeIndex, Figure figure)
    {
        switch (figure) {
        case Figure::Allocated:
            return figures.allocatedBytes;
        case Figure::Size:
            return figures.totalBytes;
        case Figure::Frees:
            return figures.freedBytes;
        default:
            return figures.diskUse[sizeIndex];
        }
    }
    // The figures' rank key at sizeIndex: the figure chosen, or slack.
    uint64_t key(const FolderFigures& figures, size_t sizeIndex, Rank rank, Figure figure = Figure::DiskUse) const
    {
        return rank == Rank::Size ? amount(figures, sizeIndex, figure) : slack(figures, sizeIndex);
    }
    // A folder's children, the highest subtree key first; equal ones in
    // name order.
    std::vector<uint32_t> childrenRanked(const FolderNode& node, size_t sizeIndex, Rank rank,
                                         Figure figure = Figure::DiskUse) const;
    // The `count` folders whose own files (not their subfolders'), or with
    // `wholeSubtree` all they hold, rank highest, highest first; equal ones
    // in tree order.
    std::vector<uint32_t> topFolders(size_t count, size_t sizeIndex, Rank rank, Figure figure = Figure::DiskUse,
                                     bool wholeSubtree = false) const;

    // A kept file's name (raw bytes) and its figures as a folder's are
    // counted (one file, its size rounded at each of the cluster sizes; it
    // frees its blocks only if it has no other name).
    std::string_view fileName(const FileNode& file) const { return {fileNames.data() + file.nameAt, file.nameLength}; }
    FolderFigures fileFigures(const FileNode& file) const;
    std::string filePath(uint32_t fileIndex) const;
    // The folder or kept file at `path` (a path as pathOf and filePath give
    // them), found name by name; kNotFound when the tree has none there.
    static constexpr uint32_t kNotFound = UINT32_MAX;
    uint32_t folderAt(std::string_view path) const;
    uint32_t fileAt(std::string_view path) const;
};

// The largest of a tree's kept files (largestFilesWanted of them, ranked
// as fileRank and fileFigure say), chosen from all of them: after files
// went, or for a tree read from a scan.
std::vector<LargeFile> largestKeptFiles(const FolderTree& tree);
// Which kept files a list takes: all, those of one type (a FileType), or
// of one extension of it (as extensionOf gives it; empty: none); last
// changed in a span; of one user or group. A file whose time and owner
// the walk did not read is taken by no span and no owner.
struct FileFilter {
    int type = -1;   // -1: every type
    bool byExtension = false;
    std::string extension;
    std::optional<int64_t> changedFrom, changedBefore;
    std::optional<uint32_t> uid, gid;
    bool takes(const FolderTree& tree, const FileNode& file) const;
    bool takesAll() const { return type < 0 && !byExtension && !changedFrom && !changedBefore && !uid && !gid; }
};
// The `count` largest of the kept files by `figure` at `sizeIndex`, as
// places in FolderTree::files, largest first (equal ones in tree order).
std::vector<uint32_t> largestFiles(const FolderTree& tree, size_t count, size_t sizeIndex, Figure figure,
                                   const FileFilter& filter = {});

// What could not be read: by node, whether the folder or one below it could
// not be listed (its figures are then at least what they say); and how many
// folders could not be, and how many kept files could not be examined.
std::vector<bool> partlyRead(const FolderTree& tree);
struct Unread {
    uint64_t folders = 0;
    uint64_t files = 0;
};
Unread unreadIn(const FolderTree& tree);

// What deleting frees, counted again for a tree that keeps its files
// (after an edit): each file of one name frees its blocks in its folder and
// every folder above; one of several names frees them at the lowest folder
// holding every name, when the tree holds them all; sharedBytes filled.
void countFreed(FolderTree& tree);
// Each folder's newest mtime counted again from its files and folders
// (after an edit).
void countNewest(FolderTree& tree);
// Each folder's subtree figures from its own (in `subtree`, as a walk's
// records give them): every subtree added into its parent's.
void addUpSubtrees(FolderTree& tree);

// One listed folder as a walk records it: its name, its parent's record and
// its own figures. Each worker of a walk keeps its records in a lot of its
// own; a record is known by its lot and its place there (recordId).
inline constexpr uint64_t kNoParent = UINT64_MAX;   // the measured folder's
struct FolderRecord {
    std::string name;   // the measured folder's is replaced by the tree's root name
    uint64_t parent = kNoParent;
    FolderFigures own;
    // With files kept: its files' place in its worker's FileLot.
    uint64_t firstFile = 0;
    uint32_t fileCount = 0;
    FolderIdentity identity;
    FolderFlag flag = FolderFlag::None;
    uint64_t ownSize = 0;   // the folder itself: its listing's size and allocated bytes
    uint64_t ownAllocated = 0;
    ItemDetails details;   // the folder itself
    int64_t newestFile = 0;   // its own files' newest mtime
};
// One worker's records, in the order made, in chunks that never move and
// grow to 9 MB each on large pages: a walk of a million folders fills
// 144 MB of them, and on some machines each 4 KB page's first touch costs
// as much as listing a small folder.
class RecordLot {
public:
    RecordLot() = default;
    RecordLot(RecordLot&& other) noexcept;
    RecordLot& operator=(RecordLot&& other) noexcept;
    RecordLot(const RecordLot&) = delete;
    RecordLot& operator=(const RecordLot&) = delete;
    ~RecordLot() { clear(); }

    size_t size() const { return count; }
    void push_back(FolderRecord record);
    FolderRecord& operator[](size_t i)
    {
        for (size_t c = 0;; ++c) {
            if (i < chunkCapacity(c))
                return chunks[c][i];
            i -= chunkCapacity(c);
        }
    }
    // Moves each record out, in order, to `take`, and frees each chunk as
    // soon as it is emptied; the lot is empty afterwards.
    template <typename Take>
    void drain(const Take& take)
    {
        size_t left = count;
        for (size_t c = 0; c < chunks.size() && left > 0; ++c) {
            const size_t inChunk = std::min(left, chunkCapacity(c));
            for (size_t i = 0; i < inChunk; ++i)
                take(std::move(chunks[c][i]));
            left -= inChunk;
            freeChunk(c, inChunk);
        }
        chunks.clear();
        count = inLast = 0;
    }
    void clear();

private:
    static size_t chunkCapacity(size_t chunk);
    void freeChunk(size_t chunk, size_t used);

    std::vector<FolderRecord*> chunks;   // raw storage; the first `count` records are made
    size_t count = 0;
    size_t inLast = 0;   // records in the last chunk
};
inline uint64_t recordId(uint32_t lot, size_t place)
{
    return uint64_t{lot} << 32 | static_cast<uint32_t>(place);
}

// Fills FolderTree::children and each node's range in it from the nodes'
// parents: the children of a node in index order, which in a depth-first
// tree is their name order.
void indexChildren(FolderTree& tree);

// The tree of the records in `lots` (one of them without a parent: the
// root, named `rootName`), children in name order, subtree figures summed;
// `largest` are candidates, any order; `fileLots`, with files kept, the
// files each lot's records name (one per lot); `links`, the link counts of
// each name met of the files that have several names, its folder by record
// (the records' own freedBytes count the files of one name). Whichever
// worker recorded what, the tree is the same. The lots are emptied as the
// nodes are made.
void buildFolderTree(FolderTree& tree, std::vector<RecordLot> lots, const std::string& rootName,
                     std::vector<LargeFile> largest, std::vector<FileLot> fileLots = {},
                     std::vector<LinkedFile> linked = {});
