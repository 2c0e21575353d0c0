// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/FolderTree.h"
#include "core/measure/FileTypes.h"
#include "core/measure/FolderSource.h"
#include "core/measure/Measurement.h"
#include "core/measure/Sums.h"

#include "platform/Memory.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

// The byte sums go through addBytes while the two counts are added plainly. diskUse holds one
// total for each cluster size, so the slots of both sides must stand for the same sizes in the
// same order.
void FolderFigures::add(const FolderFigures& other)
{
    folders += other.folders;
    files += other.files;
    addBytes(totalBytes, other.totalBytes);
    addBytes(allocatedBytes, other.allocatedBytes);
    for (size_t i = 0; i < diskUse.size(); ++i)
        addBytes(diskUse[i], other.diskUse[i]);
    addBytes(freedBytes, other.freedBytes);
}

// Undoes add(), field by field. It gives a meaningful result when the other figures were counted
// into these before, as a child's subtree is in its parent's.
void FolderFigures::subtract(const FolderFigures& other)
{
    folders -= other.folders;
    files -= other.files;
    takeBytes(totalBytes, other.totalBytes);
    takeBytes(allocatedBytes, other.allocatedBytes);
    for (size_t i = 0; i < diskUse.size(); ++i)
        takeBytes(diskUse[i], other.diskUse[i]);
    takeBytes(freedBytes, other.freedBytes);
}

// Nodes keep whole-subtree sums, so a folder's own share is what remains once its direct
// children's subtrees are taken off: 10 files in all with children of 4 and 3 leaves 3. It needs
// indexChildren() and addUpSubtrees() to have run.
FolderFigures FolderTree::ownFigures(uint32_t index) const
{
    const FolderNode& node = nodes[index];
    FolderFigures own = node.subtree;
    for (uint32_t i = 0; i < node.childCount; ++i)
        own.subtract(nodes[childAt(node, i)].subtree);
    return own;
}

// Sorts a copy of the folder's slice of `children`, so the tree's name order, which folderAt()
// searches by, is untouched.
std::vector<uint32_t> FolderTree::childrenRanked(const FolderNode& node, size_t sizeIndex, Rank rank,
                                                 Figure figure) const
{
    std::vector<uint32_t> sorted(children.begin() + node.firstChild,
                                 children.begin() + node.firstChild + node.childCount);
    // The sort is stable and starts from name order, so children with equal keys stay in name
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        return key(nodes[a].subtree, sizeIndex, rank, figure) > key(nodes[b].subtree, sizeIndex, rank, figure);
    });
    return sorted;
}

// One file in the same shape as a folder's figures, so that files and folders can be ranked by the
// same code (see largestFiles()).
FolderFigures FolderTree::fileFigures(const FileNode& file) const
{
    FolderFigures figures;
    figures.files = 1;
    figures.totalBytes = file.size;
    figures.allocatedBytes = file.allocated;
    // Both bounds are needed: the list of cluster sizes is set at run time and diskUse has its own
    // length.
    for (size_t i = 0; i < clusterSizes.size() && i < figures.diskUse.size(); ++i)
        figures.diskUse[i] = roundToClusters(file.size, clusterSizes[i]);
    // Removing one name of a file with several leaves its blocks in use by the others, so such a
    // file frees nothing by itself.
    figures.freedBytes = linksOf(file) > 1 ? 0 : file.allocated;
    return figures;
}

std::string FolderTree::filePath(uint32_t fileIndex) const
{
    const FileNode& file = files[fileIndex];
    std::string path = pathOf(file.parent);
    // pathOf() gives a path ending in a slash when the folder is the root "/"; a second slash
    // would make "//name".
    if (path.back() != '/')
        path += '/';
    path += fileName(file);
    return path;
}

// Walks down from the root one name at a time, with a binary search among the children at each
// step. Slashes at the end and repeated ones are passed over: with the root "/home",
// "/home/ann//docs/" goes to "ann", then "docs". The match is by bytes; "." and ".." get no
// special treatment.
uint32_t FolderTree::folderAt(std::string_view path) const
{
    if (nodes.empty())
        return kNotFound;
    std::string_view root = nodes[0].name;
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path.substr(0, root.size()) != root)
        return kNotFound;
    std::string_view rest = path.substr(root.size());
    // "/homework" begins with "/home" but is not below it, so what follows the root must be empty
    // or start with a slash. The root "/" is excepted, as its own slash was already taken off with
    // the prefix.
    if (!rest.empty() && rest.front() != '/' && root != "/")
        return kNotFound;
    uint32_t at = 0;
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        if (rest.empty())
            break;
        // On the last name find() gives npos, which min() turns into the length of what is left.
        const size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view name = rest.substr(0, end);
        rest.remove_prefix(end);
        // Children are in name order.
        const FolderNode& node = nodes[at];
        const auto first = children.begin() + node.firstChild;
        const auto last = first + node.childCount;
        // Relies on depthFirstOrder() having sorted siblings by the same byte comparison; children
        // in another order would make existing folders come out as not found.
        const auto found = std::lower_bound(
            first, last, name, [this](uint32_t child, std::string_view n) { return nodes[child].name < n; });
        if (found == last || nodes[*found].name != name)
            return kNotFound;
        at = *found;
    }
    return at;
}

