// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file or folder a walk met: its filesystem's device number, its
// inode and what kind of thing it is. An action on what a walk found
// compares them with what stands at the path now, so that a file put in
// another's place since is never touched for it.

#include <cstdint>

struct FolderIdentity {
    uint64_t device = 0;   // 0: unknown
    uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// When an item last changed, whose it is and its mode, as its status says
// (what ncdu's extended scans carry); mode 0: not known.
struct ItemDetails {
    int64_t mtime = 0;   // seconds since 1970
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint16_t mode = 0;
};

// A file as a scan with times describes it: its size and last change.
struct FileStamp {
    uint64_t size = 0;
    int64_t mtime = 0;
    bool operator==(const FileStamp&) const = default;
};

// An open folder's identity and its own size (its listing's): st_size and
// st_blocks × 512; and its details.
struct FolderStatus {
    FolderIdentity identity;
    uint64_t size = 0;
    uint64_t allocated = 0;
    ItemDetails details;
};

// What a file (anything but a folder) is, as its status says.
// Unknown: its status could not be read.
enum class FileKind : uint8_t { Regular, Link, Other, Unknown };
