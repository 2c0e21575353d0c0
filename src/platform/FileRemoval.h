// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking files and folders away for the user: moving them to the desktop's
// shared trash (the freedesktop.org layout file managers restore from), or
// deleting them, and what
// the program asks of a path before it does either. Declared here,
// implemented per platform (linux/FileRemoval.cpp). Paths are raw bytes.

#include "core/measure/ItemIdentity.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What stands at a path now, no link followed.
struct PathStatus {
    bool exists = false;
    bool gone = false;   // nothing there
    int error = 0;   // why it could not be examined
    bool isFolder = false;
    FileKind kind = FileKind::Regular;   // when not a folder
    FolderIdentity identity;
    uint64_t mountId = 0;   // the mount it is reached through
};
PathStatus statusOf(const std::string& path);
// Whether something is mounted at `path` (its mount is not its folder's).
bool isMountPoint(const std::string& path);
// The mount points strictly below the folder `path`, from this process's
// mount table.
std::vector<std::string> mountPointsBelow(const std::string& path);
// Whether the user may change `path` (write to it), as the kernel would
// decide for this process.
bool mayWrite(const std::string& path);

// The trash folders that could hold `path`'s trashed files: the home trash
// ($XDG_DATA_HOME/Trash) and, on the filesystem `path` is on, its top
// folder's .Trash and .Trash-$uid, whether they exist or not.
std::vector<std::string> trashFoldersFor(const std::string& path);

struct Trashed {
    std::string trash;   // the trash folder used
    std::string infoFile;   // its info/NAME.trashinfo
    std::string filesEntry;   // files/NAME: where the item now is
};
// Moves `path` to the trash of its filesystem: the home trash when it is on
// the home trash's mount, else its top folder's $topdir/.Trash/$uid (when
// .Trash is a folder, not a link, with the sticky bit) or
// $topdir/.Trash-$uid, made when missing. The .trashinfo file is written
// first, so a file manager can restore the item; never a copy. False with
// the reason in `why` when it cannot be done.
bool moveToTrash(const std::string& path, Trashed& trashed, std::string& why);

// One item a deletion could not remove, and why.
struct RemovalFailure {
    std::string path;
    std::string reason;
};
// Deletes `path` (a folder with everything in it) without following links
// or crossing into another mount; goes on past what it cannot remove and
// lists each with the system's reason. `removed` counts what went, as it
// goes; `shouldStop`, asked between entries, ends it early. True when
// `path` itself is gone.
bool removeTree(const std::string& path, const std::function<bool()>& shouldStop, std::atomic<uint64_t>& removed,
                std::vector<RemovalFailure>& failures);
