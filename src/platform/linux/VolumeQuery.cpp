#include "core/volume/VolumeQuery.h"

#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>

std::optional<VolumeFigures> queryVolume(const std::string& mountPoint)
{
    struct statvfs fs {};
    if (mountPoint.empty() || mountPoint[0] != '/' || statvfs(mountPoint.c_str(), &fs) != 0)
        return std::nullopt;
    const uint64_t unit = fs.f_frsize;
    VolumeFigures figures{};
    // Blocks reserved for root are neither the user's free space nor used
    // space: leave them out of the total, as df does.
    figures.totalBytes = (uint64_t{fs.f_blocks} - fs.f_bfree + fs.f_bavail) * unit;
    figures.freeBytes = uint64_t{fs.f_bavail} * unit;
    figures.sizeBytes = uint64_t{fs.f_blocks} * unit;
    // Which filesystem answered: after an unmount, the one below it does.
    struct stat st {};
    figures.device = ::stat(mountPoint.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_dev) : 0;
    // f_frsize is the allocation unit; f_bsize is only the preferred I/O size.
    figures.clusterSize = unit > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(unit);
    return figures;
}
