// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/VolumeQuery.h"
#include "platform/linux/LongPath.h"
#include "platform/linux/MountTable.h"

#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

namespace {
constexpr long kExt4Magic = 0xEF53;
constexpr long kFuseMagic = 0x65735546;

// 1024 bytes of an ext2/3/4 superblock: the cluster size when the
// filesystem allocates in clusters of several blocks (bigalloc), else none.
std::optional<uint32_t> ext4ClusterSize(const unsigned char* sb)
{
    const auto le32 = [sb](size_t at) {
        return uint32_t{sb[at]} | uint32_t{sb[at + 1]} << 8 | uint32_t{sb[at + 2]} << 16 | uint32_t{sb[at + 3]} << 24;
    };
    constexpr uint32_t kBigalloc = 0x200;   // a read-only-compatible feature
    if (sb[0x38] != 0x53 || sb[0x39] != 0xEF || (le32(0x64) & kBigalloc) == 0)
        return std::nullopt;
    const uint32_t log = le32(0x1C);   // of the cluster size, over 1 KiB
    return log <= 21 ? std::optional<uint32_t>(uint32_t{1024} << log) : std::nullopt;
}

// The allocation unit where statvfs does not give it: ext4 with bigalloc
// reports blocks, not its clusters (read from the device's superblock, which
// needs read access to the device: root or the disk group; without it the
// block size stands), and fusefat reports 1 KiB blocks and one file slot per
// cluster.
std::optional<uint32_t> clusterSizeBeyondStatvfs(const std::string& mountPoint, const struct statvfs& fs)
{
    struct statfs kind { };
    if (::statfs(mountPoint.c_str(), &kind) != 0 || (kind.f_type != kExt4Magic && kind.f_type != kFuseMagic))
        return std::nullopt;
    const std::optional<MountEntry> mount = systemMountHolding(mountPoint);
    if (!mount)
        return std::nullopt;
    if (mount->fsType == "fuse.fusefat") {
        const uint64_t bytes = uint64_t{fs.f_blocks} * fs.f_frsize;
        if (fs.f_files == 0 || bytes % fs.f_files != 0)
            return std::nullopt;
        const uint64_t cluster = bytes / fs.f_files;
        const bool plausible = cluster >= 512 && cluster <= (uint64_t{1} << 21) && (cluster & (cluster - 1)) == 0;
        return plausible ? std::optional<uint32_t>(static_cast<uint32_t>(cluster)) : std::nullopt;
    }
    if (kind.f_type != kExt4Magic || !mount->source.starts_with('/'))
        return std::nullopt;
    const int fd = ::open(mount->source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    unsigned char sb[1024] = {};
    const ssize_t got = ::pread(fd, sb, sizeof sb, 1024);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof sb) ? ext4ClusterSize(sb) : std::nullopt;
}
}   // namespace

std::optional<VolumeFigures> queryVolume(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return std::nullopt;
    const ReachablePath reachable(path);
    const std::string& mountPoint = reachable.path();
    struct statvfs fs { };
    if (mountPoint.empty() || statvfs(mountPoint.c_str(), &fs) != 0)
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
    if (const std::optional<uint32_t> cluster = clusterSizeBeyondStatvfs(mountPoint, fs))
        figures.clusterSize = *cluster;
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
