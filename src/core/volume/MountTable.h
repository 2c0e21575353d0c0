// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drives of this machine: each mounted filesystem that is one, and of
// which kind. How the mount table is read is the platform's
// (platform/linux/MountTable.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The kinds of drive, numbered like the type codes that the drive table
// filters on. A mount that is NotADrive never becomes a row.
enum class DriveKind : int {
    NotADrive = 0,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdDvd = 5,
    RamDisk = 6,
};

struct Drive {
    std::string rootPath;   // the mount point
    DriveKind kind = DriveKind::NotADrive;
    std::string device;   // what is mounted: "/dev/sda1", "server:/export", "tmpfs"
    std::string fsType;   // "ext4", "nfs4", ...
    uint64_t deviceNumber = 0;   // as the mount table gives it (stat too, but on btrfs); 0: unknown
};

// This machine's drives: one entry per filesystem, like df, sorted by mount
// path.
std::vector<Drive> listSystemDrives();

// This machine's kernel filesystems (proc, sysfs, cgroup, ...), which hold no
// files of anyone's, by device number (as stat gives it), sorted: a folder
// walk counts their mount points but does not go in.
std::vector<uint64_t> listKernelFilesystemDevices();

// The filesystem holding `path` (links followed), by the device number that
// the mount table gives it, which is the one a Drive carries: a bind mount
// or a btrfs subvolume is found as the filesystem it is part of. None when
// the path cannot be reached.
std::optional<uint64_t> filesystemHolding(const std::string& path);

// Of `drives`, the one for the filesystem that `path` lies on, whichever of
// its mounts the path goes through; nullptr when the path cannot be reached
// or lies on a mount that is no drive (/proc below /, a portal).
const Drive* driveHolding(const std::vector<Drive>& drives, const std::string& path);
