#include "core/volume/VolumeQuery.h"

#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>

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
