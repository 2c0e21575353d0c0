// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/Removal.h"

#include "core/format/Translate.h"
#include "core/measure/FolderSource.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace {
// Strips every slash at the end but leaves a lone "/" standing: "/data//" becomes "/data", and
// "//" becomes "/". An empty path stays empty.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A name that would lead anywhere but one step down.
bool isPlainName(const std::string& name)
{
    // The NUL test matters because a system call reads a path only up to its first NUL, so a
    // longer name would act on a different, shorter one.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos;
}

// The way from the tree's root down to `folder`, then to `last` in it.
ItemPlace placeIn(const FolderTree& tree, uint32_t folder, std::string last)
{
    ItemPlace place;
    place.root = tree.nodes[0].name;
    place.names.push_back(std::move(last));
    // Climbs by parent links, so both lists fill from the bottom up. Node 0 gives its identity but
    // no name, since its name is already `place.root`. That keeps the lists equally long.
    for (uint32_t node = folder;; node = tree.nodes[node].parent) {
        place.holders.push_back(tree.nodes[node].identity);
        if (node == 0)
            break;
        place.names.push_back(tree.nodes[node].name);
    }
    // After both reversals, holders[i] is the folder that contains names[i]. For "c" in a/b below
    // root r, names are a, b, c and holders are r, a, b.
    std::reverse(place.names.begin(), place.names.end());
    std::reverse(place.holders.begin(), place.holders.end());
    return place;
}
}   // namespace

RemovalItem folderItem(const FolderTree& tree, uint32_t node)
{
    RemovalItem item{tree.pathOf(node), true, FileKind::Regular, tree.nodes[node].identity, {}};
    item.diskBytes = tree.nodes[node].subtree.allocatedBytes;
    // A subtree's nodes lie side by side from `node` up to `end`, so this adds the folder's own
    // blocks and those of each folder below it. With 8192 bytes in files and two folders of 4096
    // each, the item gets 16384.
    for (uint32_t i = node, end = tree.subtreeEnd(node); i < end; ++i)
        item.diskBytes += tree.nodes[i].ownAllocated;
    // Leaving `place.names` empty marks the measured folder, and removeItem refuses an item
    // without names. Node 0 must not reach placeIn, which would list the root as a name inside
    // itself.
    if (node == 0)
        item.place.root = tree.nodes[0].name;   // nothing below it: the measured folder itself
    else
        item.place = placeIn(tree, tree.nodes[node].parent, tree.nodes[node].name);
    return item;
}

// A file node stores only its inode, so the device is taken from the folder that holds it.
// `diskBytes` stays 0 for a file.
RemovalItem fileItem(const FolderTree& tree, uint32_t file)
{
    const FileNode& f = tree.files[file];
    RemovalItem item{tree.filePath(file),
                     false,
                     f.kind,
                     {tree.nodes[f.parent].identity.device, f.inode},
                     {},
                     placeIn(tree, f.parent, std::string(tree.fileName(f)))};
    // The stamp is a stand-by for a missing inode only. Without inode and details the item carries
    // neither, and removeItem then refuses it.
    if (f.inode == 0 && f.hasDetails())
        item.stamp = FileStamp{f.size, f.mtime};
    return item;
}

RemovalSelection removalSelection(const FolderTree& tree, const std::vector<MapKey>& keys, size_t sizeIndex,
                                  Figure figure)
{
    // Collected in full before any item is taken, so the result does not depend on the order of
    // the keys: a file listed ahead of its selected folder is still left out.
    std::unordered_set<uint32_t> folders;
    for (MapKey key : keys)
        if (!isFileKey(key) && key != 0 && key < tree.nodes.size())
            folders.insert(static_cast<uint32_t>(key));
    // Starts from the item's parent, not the item, or each selected folder would count as below
    // itself. With a and a/b/file both selected, the climb from b reaches a, so only a is taken
    // and its amount is counted once.
    const auto belowAnother = [&](uint32_t up) {
        for (; up != 0; up = tree.nodes[up].parent)
            if (folders.contains(up))
                return true;
        return false;
    };
    RemovalSelection selection;
    std::unordered_set<MapKey> taken;
    for (MapKey key : keys) {
        if (!taken.insert(key).second)
            continue;
        // File keys and folder keys share one list. A file index past the end is skipped, and so
        // is a folder key that the first pass did not accept, such as 0 for the measured folder.
        if (isFileKey(key)) {
            const uint32_t file = fileOfKey(key);
            if (file >= tree.files.size() || belowAnother(tree.files[file].parent))
                continue;
            selection.amount += FolderTree::amount(tree.fileFigures(tree.files[file]), sizeIndex, figure);
            selection.items.push_back(fileItem(tree, file));
        } else if (folders.contains(static_cast<uint32_t>(key))) {
            const auto node = static_cast<uint32_t>(key);
            if (belowAnother(tree.nodes[node].parent))
                continue;
            selection.amount += FolderTree::amount(tree.nodes[node].subtree, sizeIndex, figure);
            selection.items.push_back(folderItem(tree, node));
        }
    }
    return selection;
}

