// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking away what a breakdown found: moving files and folders to the
// trash or deleting them, item by item, with the rules that keep anything
// from being lost by mistake. An item is refused, untouched, when it is the
// measured folder or lies outside it, when it or a folder on the way to it
// changed since the walk (another file in its place, a folder moved or
// swapped for a link), is a mount point or holds one, is a trash folder,
// lies in one or holds one, or, to be deleted, is not the user's to change. A failure part-way
// stops nothing else. Runs on any thread; the window's job calls it off the
// UI thread.

#include "core/measure/FolderTree.h"
#include "core/measure/ItemIdentity.h"
#include "core/measure/TreeEdit.h"
#include "core/measure/Treemap.h"
#include "platform/FileRemoval.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class Removal { Trash, Delete };

// One item as the walk met it.
struct RemovalItem {
    std::string path;   // raw bytes, as the user is shown it
    bool isFolder = false;
    FileKind kind = FileKind::Regular;   // of a file
    // A folder's own; a file's folder's device and its own inode.
    FolderIdentity identity;
    // A file a scan names without its inode (as ncdu's name files of one
    // name): its size and last change, when the scan gives them.
    std::optional<FileStamp> stamp;
    // How it is reached: from the measured folder down, name by name, each
    // folder on the way with the identity the walk gave it.
    ItemPlace place;
    // A folder's disk use as du -B1 counts it (its files' blocks and its
    // folders' own), for the trash's directorysizes.
    uint64_t diskBytes = 0;
};

// A tree's folder or kept file as an item to take away.
RemovalItem folderItem(const FolderTree& tree, uint32_t node);
RemovalItem fileItem(const FolderTree& tree, uint32_t file);

// What a selection of the tree's items (folders' nodes, files' MapKeys)
// takes away: each item once, none that lies below another selected folder
// (it goes with it), never the measured folder itself; and the figure they
// hold, at `sizeIndex` by `figure`, as the confirmation says it.
struct RemovalSelection {
    std::vector<RemovalItem> items;
    uint64_t amount = 0;
};
RemovalSelection removalSelection(const FolderTree& tree, const std::vector<MapKey>& keys, size_t sizeIndex,
                                  Figure figure);

struct RemovalOutcome {
    enum State {
        Removed,   // gone (to the trash, or for good)
        Refused,   // untouched: `reason` says why
        Failed,   // untouched: the system refused (`failures`)
        Partly,   // a folder deleted in part: what is left must be walked again
    };
    State state = Refused;
    bool stopped = false;   // Stop ended it (Partly), or came before it (Failed)
    uint64_t removed = 0;   // entries a deletion removed of it
    std::string reason;   // Refused: one phrase, translated
    std::vector<RemovalFailure> failures;   // Failed, Partly: each path and the system's reason
    Trashed trashed;   // Removed to the trash: where it went
};

// What finished removals do to the tree they were taken from: the items
// gone leave it (`edit`), and each folder deleted in part is to be walked
// again so that its figures stay true. `freed` is what the filesystem gets
// back (a deletion now; to the trash: when the trash is emptied): the
// blocks allocated to each file whose every name went, each file once: a
// sparse file its written blocks, a file with a hard link left nothing. An
// item no longer in the tree counts for nothing. A deletion takes each name
// gone off its file's link count.
struct RemovalResult {
    TreeEdit edit;
    uint64_t freed = 0;
    uint64_t removedItems = 0;
    std::vector<std::string> walkAgain;   // paths, in the order the items came
    // A trash used that is held in memory (tmpfs), which desktops do not
    // show and which is gone at the next start; empty when none was.
    std::string trashInMemory;
};
RemovalResult resultOfRemovals(Removal removal, const FolderTree& tree, const std::vector<RemovalItem>& items,
                               const std::vector<RemovalOutcome>& outcomes);

// Whether the files of a scan may be acted on from this machine: only when
// its measured folder is here, the very folder scanned (device and inode);
// each folder on the way to an item is compared again when it is acted on.
enum class ScanHere {
    Yes,
    NamesNoIdentity,   // the scan gives its folder no device or inode (ncdu's, gdu's)
    NotHere,   // no such folder here, or another one at its path
};
ScanHere scanIsHere(const FolderTree& scan);

// A failure in words, in the window's language (the system's reason as the
// system gives it).
std::string removalFailureText(const RemovalFailure& failure);

// Holds `item` (walking down to it from the measured folder, each folder
// compared with the walk's), checks it and, when allowed, takes it away
// through what it holds. `removed` counts what a
// deletion removed so far; `shouldStop` ends a deletion between entries
// (what is left then is Partly).
RemovalOutcome removeItem(Removal removal, const RemovalItem& item, const std::string& measuredRoot,
                          const std::function<bool()>& shouldStop, std::atomic<uint64_t>& removed);
