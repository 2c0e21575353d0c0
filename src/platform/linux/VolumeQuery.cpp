// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/VolumeQuery.h"

#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

std::optional<VolumeFigures> queryVolume(const std::string& mountPoint)
{
    struct statvfs fs { };
    if (mountPoint.empty() || mountPoint[0] != '/' || statvfs(mountPoint.c_str(), &fs) != 0)
        return std::nullopt;
    const uint64_t unit = fs.f_frsize;
    VolumeFigures figures{};
    // Blocks reserved for root are neither the user's free space nor used
    // space: leave them out of the total, as df does.
    figures.totalBytes = (uint64_t{fs.f_blocks} - fs.f_bfree + fs.f_bavail) * unit;
    figures.freeBytes = uint64_t{fs.f_bavail} * unit;
    figures.sizeBytes = uint64_t{fs.f_blocks} * unit;
    figures.inodesTotal = fs.f_files;
    figures.inodesFree = std::min<uint64_t>(fs.f_ffree, fs.f_files);
    // Which filesystem answered: after an unmount, the one below it does,
    // and the path is no longer the root of a mount.
    struct statx st { };
    figures.device = 0;
    figures.mountRoot = true;
    if (::statx(AT_FDCWD, mountPoint.c_str(), AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &st) == 0) {
        figures.device = makedev(st.stx_dev_major, st.stx_dev_minor);
        if (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
            figures.mountRoot = (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    // f_frsize is the allocation unit; f_bsize is only the preferred I/O size.
    figures.clusterSize = unit > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(unit);
    return figures;
}

std::optional<std::string> probeFilesystemType(const std::string& device)
{
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char sector[512] = {};
    const ssize_t got = ::pread(fd, sector, sizeof sector, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof sector))
        return std::nullopt;
    // The OEM name at byte 3 names exFAT and NTFS; FAT32's type is at byte 82.
    if (std::memcmp(sector + 3, "EXFAT   ", 8) == 0)
        return "exfat";
    if (std::memcmp(sector + 3, "NTFS    ", 8) == 0)
        return "ntfs";
    if (std::memcmp(sector + 82, "FAT32   ", 8) == 0)
        return "vfat";
    return std::nullopt;
}
