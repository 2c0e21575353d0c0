// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Space figures and cluster size of one mounted filesystem, named by its
// mount point: one query answers everything a drive row needs. Nothing here
// speaks to the user; callers decide what a failure means.

#include <cstdint>
#include <optional>
#include <string>

struct VolumeFigures {
    uint64_t freeBytes;   // what the calling user may still write (df's Avail)
    uint64_t totalBytes;   // used + freeBytes, as the calling user sees it
    uint32_t clusterSize;   // the allocation unit; 0 when the filesystem does not say
    uint64_t sizeBytes;   // the filesystem's own size (df's Size), reserved blocks included
    uint64_t device;   // the device number of what answered at the mount point; 0: unknown
    bool mountRoot;   // the path is still the root of a mount (true when the system cannot say)
    uint64_t inodesTotal = 0;   // file slots (df -i's Inodes); 0: the filesystem does not count them
    uint64_t inodesFree = 0;   // of those, free (df -i's IFree)
    // For a caller that asked (a FUSE driver's "fuseblk" mount says nothing
    // of what it holds): the type its boot sector names; empty otherwise.
    std::string probedType;
};

// Whether figures that answered for `mountPoint` are those of the filesystem
// listed there as `deviceNumber` (0: unknown): not when it has been
// unmounted since and the filesystem below answered. A btrfs subvolume
// reports a device of its own, so a path that is still the root of a mount
// also counts as answered by its filesystem.
inline bool answeredByListedFilesystem(const VolumeFigures& figures, uint64_t deviceNumber)
{
    return deviceNumber == 0 || figures.device == 0 || figures.device == deviceNumber || figures.mountRoot;
}

// nullopt: not an absolute path, or the query failed.
std::optional<VolumeFigures> queryVolume(const std::string& mountPoint);

// The filesystem on a block device by its boot sector, for mounts whose type
// does not say (a FUSE driver's "fuseblk"): "exfat", "ntfs" or "vfat" (FAT32);
// nullopt when it is none of those or cannot be read (reading a device
// usually needs root or the disk group).
std::optional<std::string> probeFilesystemType(const std::string& device);
