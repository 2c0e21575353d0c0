#include "core/measure/Measurement.h"

#include "core/measure/FolderWalker.h"
#include "core/volume/MountTable.h"

#include <algorithm>
#include <vector>

namespace {

// The one walk behind both measurements: lists each folder once, appends its
// subfolders, hands every file's size to countFile, and asks betweenFolders
// after each folder. False when stopped or out of memory.
template <typename CountFile>
bool walk(std::string& rootPath, bool includeSubfolders, const std::function<bool()>& betweenFolders,
          BusyIndicator* busy, uint32_t& folders, CountFile&& countFile)
{
    FolderWalker walker(rootPath);
    FolderTree& tree = walker.tree();
    FolderListing& listing = walker.listing();

    // Kernel filesystems below the root are counted but not entered.
    std::vector<std::string> skipped;
    if (includeSubfolders) {
        for (std::string& point : listKernelMountPoints())
            if (point.size() > rootPath.size() && point.starts_with(rootPath))
                skipped.push_back(std::move(point));
    }

    std::string& path = rootPath;
    FolderEntry entry;
    do {
        if (busy != nullptr)
            busy->apply();
        const bool enter = skipped.empty() || std::find(skipped.begin(), skipped.end(), path) == skipped.end();
        if (enter && walker.startListing(path)) {
            while (listing.next(entry)) {
                if (entry.isFolder) {
                    if (!includeSubfolders || entry.isDots)
                        continue;
                    if (!tree.addSubfolder(entry.name)) {
                        listing.close();
                        return false;
                    }
                    ++folders;
                } else {
                    countFile(entry.size);
                }
            }
            listing.close();
        }
        if (betweenFolders && betweenFolders())
            return false;
    } while (tree.nextFolder(path));
    return true;
}

}  // namespace

bool measureFolder(std::string& rootPath, uint32_t clusterSize, bool includeSubfolders,
                   const std::function<bool()>& betweenFolders, FolderUse& result, BusyIndicator* busy)
{
    FolderUse use{0, 0, 0, 0};
    result = use;
    if (clusterSize == 0)
        return false;
    const bool completed = walk(rootPath, includeSubfolders, betweenFolders, busy, use.folders, [&](uint64_t size) {
        ++use.files;
        use.totalBytes += size;
        use.diskUse += roundToClusters(size, clusterSize);
    });
    if (completed)
        result = use;
    return completed;
}

bool measureFolderAllSizes(std::string& rootPath, bool includeSubfolders, const std::function<bool()>& betweenFolders,
                           FolderUseTable& result, BusyIndicator* busy)
{
    FolderUseTable table{0, 0, 0, {0, 0, 0, 0, 0, 0}};
    result = table;
    const bool completed = walk(rootPath, includeSubfolders, betweenFolders, busy, table.folders, [&](uint64_t size) {
        ++table.files;
        table.totalBytes += size;
        // Powers of two: add the cluster less one and clear the low bits.
        for (int i = 0; i < 6; ++i)
            table.diskUse[i] += (size + kTableClusterSizes[i] - 1) & ~uint64_t{kTableClusterSizes[i] - 1};
    });
    if (completed)
        result = table;
    return completed;
}