// Splits the path at its last slash, finds the folder with folderAt(), then searches that folder's
// run of `files`. The result is an index into `files`, valid until the files are sorted or
// gathered anew.
uint32_t FolderTree::fileAt(std::string_view path) const
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return kNotFound;
    // For "/name" the part before the slash is empty, so the folder has to be given as "/".
    const uint32_t folder = folderAt(slash == 0 ? std::string_view("/") : path.substr(0, slash));
    if (folder == kNotFound)
        return kNotFound;
    const std::string_view name = path.substr(slash + 1);
    const FolderNode& node = nodes[folder];
    // A folder's files are in name order too.
    const auto first = files.begin() + node.firstFile;
    const auto last = first + node.fileCount;
    const auto found =
        std::lower_bound(first, last, name, [this](const FileNode& f, std::string_view n) { return fileName(f) < n; });
    if (found == last || fileName(*found) != name)
        return kNotFound;
    return static_cast<uint32_t>(found - files.begin());
}

// Climbs by parent to node 0, gathering the nodes on the way, then writes their names in reverse.
// The root is its own parent, so the climb has to stop on index 0 and not on a missing parent.
std::string FolderTree::pathOf(uint32_t index) const
{
    std::vector<uint32_t> up;
    for (; index != 0; index = nodes[index].parent)
        up.push_back(index);
    std::string path = nodes[0].name;
    // The root's name may carry slashes at its end; they go, except where the name is "/" itself,
    // so that joining gives "/usr/lib" and not "//usr/lib".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        if (path.back() != '/')
            path += '/';
        path += nodes[*it].name;
    }
    return path;
}

// Ranks node indices, not nodes, and sorts just the first `count` places. Equal keys go by index,
// which is depth-first order, so the same tree gives the same list each time.
std::vector<uint32_t> FolderTree::topFolders(size_t count, size_t sizeIndex, Rank rank, Figure figure,
                                             bool wholeSubtree) const
{
    std::vector<uint32_t> all(nodes.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    count = std::min(count, all.size());
    // Keys are worked out once per folder before sorting: ownFigures() goes through a folder's
    // children, too much work to repeat in each comparison.
    std::vector<uint64_t> keys(nodes.size());
    for (uint32_t i = 0; i < nodes.size(); ++i)
        keys[i] = key(wholeSubtree ? nodes[i].subtree : ownFigures(i), sizeIndex, rank, figure);
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count), all.end(),
                      [&keys](uint32_t a, uint32_t b) { return keys[a] != keys[b] ? keys[a] > keys[b] : a < b; });
    all.resize(count);
    return all;
}

// Finds the key of the last place wanted first, and builds paths just for files that reach it.
// With 2 wanted and keys 9, 5, 5, 1 the threshold is 5, three files are built, and the sort by
// path decides which 5 stays.
std::vector<LargeFile> largestKeptFiles(const FolderTree& tree)
{
    std::vector<LargeFile> largest;
    const size_t wanted = tree.largestFilesWanted;
    // A count of 0 would make `nth` below wrap around, and keyOf reads the first cluster size, so
    // both must be ruled out here.
    if (wanted == 0 || tree.files.empty() || tree.clusterSizes.empty())
        return largest;
    // Must give the same key as FileOrder, which takes the rounded size from diskUse[0]: the
    // threshold and the final sort would otherwise disagree on which files are largest.
    const auto keyOf = [&](const FileNode& f) {
        return fileKey(tree.fileRank, tree.fileFigure, f.size, f.allocated,
                       roundToClusters(f.size, tree.clusterSizes[0]));
    };
    std::vector<uint64_t> keys(tree.files.size());
    for (size_t f = 0; f < keys.size(); ++f)
        keys[f] = keyOf(tree.files[f]);
    // Every file at or above the wanted-th key, ties included, then in order.
    std::vector<uint64_t> sorted = keys;
    // Zero-based place of the last file wanted, or of the smallest file when there are fewer than
    // that.
    const size_t nth = std::min(wanted, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(nth), sorted.end(), std::greater<>());
    const uint64_t threshold = sorted[nth];
    for (uint32_t f = 0; f < keys.size(); ++f) {
        if (keys[f] < threshold)
            continue;
        const FileNode& file = tree.files[f];
        LargeFile large{tree.filePath(f), file.size, file.allocated, {}};
        for (size_t i = 0; i < tree.clusterSizes.size() && i < large.diskUse.size(); ++i)
            large.diskUse[i] = roundToClusters(file.size, tree.clusterSizes[i]);
        largest.push_back(std::move(large));
    }
    std::sort(largest.begin(), largest.end(), FileOrder{tree.fileRank, tree.fileFigure});
    // Ties at the threshold can bring in more than were wanted; they are cut after sorting, when
    // the path has settled their order.
    if (largest.size() > wanted)
        largest.resize(wanted);
    return largest;
}

// Larger key first, then path by bytes. The path makes the order definite among equal files, so
// the cut to the wanted number does not depend on the order they came in.
bool FileOrder::operator()(const LargeFile& a, const LargeFile& b) const
{
    const uint64_t keyA = fileKey(rank, figure, a.size, a.allocatedBytes, a.diskUse[0]);
    const uint64_t keyB = fileKey(rank, figure, b.size, b.allocatedBytes, b.diskUse[0]);
    return keyA != keyB ? keyA > keyB : a.path < b.path;
}

