#pragma once
// How much disk space a folder's files really take: every file rounded up to
// whole clusters, for one cluster size or for six at once in one walk.

#include <cstdint>
#include <functional>
#include <string>

struct FolderUse {
    uint32_t folders;       // subfolders at every depth; 0 without subfolders
    uint32_t files;
    uint64_t totalBytes;
    uint64_t diskUse;
};

inline constexpr uint32_t kTableClusterSizes[6] = {512, 2048, 4096, 8192, 16384, 32768};

struct FolderUseTable {
    uint32_t folders;
    uint32_t files;
    uint64_t totalBytes;
    uint64_t diskUse[6];    // at each of kTableClusterSizes
};

// Shows that the program is busy while a measurement runs; Apply is called
// before each folder so that the indication survives anything that reset it.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void apply() = 0;
};

// The smallest multiple of clusterSize that holds `bytes`.
inline uint64_t roundToClusters(uint64_t bytes, uint32_t clusterSize)
{
    return (bytes + clusterSize - 1) / clusterSize * clusterSize;
}

// rootPath is the walk's path buffer: '/' is appended and each folder's path
// is written into it, so it does not hold the path as entered on return.
// betweenFolders runs once after each folder's listing; true stops the walk.
// True when the walk completed (not stopped, no memory failure); the result
// is set only then.
bool measureFolder(std::string& rootPath, uint32_t clusterSize, bool includeSubfolders,
                   const std::function<bool()>& betweenFolders, FolderUse& result, BusyIndicator* busy = nullptr);
bool measureFolderAllSizes(std::string& rootPath, bool includeSubfolders, const std::function<bool()>& betweenFolders,
                           FolderUseTable& result, BusyIndicator* busy = nullptr);