namespace {
// What the names taken frees: each file's allocated blocks once all its
// names are among them. Without the files kept, a folder's allocated bytes.
class FreedSpace {
public:
    explicit FreedSpace(const FolderTree& shown) : tree(shown) { }
    void takeFile(uint32_t index)
    {
        const FileNode& file = tree.files[index];
        const uint32_t links = tree.linksOf(file);
        // Counts the names taken per device and inode, and adds the blocks when the last one goes.
        // For a file with 3 links and 4096 bytes, the first two names add nothing and the third
        // adds 4096. Each name must be passed in just once, or the count is reached too early.
        if (links <= 1 || ++names[{tree.nodes[file.parent].identity.device, file.inode}] == links)
            addBytes(freed, file.allocated);
    }
    void takeFolder(uint32_t node)
    {
        // With no file nodes to go through, link counts are unknown here, so the folder's total is
        // taken as it is, even if some of its files have names elsewhere.
        if (!tree.keepsFiles || tree.files.empty()) {
            addBytes(freed, tree.nodes[node].subtree.allocatedBytes);
            return;
        }
        for (uint32_t n = node, end = tree.subtreeEnd(node); n < end; ++n) {
            const FolderNode& folder = tree.nodes[n];
            for (uint32_t f = folder.firstFile; f < folder.firstFile + folder.fileCount; ++f)
                takeFile(f);
        }
    }
    uint64_t bytes() const { return freed; }

private:
    const FolderTree& tree;
    std::map<std::pair<uint64_t, uint64_t>, uint32_t> names;   // of the files with several
    uint64_t freed = 0;
};
}   // namespace

// Pairs outcome i with item i, so both lists must be in the same order; outcomes may be fewer, and
// items without one are passed over. Node and file indices in the edit belong to `tree` as given
// here.
RemovalResult resultOfRemovals(Removal removal, const FolderTree& tree, const std::vector<RemovalItem>& items,
                               const std::vector<RemovalOutcome>& outcomes)
{
    RemovalResult result;
    result.edit.namesGone = removal == Removal::Delete;
    FreedSpace freed(tree);
    for (size_t i = 0; i < outcomes.size() && i < items.size(); ++i) {
        const RemovalItem& item = items[i];
        // A folder deleted in part is only listed for a new walk. It adds nothing to `freed` or
        // `removedItems`, even though some of its entries are gone.
        if (outcomes[i].state == RemovalOutcome::Partly)
            result.walkAgain.push_back(item.path);
        if (outcomes[i].state != RemovalOutcome::Removed)
            continue;
        if (outcomes[i].trashed.inMemory)
            result.trashInMemory = outcomes[i].trashed.trash;
        if (item.isFolder) {
            // Items are looked up again by path. One that is no longer in the tree, or that
            // resolves to the root, leaves the edit and `freed` alone but still counts in
            // `removedItems`.
            if (const uint32_t node = tree.folderAt(item.path); node != FolderTree::kNotFound && node != 0) {
                result.edit.removedFolders.push_back(node);
                freed.takeFolder(node);
            }
        } else if (const uint32_t file = tree.fileAt(item.path); file != FolderTree::kNotFound) {
            result.edit.removedFiles.push_back(file);
            freed.takeFile(file);
        }
        ++result.removedItems;
    }
    result.freed = freed.bytes();
    return result;
}

ScanHere scanIsHere(const FolderTree& scan)
{
    if (scan.nodes.empty())
        return ScanHere::NotHere;
    const FolderNode& root = scan.nodes[0];
    // Tested before the disk is asked: a zero device or inode could not be compared with what is
    // found at the path.
    if (root.identity.device == 0 || root.identity.inode == 0)
        return ScanHere::NamesNoIdentity;
    const PathStatus here = statusOf(root.name);
    return here.exists && here.isFolder && here.identity == root.identity ? ScanHere::Yes : ScanHere::NotHere;
}

std::string removalFailureText(const RemovalFailure& failure)
{
    std::string system = errorText(failure.error);
    // Only a plain system error leaves the switch by `break` and is given in the system's words
    // alone; the other problems return a phrase of their own.
    switch (failure.problem) {
    case RemovalProblem::System:
        break;
    case RemovalProblem::CannotMake:
        return fillIn(translate("Removal", "cannot make %1: %2"), {failure.detail, system});
    case RemovalProblem::CannotOpen:
        return fillIn(translate("Removal", "cannot open %1: %2"), {failure.detail, system});
    case RemovalProblem::CannotWrite:
        return fillIn(translate("Removal", "cannot write %1: %2"), {failure.detail, system});
    case RemovalProblem::NotOwnFolder:
        return fillIn(translate("Removal", "%1 is not a folder of your own"), {failure.detail});
    case RemovalProblem::NoTopFolder:
        return translate("Removal", "the top folder of its filesystem cannot be found");
    case RemovalProblem::NoTrash:
        // An error of 0 means the system gave no reason, so the phrase without one is used.
        return failure.error != 0
            ? fillIn(translate("Removal", "no trash of yours on the filesystem of %1: %2"), {failure.detail, system})
            : fillIn(translate("Removal", "no trash of yours on the filesystem of %1"), {failure.detail});
    case RemovalProblem::TrashFull:
        return translate("Removal", "the trash holds too many items of that name");
    case RemovalProblem::ReplacedAsMoved:
        return translate("Removal", "another file took its place as it was moved: it stays");
    case RemovalProblem::MountedThere:
        return translate("Removal", "a filesystem is mounted there");
    case RemovalProblem::ReplacedAsDeleted:
        return translate("Removal", "another folder took its place while it was deleted");
    case RemovalProblem::MovedAsDeleted:
        return translate("Removal", "it was moved while it was deleted");
    }
    return system;
}