namespace {
// Records in the first chunk; each next one holds twice as many, up to
// kMostChunkRecords (9 MB). Chunks of 2 MB and more ask for large pages.
constexpr size_t kFirstChunkRecords = 256;
constexpr size_t kMostChunkRecords = size_t{1} << 16;
constexpr size_t kLargePage = size_t{2} << 20;
}   // namespace

// The chunks change owner without a record being moved. The source's counters go to 0 with its
// chunk list, leaving an empty lot that can be filled again.
RecordLot::RecordLot(RecordLot&& other) noexcept
    : chunks(std::move(other.chunks)), count(std::exchange(other.count, 0)), inLast(std::exchange(other.inLast, 0))
{
    other.chunks.clear();
}

RecordLot& RecordLot::operator=(RecordLot&& other) noexcept
{
    // Assigning a lot to itself must do nothing: clear() would destroy the very records about to
    // be taken.
    if (this != &other) {
        clear();
        chunks = std::move(other.chunks);
        other.chunks.clear();
        count = std::exchange(other.count, 0);
        inLast = std::exchange(other.inLast, 0);
    }
    return *this;
}

size_t RecordLot::chunkCapacity(size_t chunk)
{
    // Chunk 0 holds 256 records, chunk 1 512, chunk 7 32,768, and chunk 8 reaches the most,
    // 65,536. Testing the chunk number first keeps the shift small however many chunks there are.
    return chunk >= 8 ? kMostChunkRecords : std::min(kFirstChunkRecords << chunk, kMostChunkRecords);
}

// Records are built in place in raw storage and stay at their address while the lot grows, as a
// full chunk is followed by a new one and not copied into a larger one. Invariant: every chunk but
// the last is full, and `inLast` counts the records in the last.
void RecordLot::push_back(FolderRecord record)
{
    if (chunks.empty() || inLast == chunkCapacity(chunks.size() - 1)) {
        const size_t bytes = chunkCapacity(chunks.size()) * sizeof(FolderRecord);
        // Room for the pointer is made before the storage is allocated, so that adding it to the
        // list afterwards cannot throw and lose the storage.
        chunks.reserve(chunks.size() + 1);
        auto* storage = static_cast<FolderRecord*>(::operator new(bytes));
        if (bytes >= kLargePage)
            preferLargePages(storage, bytes);
        chunks.push_back(storage);
        inLast = 0;
    }
    // Placement new, because the slot is raw memory with no record in it to assign to.
    new (chunks.back() + inLast) FolderRecord(std::move(record));
    ++inLast;
    ++count;
}

// `used` must be the number of records actually built in the chunk: the slots after them are raw
// storage, on which a destructor may not run. The slot in the list is set to null, which operator
// delete accepts.
void RecordLot::freeChunk(size_t chunk, size_t used)
{
    std::destroy_n(chunks[chunk], used);
    ::operator delete(chunks[chunk]);
    chunks[chunk] = nullptr;
}

void RecordLot::clear()
{
    // Since each chunk but the last is full, the total tells how many records each one holds:
    // 1,000 records are 256, 512 and then 232.
    size_t left = count;
    for (size_t c = 0; c < chunks.size(); ++c) {
        const size_t used = std::min(left, chunkCapacity(c));
        freeChunk(c, used);
        left -= used;
    }
    chunks.clear();
    count = inLast = 0;
}

