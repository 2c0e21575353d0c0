#include "core/volume/VolumeQuery.h"

#include <limits>
#include <sys/statvfs.h>

bool QueryDiskSpace(const char* rootPath, uint64_t& freeToCaller, uint64_t& totalBytes, uint64_t& totalFreeBytes)
{
    struct statvfs fs {};
    if (rootPath == nullptr || statvfs(rootPath, &fs) != 0)
        return false;
    const uint64_t unit = fs.f_frsize;
    // Blocks reserved for root are neither the user's free space nor used
    // space: leave them out of the total, as df does.
    totalBytes = (uint64_t{fs.f_blocks} - fs.f_bfree + fs.f_bavail) * unit;
    freeToCaller = uint64_t{fs.f_bavail} * unit;
    totalFreeBytes = uint64_t{fs.f_bfree} * unit;
    return true;
}

DriveInfo::DriveInfo(const std::string& path)
{
    SetRootPath(path);
}

bool DriveInfo::SetRootPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    rootPath = path;
    return true;
}

uint32_t DriveInfo::GetClusterSize() const
{
    struct statvfs fs {};
    if (rootPath.empty() || statvfs(rootPath.c_str(), &fs) != 0)
        return 0;
    if (fs.f_frsize > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<uint32_t>(fs.f_frsize);
}
