// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the Linux platform finds the drives: the mount table read from a
// mountinfo file, block devices looked up in a sysfs folder, both passed in
// so that tests can hand in fixtures. The core sees only the result
// (listSystemDrives in core/volume/MountTable.h).

#include "core/volume/MountTable.h"

#include <optional>
#include <string>
#include <vector>

// One line of the mount table, as far as classifying it needs.
struct MountEntry {
    int id = 0;   // the mount's ID, and that of the mount it sits on
    int parentId = 0;
    std::string target;   // mount point, unescaped
    std::string fsType;   // "ext4", "fuse.sshfs", ...
    std::string source;   // "/dev/sda1", "server:/export", "tmpfs", ...
    std::string fsRoot;   // the folder of the filesystem mounted here ("/" unless a bind mount)
    unsigned major = 0;
    unsigned minor = 0;
    bool readOnly = false;
};

// The lines of a mountinfo file in order; lines that cannot be parsed are
// skipped. False only when the file cannot be read at all.
bool readMountTable(const std::string& mountinfoPath, std::vector<MountEntry>& mounts);

DriveKind classifyMount(const MountEntry& mount, const std::string& sysfsRoot);

// One entry per filesystem, like df: a mount hidden by a later mount on the
// same path or on a folder above it is dropped, a filesystem mounted more
// than once is kept at its shortest mount path, and what is no drive at all
// (at any of its mounts) is left out. Sorted by mount path.
std::vector<Drive> listDrives(const std::vector<MountEntry>& mounts, const std::string& sysfsRoot);

// Filesystems the kernel makes up (proc, sysfs, cgroup, ...), which hold no
// files of anyone's: a folder walk counts their mount points but does not go in.
bool isKernelFilesystem(const MountEntry& mount);

// The mount that `path` lies on (links followed), as the kernel says;
// nullptr when the path cannot be reached or its mount is not in `mounts`.
const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, const std::string& path);
// The same in this system's mount table, for a path of any length.
std::optional<MountEntry> systemMountHolding(const std::string& path);