namespace {
// Appends `from` to `into` a piece at a time, giving back each piece's pages
// once it is copied (then frees `from`): a million files and their copy are
// never both whole in memory.
template <typename T, typename Adjust>
void moveAcross(std::vector<T, LargePageAllocator<T>>& into, std::vector<T, LargePageAllocator<T>>& from,
                const Adjust& adjust)
{
    // Items in one piece, as many as fit in a large page's bytes, so pages are given back in large
    // runs and not after every item.
    constexpr size_t kPiece = kLargePageBytes / sizeof(T);
    for (size_t at = 0; at < from.size(); at += kPiece) {
        const size_t end = std::min(from.size(), at + kPiece);
        for (size_t i = at; i < end; ++i) {
            // A copy is adjusted, not the source, whose pages are about to be released and must
            // not be read again after that.
            T item = from[i];
            adjust(item);
            into.push_back(item);
        }
        releasePages(from.data() + at, (end - at) * sizeof(T));
    }
    from = {};
}

// Every lot's files in one list: the largest lot's kept in place when it
// has room for all, the others copied after it and freed as they go; gives
// where each lot's files begin in it.
std::vector<uint64_t> gatherFiles(FolderTree& tree, std::vector<FileLot>& fileLots)
{
    // Where each lot's files begin. Lots of 3, 10 and 2 files, with the second kept in place, give
    // 10, 0 and 13: the one in place comes first, the others follow in lot order.
    std::vector<uint64_t> fileStart(fileLots.size(), 0);
    tree.files.clear();
    tree.fileNames.clear();
    tree.owners.clear();
    if (fileLots.empty())
        return fileStart;
    size_t largest = 0, files = 0, names = 0;
    for (size_t lot = 0; lot < fileLots.size(); ++lot) {
        files += fileLots[lot].files.size();
        names += fileLots[lot].names.size();
        if (fileLots[lot].files.size() > fileLots[largest].files.size())
            largest = lot;
    }
    FileLot& first = fileLots[largest];
    // Both the files and the name bytes must fit in the room the lot has already; otherwise
    // appending the other lots would reallocate and hold two copies at once.
    const bool inPlace = first.files.capacity() >= files && first.names.capacity() >= names;
    if (inPlace) {
        tree.files = std::move(first.files);
        tree.fileNames = std::move(first.names);
        tree.owners = std::move(first.owners);
        first = {};
    } else {
        tree.files = {};
        tree.fileNames = {};
        // These flags are static, shared by every vector using the allocators, so they are off
        // just for the two reserves and set back before anything else allocates.
        LargePageAllocator<char>::prefaultsHalf = LargePageAllocator<FileNode>::prefaultsHalf = false;
        tree.files.reserve(files);
        tree.fileNames.reserve(names);
        LargePageAllocator<char>::prefaultsHalf = LargePageAllocator<FileNode>::prefaultsHalf = true;
    }
    for (size_t lot = 0; lot < fileLots.size(); ++lot) {
        if (inPlace && lot == largest)
            continue;
        fileStart[lot] = tree.files.size();
        // Taken before this lot's names are appended: its files point into its own name bytes,
        // which will start here in the joined ones.
        const uint64_t nameBase = tree.fileNames.size();
        // Each lot numbers its owners from 0 by itself, so the same number can mean different
        // owners in two lots. This maps the lot's numbers to places in the tree's table.
        std::vector<uint32_t> ownerPlace(fileLots[lot].owners.size());
        for (uint32_t o = 0; o < ownerPlace.size(); ++o)
            ownerPlace[o] = tree.owners.placeOf(fileLots[lot].owners[o]);
        moveAcross(tree.files, fileLots[lot].files, [nameBase, &ownerPlace](FileNode& file) {
            file.moveName(nameBase);
            // An owner number outside the lot's table stands for no entry in it and is kept as it
            // is.
            if (file.owner < ownerPlace.size())
                file.owner = ownerPlace[file.owner];
        });
        moveAcross(tree.fileNames, fileLots[lot].names, [](char&) {});
        fileLots[lot] = {};
    }
    return fileStart;
}
}   // namespace

// A counting sort by parent: count the children, turn the counts into starts, then fill. Child
// counts of 2, 0, 1, 0 give starts of 0, 2, 2, 3. Nodes are visited in ascending index, so in a
// depth-first tree each folder's children come out in name order. The root is skipped, being its
// own parent.
void indexChildren(FolderTree& tree)
{
    for (FolderNode& node : tree.nodes)
        node.childCount = 0;
    for (size_t i = 1; i < tree.nodes.size(); ++i)
        ++tree.nodes[tree.nodes[i].parent].childCount;
    uint32_t offset = 0;
    for (FolderNode& node : tree.nodes) {
        node.firstChild = offset;
        offset += node.childCount;
        // Reset to serve as the fill position below; once every child is placed it is the count
        // again.
        node.childCount = 0;
    }
    tree.children.resize(offset);
    for (size_t i = 1; i < tree.nodes.size(); ++i) {
        FolderNode& parent = tree.nodes[tree.nodes[i].parent];
        tree.children[parent.firstChild + parent.childCount++] = static_cast<uint32_t>(i);
    }
}

// Link counts are kept apart from the files, for those with several names alone, so a file not
// found there has one. The search needs linkCounts sorted, as keepLinkCounts() leaves it.
uint32_t FolderTree::linksOf(const FileNode& file) const
{
    if (linkCounts.empty())
        return 1;
    // A file record holds an inode but no device, so the device is taken from its folder's
    // identity.
    const LinkCount key{nodes[file.parent].identity.device, file.inode, 0};
    const auto found = std::lower_bound(linkCounts.begin(), linkCounts.end(), key);
    return found != linkCounts.end() && found->device == key.device && found->inode == key.inode ? found->links : 1;
}

