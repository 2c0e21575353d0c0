#pragma once
// How much disk space a folder's files really take: every file rounded up to
// whole clusters, for one cluster size or for six at once in one walk.

#include <cstdint>
#include <functional>
#include <optional>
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

// The smallest multiple of clusterSize that holds `bytes`.
inline uint64_t roundToClusters(uint64_t bytes, uint32_t clusterSize)
{
    return (bytes + clusterSize - 1) / clusterSize * clusterSize;
}

struct MeasureOptions {
    bool includeSubfolders = true;
    std::function<bool()> shouldStop;   // asked between folders; true stops the walk
};

// The files below `root` (a path as the OS takes it, raw bytes), each rounded
// up to whole clusters of `clusterSize` bytes. nullopt when the walk was
// stopped or ran out of memory, or when clusterSize is 0. Folders that cannot
// be listed count as empty; the walk goes on.
std::optional<FolderUse> measureFolder(const std::string& root, uint32_t clusterSize, const MeasureOptions& options = {});
// The same walk, rounded at all six kTableClusterSizes at once; nullopt: stopped.
std::optional<FolderUseTable> measureFolderAllSizes(const std::string& root, const MeasureOptions& options = {});