// Works in a fixed order: check the item's own data, hold it on disk, compare it with the walk,
// check mounts, trash and permission, and only then move or delete. Each refusal returns before
// anything is taken away.
RemovalOutcome removeItem(Removal removal, const RemovalItem& item, const std::string& measuredRoot,
                          const std::function<bool()>& shouldStop, std::atomic<uint64_t>& removed)
{
    RemovalOutcome outcome;
    // Sets only the reason, because `state` starts out as Refused.
    const auto refused = [&outcome](std::string reason) {
        outcome.reason = std::move(reason);
        return outcome;
    };
    const ItemPlace& place = item.place;
    if (place.names.empty() || withoutTrailingSlash(place.root) != withoutTrailingSlash(measuredRoot) ||
        !std::all_of(place.names.begin(), place.names.end(), isPlainName))
        return refused(translate("Removal", "it is the measured folder or lies outside it"));
    // A scan that does not say which file it was (ncdu's and gdu's name
    // inodes of hard links only, and a scan without times no size and time
    // to know it by): nothing can tell it from another.
    const bool byStamp = item.identity.inode == 0 && !item.isFolder && item.stamp;
    if (item.identity.inode == 0 && !byStamp)
        return refused(translate("Removal", "the scan does not say which file it was"));
    HeldItem held;
    int error = 0;
    switch (holdItem(place, held, error)) {
    case HoldResult::Held:
        break;
    case HoldResult::Gone:
        return refused(translate("Removal", "it is no longer there"));
    case HoldResult::Changed:
        return refused(translate("Removal", "it changed since it was measured"));
    case HoldResult::Unknown:
        return refused(translate("Removal", "the scan does not say which folder holds it"));
    case HoldResult::Failed:
        outcome.reason = errorText(error);
        return outcome;
    }
    // Set before the steps below, since a failed move to the trash reports this path.
    held.path = withoutTrailingSlash(item.path);
    // Another file in its place since the walk: never taken for it.
    const PathStatus& now = held.status;
    // By stamp, device, size and last change must all agree; otherwise device and inode must.
    const bool same = byStamp
        ? now.identity.device == item.identity.device && FileStamp{now.size, now.mtime} == *item.stamp
        : now.identity == item.identity;
    // Kinds are compared for files only, as a folder's item carries Regular merely as a filler.
    if (now.isFolder != item.isFolder || !same || (!item.isFolder && now.kind != item.kind))
        return refused(translate("Removal", "it changed since it was measured"));
    if (isMountPoint(held))
        return refused(translate("Removal", "a filesystem is mounted there"));
    if (holdsMountPoints(held))
        return refused(translate("Removal", "a filesystem is mounted inside it"));
    if (touchesTrash(held))
        return refused(translate("Removal", "it is a trash folder or holds one"));
    // Asked for deletions only. The second argument is false just for a symbolic link.
    if (removal == Removal::Delete && !mayWriteHeld(held, item.kind != FileKind::Link))
        return refused(translate("Removal", "you may not change it"));

    if (removal == Removal::Trash) {
        RemovalFailure why;
        if (moveToTrash(held, outcome.trashed, why, item.diskBytes)) {
            outcome.state = RemovalOutcome::Removed;
            // A move to the trash counts as one entry, however much a folder holds.
            outcome.removed = 1;
            ++removed;
        } else {
            outcome.state = RemovalOutcome::Failed;
            why.path = held.path;
            why.reason = removalFailureText(why);
            outcome.failures.push_back(std::move(why));
        }
        return outcome;
    }
    // `removed` may already hold the count of earlier items, so this item's share is the
    // difference: 120 before and 150 after gives 30. Nothing else may add to it meanwhile.
    const uint64_t before = removed.load();
    DeletionProgress progress{removed, shouldStop};
    const bool gone = removeTree(held, progress, outcome.failures);
    outcome.removed = removed.load() - before;
    // The failures get their wording here, from the problem and error code each one carries.
    for (RemovalFailure& failure : outcome.failures)
        failure.reason = removalFailureText(failure);
    outcome.stopped = progress.stopped;
    if (gone)
        outcome.state = RemovalOutcome::Removed;
    else
        outcome.state = item.isFolder && outcome.removed != 0 ? RemovalOutcome::Partly : RemovalOutcome::Failed;
    return outcome;
}