namespace {
// The records become nodes in lot order (their parents, for now, in that
// order too), each lot emptied as it goes; gives the root's node, or
// UINT32_MAX when no record is the root.
uint32_t nodesFromRecords(FolderTree& tree, std::vector<RecordLot>& lots, const std::vector<uint32_t>& lotStart,
                          const std::vector<uint64_t>& fileStart)
{
    const uint32_t count = lotStart.back();
    tree.nodes.reserve(count);
    preferLargePages(tree.nodes.data(), count * sizeof(FolderNode));
    uint32_t root = UINT32_MAX;
    for (size_t lot = 0; lot < lots.size(); ++lot) {
        lots[lot].drain([&](FolderRecord&& record) {
            const auto index = static_cast<uint32_t>(tree.nodes.size());
            // The root becomes its own parent, which is why the climbs and loops over parents
            // treat it apart.
            uint32_t parent = index;
            if (record.parent == kNoParent)
                root = index;
            else
                parent = lotStart[record.parent >> 32] + static_cast<uint32_t>(record.parent & UINT32_MAX);
            const auto firstFile = static_cast<uint32_t>(fileStart[lot] + record.firstFile);
            FolderNode& node = tree.nodes.emplace_back();
            node.name = std::move(record.name);
            node.parent = parent;
            node.flag = record.flag;
            // For now just the folder's own figures; addUpSubtrees() turns them into those of the
            // whole subtree.
            node.subtree = record.own;
            node.firstFile = firstFile;
            node.fileCount = record.fileCount;
            node.identity = record.identity;
            node.ownSize = record.ownSize;
            node.ownAllocated = record.ownAllocated;
            node.details = record.details;
            // INT64_MIN marks a folder without files of its own, so that it loses every comparison
            // in spreadNewest().
            node.newestMtime = record.own.files > 0 ? record.newestFile : INT64_MIN;
        });
    }
    return root;
}

// Depth first from the root: each folder, then its children's subtrees in
// name order (bytes). What is not below the root (there should be nothing)
// follows, to be dropped; gives how many are below it.
uint32_t depthFirstOrder(const FolderTree& tree, uint32_t root, std::vector<uint32_t>& order)
{
    const auto count = static_cast<uint32_t>(tree.nodes.size());
    std::vector<uint32_t> first(count + 1, 0);
    // The root is left out because it is its own parent: listed among its own children, it would
    // be pushed again and again and the walk below would not end.
    for (uint32_t i = 0; i < count; ++i)
        if (i != root)
            ++first[tree.nodes[i].parent + 1];
    for (uint32_t i = 0; i < count; ++i)
        first[i + 1] += first[i];
    std::vector<uint32_t> kids(first.back());
    {
        // A moving copy of the starts, one fill position per folder, since `first` itself is still
        // needed to find each folder's run.
        std::vector<uint32_t> filled(first.begin(), first.end() - 1);
        for (uint32_t i = 0; i < count; ++i)
            if (i != root)
                kids[filled[tree.nodes[i].parent]++] = i;
    }
    for (uint32_t i = 0; i < count; ++i)
        std::sort(kids.begin() + first[i], kids.begin() + first[i + 1],
                  [&tree](uint32_t a, uint32_t b) { return tree.nodes[a].name < tree.nodes[b].name; });
    order.clear();
    order.reserve(count);
    // An explicit stack, so that a very deep tree costs heap memory and not call stack.
    std::vector<uint32_t> stack{root};
    while (!stack.empty()) {
        const uint32_t node = stack.back();
        stack.pop_back();
        order.push_back(node);
        // Pushed last to first, so that the first child by name is popped next and its whole
        // subtree comes before its sibling.
        for (uint32_t k = first[node + 1]; k-- > first[node];)
            stack.push_back(kids[k]);
    }
    const auto reached = static_cast<uint32_t>(order.size());
    std::vector<bool> seen(count, false);
    for (uint32_t node : order)
        seen[node] = true;
    // Nodes that were not reached still get a place at the end: moveIntoOrder() needs `order` to
    // name every node exactly once.
    for (uint32_t i = 0; i < count; ++i)
        if (!seen[i])
            order.push_back(i);
    return reached;
}

// Each node moved to its place in `order`, in place (following each cycle
// of the permutation), its parent by its new place; gives each old node's
// new place.
std::vector<uint32_t> moveIntoOrder(FolderTree& tree, uint32_t root, std::vector<uint32_t> order)
{
    const auto count = static_cast<uint32_t>(tree.nodes.size());
    // The inverse of `order`: order[k] is the old index of the node that goes to k, place[i] the
    // new index of old node i.
    std::vector<uint32_t> place(count);
    for (uint32_t k = 0; k < count; ++k)
        place[order[k]] = k;
    // Done before the nodes move, while `place` can be applied to each parent once, whatever
    // position the node is in.
    for (FolderNode& node : tree.nodes)
        node.parent = place[node.parent];
    tree.nodes[root].parent = 0;
    for (uint32_t start = 0; start < count; ++start) {
        // Either the node is in its place already, or an earlier cycle filled this slot and marked
        // it.
        if (order[start] == start || order[start] == UINT32_MAX)
            continue;
        // One node is held aside to open a gap, and the cycle is followed until it closes. With
        // order 2, 0, 1: node 2 moves to 0, node 1 to 2, and the held node 0 to 1.
        FolderNode held = std::move(tree.nodes[start]);
        uint32_t at = start;
        for (;;) {
            const uint32_t from = order[at];
            order[at] = UINT32_MAX;
            if (from == start) {
                tree.nodes[at] = std::move(held);
                break;
            }
            tree.nodes[at] = std::move(tree.nodes[from]);
            at = from;
        }
    }
    return place;
}

// The files of the folders from `begin` up to `end`: theirs, in name
// order. Sorted by the first eight bytes of each name as one number (a
// name holds no NUL, so a shorter one padded with zeros sorts first, as by
// bytes), the rest compared only on a tie, then moved into place: most
// comparisons touch no name.
void sortFilesOf(FolderTree& tree, uint32_t begin, uint32_t end)
{
    struct Keyed {
        uint64_t key;
        uint32_t at;
    };
    std::vector<Keyed> keyed;
    std::vector<FileNode> moved;
    for (uint32_t i = begin; i < end; ++i) {
        const FolderNode& node = tree.nodes[i];
        const auto first = tree.files.begin() + node.firstFile;
        // Parents are set here, for folders with one file too, as the folders' indices are final
        // by now.
        for (auto file = first; file != first + node.fileCount; ++file)
            file->parent = i;
        if (node.fileCount < 2)
            continue;
        keyed.clear();
        for (uint32_t k = 0; k < node.fileCount; ++k) {
            const std::string_view name = tree.fileName(first[k]);
            uint64_t key = 0;
            // "ab" becomes 0x6162 followed by six zero bytes. The cast to unsigned char matters: a
            // byte above 127, as in UTF-8 names, would otherwise be sign-extended and spoil the
            // key.
            for (size_t b = 0; b < 8; ++b)
                key = key << 8 | (b < name.size() ? static_cast<unsigned char>(name[b]) : 0u);
            keyed.push_back({key, k});
        }
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (a.key != b.key)
                return a.key < b.key;
            const std::string_view x = tree.fileName(first[a.at]), y = tree.fileName(first[b.at]);
            // Equal keys mean the first eight bytes agree. The min keeps substr() from throwing on
            // shorter names, for which nothing is left to compare.
            return x.substr(std::min<size_t>(8, x.size())) < y.substr(std::min<size_t>(8, y.size()));
        });
        moved.clear();
        // The comparisons read names through the files' old positions, so the files are put in
        // order in a side buffer and copied back once the sort is done.
        for (const Keyed& k : keyed)
            moved.push_back(first[k.at]);
        std::copy(moved.begin(), moved.end(), first);
    }
}

