// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking files and folders away for the user: moving them to the desktop's
// shared trash (the freedesktop.org layout file managers restore from), or
// deleting them, and what the program asks of an item before it does
// either. Declared here, implemented per platform (linux/FileRemoval.cpp).
// Paths and names are raw bytes.
//
// An item is never reached by its path: it is held (holdItem) by walking
// down from the measured folder one name at a time, each folder opened
// without following a link and compared with the identity the walk gave
// it, and everything after (the checks, the move, the deletion) acts
// relative to the folder so held. A folder swapped for a link, or for
// another folder, at any moment is either refused or not followed.

#include "core/measure/ItemIdentity.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What stands at a path now, no link followed.
struct PathStatus {
    bool exists = false;
    bool isFolder = false;
    FileKind kind = FileKind::Regular;   // when not a folder
    FolderIdentity identity;
    uint64_t size = 0;   // st_size
    int64_t mtime = 0;   // seconds since 1970
};
PathStatus statusOf(const std::string& path);

// The way from the measured folder down to an item: the folder's path, each
// name below it (the item's own last) and the identity of each folder on the
// way: holders[i] is the folder that holds names[i], holders[0] the measured
// folder itself.
struct ItemPlace {
    std::string root;
    std::vector<std::string> names;
    std::vector<FolderIdentity> holders;
};

// An item held for a removal: the folder that holds it open, and the item
// itself open when it is a folder. Moves, never copies; closes what it holds.
class HeldItem {
public:
    HeldItem() = default;
    ~HeldItem();
    HeldItem(HeldItem&& other) noexcept;
    HeldItem& operator=(HeldItem&& other) noexcept;
    HeldItem(const HeldItem&) = delete;
    HeldItem& operator=(const HeldItem&) = delete;

    int holder = -1;   // the folder that holds the item
    int self = -1;   // the item, when it is a folder
    std::string name;   // its name in `holder`
    std::string path;   // as the user was shown it
    PathStatus status;   // the item as it stands in `holder` now
};

enum class HoldResult {
    Held,
    Gone,   // a name on the way is no longer there
    Changed,   // something else stands on the way, or in the item's place (a link, another folder)
    Unknown,   // a folder on the way has no identity to compare (a scan that names none)
    Failed,   // the system refused (`error`)
};
// Walks down `place` and holds its item. `error` is the errno of Failed.
HoldResult holdItem(const ItemPlace& place, HeldItem& held, int& error);

// Whether the held folder is a mount point, or has mounts below it.
bool isMountPoint(const HeldItem& held);
bool holdsMountPoints(const HeldItem& held);
// Whether the held item is a trash folder, lies inside one, or holds one
// (the home trash, and its filesystem's top folder's .Trash and
// .Trash-$uid), compared by identity.
bool touchesTrash(const HeldItem& held);
// Whether the user may change the held item (write to it) and the folder
// that holds it, as the kernel would decide for this process.
bool mayWriteHeld(const HeldItem& held, bool itemToo);

// Why a removal, or a part of one, failed: the system's reason (`error`) or
// one of the removal's own, which the core puts in words (`reason`, in the
// window's language).
enum class RemovalProblem : uint8_t {
    System,   // `error` says why
    CannotMake,   // the trash folder `detail` cannot be made: `error`
    CannotOpen,   // the folder `detail` cannot be opened: `error`
    CannotWrite,   // the trash's info file `detail` cannot be written: `error`
    NotOwnFolder,   // the trash folder `detail` is not a folder of the user's own
    NoTopFolder,   // the top folder of the item's filesystem cannot be found
    NoTrash,   // no trash of the user's can be had on the filesystem whose top folder is `detail`
    TrashFull,   // the trash holds too many items of the item's name
    ReplacedAsMoved,   // another file took the item's name as it was moved: it stays
    MountedThere,   // a filesystem is mounted at this folder, inside the one deleted
    ReplacedAsDeleted,   // another folder took this one's name while it was deleted
    MovedAsDeleted,   // this folder was moved elsewhere while it was deleted
};
// One item a removal could not take away, and why.
struct RemovalFailure {
    std::string path;
    RemovalProblem problem = RemovalProblem::System;
    int error = 0;
    std::string detail;
    std::string reason;   // the words for it, filled by the core
};
struct Trashed {
    std::string trash;   // the trash folder used
    std::string infoFile;   // its info/NAME.trashinfo
    std::string filesEntry;   // files/NAME: where the item now is
    // The trash is on a filesystem held in memory (tmpfs): a desktop's
    // trash view does not show it, and it is gone at the next start.
    bool inMemory = false;
};
// Moves the held item to the trash of its filesystem: the home trash when it
// is on the home trash's mount, else its top folder's $topdir/.Trash/$uid
// (when .Trash is a folder, not a link, with the sticky bit) or
// $topdir/.Trash-$uid, made when missing. The trash's folders are opened
// without following links and must be the user's own; only the home trash
// itself may be a link, to a folder of the user's own (as trash-cli and gio
// take it). The .trashinfo file is written first, so a file manager can
// restore the item; never a copy. A folder's `folderBytes` (its disk use,
// as du -B1 counts it) goes into the trash's directorysizes. False with the
// reason in `why` when it cannot be done.
bool moveToTrash(HeldItem& held, Trashed& trashed, RemovalFailure& why, uint64_t folderBytes = 0);

struct DeletionProgress {
    std::atomic<uint64_t>& removed;   // what went, counted as it goes
    const std::function<bool()>& shouldStop;   // asked between entries
    bool stopped = false;   // shouldStop ended it
};
// Deletes the held item (a folder with everything in it) without following
// links or crossing into another mount, holding at most three descriptors
// whatever its depth (a folder is left through "..", compared with the one
// entered); goes on past what it cannot remove and lists each with the
// system's reason. True when the item itself is gone.
bool removeTree(HeldItem& held, DeletionProgress& progress, std::vector<RemovalFailure>& failures);

// Called before each step of holding an item and before the item is moved
// or deleted, with the name about to be opened (empty for the act itself):
// the tests' way to change the disk at every step. Null: nothing is called.
void setRemovalStepHook(std::function<void(const std::string& name)> hook);