// Every folder's files in name order: the folders shared out in runs of
// about equal files among a few threads (each folder's files are its own),
// a million files sorted in a sixth of one thread's time.
void sortFilesByName(FolderTree& tree)
{
    constexpr size_t kFilesAlone = 50'000;   // fewer sort faster than threads start
    const unsigned threads = tree.files.size() < kFilesAlone ? 1 : std::min(8u, usableProcessors());
    const auto count = static_cast<uint32_t>(tree.nodes.size());
    if (threads <= 1) {
        sortFilesOf(tree, 0, count);
        return;
    }
    std::vector<uint32_t> starts{0};
    // Files per thread, rounded up: 100,000 files on 8 threads give 12,501.
    const size_t share = tree.files.size() / threads + 1;
    size_t held = 0;
    for (uint32_t i = 0; i < count; ++i) {
        held += tree.nodes[i].fileCount;
        // A run ends after the folder that fills it, so a folder is never split and a huge one
        // makes its run longer. There are at most `threads` runs; the last takes what is left.
        if (held >= share && starts.size() < threads) {
            starts.push_back(i + 1);
            held = 0;
        }
    }
    starts.push_back(count);
    std::vector<std::thread> running;
    // Run 0 is kept for this thread, after the others have started. The threads share the nodes
    // and name bytes for reading and write to separate ranges of files.
    for (size_t part = 1; part + 1 < starts.size(); ++part) {
        try {
            running.emplace_back(sortFilesOf, std::ref(tree), starts[part], starts[part + 1]);
        } catch (const std::system_error&) {
            sortFilesOf(tree, starts[part], starts[part + 1]);   // no thread to be had: here
        }
    }
    sortFilesOf(tree, starts[0], starts[1]);
    for (std::thread& thread : running)
        thread.join();
}

// The link counts of the files with several names, one per file, sorted.
void keepLinkCounts(FolderTree& tree, const std::vector<LinkedFile>& linked)
{
    tree.linkCounts.clear();
    tree.linkCounts.reserve(linked.size());
    for (const LinkedFile& name : linked)
        tree.linkCounts.push_back({name.device, name.inode, name.links});
    std::sort(tree.linkCounts.begin(), tree.linkCounts.end());
    // `linked` has an entry for each name met, so a file found under three names is there three
    // times; sorting has put these side by side for unique().
    tree.linkCounts.erase(
        std::unique(tree.linkCounts.begin(), tree.linkCounts.end(),
                    [](const LinkCount& a, const LinkCount& b) { return a.device == b.device && a.inode == b.inode; }),
        tree.linkCounts.end());
}

// The files of several names, by the names met (their folders as nodes of
// a depth-first tree, whose own figures are not summed yet): each whose
// every name was met frees its blocks at the lowest folder holding them
// all, and is shared by the folders on the way from each name up to it;
// the others free nothing and are shared by every folder above a name.
void countLinkedFreed(FolderTree& tree, std::vector<LinkedFile> linked)
{
    for (FolderNode& node : tree.nodes)
        node.sharedBytes = 0;
    std::sort(linked.begin(), linked.end());
    // Marked with the index in `linked` where a file's names begin, which differs from file to
    // file, so the marks need no clearing between files.
    std::vector<uint64_t> sharedMark(tree.nodes.size(), UINT64_MAX);   // by node: the last file it shares
    for (size_t first = 0, next = 0; first < linked.size(); first = next) {
        uint32_t links = 0;
        auto lowest = static_cast<uint32_t>(linked[first].folder);
        for (next = first; next < linked.size() && linked[next].device == linked[first].device &&
             linked[next].inode == linked[first].inode;
             ++next) {
            links = std::max(links, linked[next].links);
            // In depth-first order a folder comes before everything below it.
            for (auto at = static_cast<uint32_t>(linked[next].folder); at != lowest;) {
                // The node with the higher index cannot be above the other, so it is the one to
                // climb. With a = 1, a/b = 2 and a/c = 3, names in 2 and 3 climb to 1 and meet
                // there. Node 0 is the lowest index, so they meet there at the latest.
                if (at > lowest)
                    at = tree.nodes[at].parent;
                else
                    lowest = tree.nodes[lowest].parent;
            }
        }
        // With 3 links and 2 names met, another name keeps the blocks in use, so removing what was
        // measured would not free them.
        const bool allMet = next - first >= links;
        const uint64_t blocks = linked[first].allocated;
        if (allMet)
            addBytes(tree.nodes[lowest].subtree.freedBytes, blocks);
        for (size_t n = first; n < next; ++n)
            for (auto at = static_cast<uint32_t>(linked[n].folder); !(allMet && at == lowest);
                 at = tree.nodes[at].parent) {
                // An earlier name of the same file came this way, so everything above is marked
                // too; going on would count the blocks twice.
                if (sharedMark[at] == first)
                    break;
                sharedMark[at] = first;
                addBytes(tree.nodes[at].sharedBytes, blocks);
                // Needed for files with a name not met, whose climb goes through the root: the
                // root's parent is itself.
                if (at == 0)
                    break;
            }
    }
}
}   // namespace

namespace {
// Each folder's newest file's time, from each folder's own files' newest
// (INT64_MIN: none) up through its subfolders; a folder with no file below
// it keeps its own time.
void spreadNewest(FolderTree& tree)
{
    // From the end down to node 1, so a folder has its children's times before it passes its own
    // on.
    for (size_t i = tree.nodes.size(); i-- > 1;) {
        int64_t& above = tree.nodes[tree.nodes[i].parent].newestMtime;
        above = std::max(above, tree.nodes[i].newestMtime);
    }
    // Done after the spreading, so that the time of a folder without files does not count as a
    // file's in the folders above it.
    for (FolderNode& node : tree.nodes)
        if (node.newestMtime == INT64_MIN)
            node.newestMtime = node.details.mtime;
}
}   // namespace

// The order of the steps matters. Files are gathered first, as nodes need their starts; nodes
// reach their final places before anything is indexed by them; blocks of linked files are credited
// before addUpSubtrees() carries them upwards; and files are sorted last, when their folders'
// indices are settled.
void buildFolderTree(FolderTree& tree, std::vector<RecordLot> lots, const std::string& rootName,
                     std::vector<LargeFile> largest, std::vector<FileLot> fileLots, std::vector<LinkedFile> linked)
{
    tree.nodes.clear();
    tree.children.clear();
    // Node index at which each lot begins, with the total at the end: lots of 3 and 5 records give
    // 0, 3, 8.
    std::vector<uint32_t> lotStart(lots.size() + 1, 0);
    for (size_t lot = 0; lot < lots.size(); ++lot)
        lotStart[lot + 1] = lotStart[lot] + static_cast<uint32_t>(lots[lot].size());
    // Files are looked up by the same lot number as records, so there must be a file lot, perhaps
    // empty, for every record lot.
    fileLots.resize(std::max(fileLots.size(), lots.size()));
    // What each lot left out, its folders by record for now.
    tree.leftOut.clear();
    for (FileLot& lot : fileLots)
        std::move(lot.leftOut.begin(), lot.leftOut.end(), std::back_inserter(tree.leftOut));
    const std::vector<uint64_t> fileStart = gatherFiles(tree, fileLots);
    const uint32_t root = nodesFromRecords(tree, lots, lotStart, fileStart);
    if (root == UINT32_MAX) {
        tree.nodes.clear();
        tree.files.clear();
        tree.fileNames.clear();
        return;
    }
    tree.nodes[root].name = rootName;

    std::vector<uint32_t> order;
    const uint32_t reached = depthFirstOrder(tree, root, order);
    const std::vector<uint32_t> place = moveIntoOrder(tree, root, std::move(order));
    // Unreached nodes were placed at the end, so shortening the list drops exactly those.
    tree.nodes.resize(reached);
    // Resolved like a record's parent, then by `place` to the final index. `place` still covers
    // dropped nodes, whose entries end up at `reached` or above and are erased next.
    for (LeftOutEntry& entry : tree.leftOut)
        entry.parent = place[lotStart[entry.parent >> 32] + static_cast<uint32_t>(entry.parent & UINT32_MAX)];
    std::erase_if(tree.leftOut, [reached](const LeftOutEntry& entry) { return entry.parent >= reached; });
    std::stable_sort(tree.leftOut.begin(), tree.leftOut.end(),
                     [](const LeftOutEntry& a, const LeftOutEntry& b) { return a.parent < b.parent; });
    // UINT64_MAX stands for a name with no folder to credit. It stays above `reached` and is
    // erased, which leaves its file with fewer names met than it has links.
    for (LinkedFile& name : linked)
        name.folder = name.folder == UINT64_MAX
            ? UINT64_MAX
            : place[lotStart[name.folder >> 32] + static_cast<uint32_t>(name.folder & UINT32_MAX)];
    std::erase_if(linked, [reached](const LinkedFile& name) { return name.folder >= reached; });
    keepLinkCounts(tree, linked);

    indexChildren(tree);
    countLinkedFreed(tree, std::move(linked));
    spreadNewest(tree);
    addUpSubtrees(tree);
    sortFilesByName(tree);

    std::sort(largest.begin(), largest.end(), FileOrder{tree.fileRank, tree.fileFigure});
    if (largest.size() > tree.largestFilesWanted)
        largest.resize(tree.largestFilesWanted);
    tree.largestFiles = std::move(largest);
}

// Works the freed bytes out anew from the files kept in the tree, leaving the other figures alone.
// It starts from zero, so it can be repeated. Files with several names go to countLinkedFreed(),
// the rest to their own folder.
void countFreed(FolderTree& tree)
{
    for (FolderNode& node : tree.nodes)
        node.subtree.freedBytes = 0;
    std::vector<LinkedFile> linked;
    for (const FileNode& file : tree.files) {
        if (const uint32_t links = tree.linksOf(file); links > 1)
            linked.push_back(
                {tree.nodes[file.parent].identity.device, file.inode, file.size, links, file.allocated, file.parent});
        else
            addBytes(tree.nodes[file.parent].subtree.freedBytes, file.allocated);
    }
    countLinkedFreed(tree, std::move(linked));
    // Sums freedBytes alone: the other figures already cover whole subtrees, and addUpSubtrees()
    // would count them twice.
    for (size_t i = tree.nodes.size(); i-- > 1;)
        addBytes(tree.nodes[tree.nodes[i].parent].subtree.freedBytes, tree.nodes[i].subtree.freedBytes);
}

// Must run once on nodes that hold just their own figures; a second run would add subtrees again.
// For a chain of folders with 1, 2 and 4 files, the middle one becomes 6, then the root 7.
void addUpSubtrees(FolderTree& tree)
{
    // Descendants come after their folder: summing from the end adds each
    // whole subtree into its parent.
    for (size_t i = tree.nodes.size(); i-- > 1;)
        tree.nodes[tree.nodes[i].parent].subtree.add(tree.nodes[i].subtree);
}

// The same result as during building, but taken from the kept files' times, for a tree whose files
// are at hand and whose folders' times are not.
void countNewest(FolderTree& tree)
{
    for (FolderNode& node : tree.nodes)
        node.newestMtime = INT64_MIN;
    for (const FileNode& file : tree.files) {
        int64_t& newest = tree.nodes[file.parent].newestMtime;
        newest = std::max<int64_t>(newest, file.mtime);
    }
    spreadNewest(tree);
}

// Marks folders that could not be read together with every folder above them, since the sums of
// those lack something too.
std::vector<bool> partlyRead(const FolderTree& tree)
{
    std::vector<bool> partly(tree.nodes.size(), false);
    // Depth first: from the end, each folder's mark reaches its parent.
    for (size_t i = tree.nodes.size(); i-- > 0;) {
        if (tree.nodes[i].flag == FolderFlag::ReadError)
            partly[i] = true;
        if (i > 0 && partly[i])
            partly[tree.nodes[i].parent] = true;
    }
    return partly;
}

Unread unreadIn(const FolderTree& tree)
{
    Unread unread;
    for (const FolderNode& node : tree.nodes)
        unread.folders += node.flag == FolderFlag::ReadError ? 1 : 0;
    for (const FileNode& file : tree.files)
        unread.files += file.kind == FileKind::Unknown ? 1 : 0;
    return unread;
}

bool FileFilter::takes(const FolderTree& tree, const FileNode& file) const
{
    // A negative type stands for any type.
    if (type >= 0 && file.type != type)
        return false;
    if (byExtension && extensionOf(tree.fileName(file)) != extension)
        return false;
    // Without a condition on time or owner the file's details do not matter, so files lacking them
    // still pass.
    if (!changedFrom && !changedBefore && !uid && !gid)
        return true;
    // With such a condition, a file whose time and owner are not known cannot be shown to meet it
    // and is left out.
    if (!file.hasDetails())
        return false;
    const Owner owner = tree.ownerOf(file);
    // The start is included and the end is not: from 100 before 200 takes 100 and 199 but not 200,
    // so adjoining ranges share no file.
    return (!changedFrom || file.mtime >= *changedFrom) && (!changedBefore || file.mtime < *changedBefore) &&
        (!uid || owner.uid == *uid) && (!gid || owner.gid == *gid);
}

// Gives indices into the tree's files, largest first, with the amount worked out once per file.
// Equal amounts go by index, so repeated calls on the same tree agree.
std::vector<uint32_t> largestFiles(const FolderTree& tree, size_t count, size_t sizeIndex, Figure figure,
                                   const FileFilter& filter)
{
    struct Ranked {
        uint64_t amount;
        uint32_t file;
    };
    const bool all = filter.takesAll();
    std::vector<Ranked> ranked;
    // With a filter the number that will pass is not known, so the list grows as needed and does
    // not take room for every file.
    ranked.reserve(all ? tree.files.size() : 0);
    for (uint32_t f = 0; f < tree.files.size(); ++f)
        if (all || filter.takes(tree, tree.files[f]))
            ranked.push_back({FolderTree::amount(tree.fileFigures(tree.files[f]), sizeIndex, figure), f});
    const auto first = [](const Ranked& a, const Ranked& b) {
        return a.amount != b.amount ? a.amount > b.amount : a.file < b.file;
    };
    const size_t kept = std::min(count, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(), first);
    std::vector<uint32_t> files(kept);
    for (size_t i = 0; i < kept; ++i)
        files[i] = ranked[i].file;
    return files;
}
