#include "core/measure/Measurement.h"

#include "core/measure/FolderWalker.h"
#include "core/volume/MountTable.h"

#include <algorithm>
#include <vector>

namespace {

// The one walk behind both measurements: lists each folder once, appends its
// subfolders, hands every file's size to countFile, and asks shouldStop after
// each folder. Folders in `skipped` (kernel filesystems' mount points, with a
// trailing '/') are counted by their parent but not entered. False when
// stopped or out of memory.
template <typename CountFile>
bool walk(const std::string& root, const MeasureOptions& options, const std::vector<std::string>& skipped,
          uint32_t& folders, CountFile&& countFile)
{
    std::string path = root;   // the walk writes each folder's path here
    FolderWalker walker(path);
    FolderTree& tree = walker.tree();
    FolderListing& listing = walker.listing();

    FolderEntry entry;
    do {
        const bool enter = skipped.empty() || std::find(skipped.begin(), skipped.end(), path) == skipped.end();
        if (enter && walker.startListing(path)) {
            while (listing.next(entry)) {
                if (entry.isFolder) {
                    if (!options.includeSubfolders || entry.isDots)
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
        if (options.shouldStop && options.shouldStop())
            return false;
    } while (tree.nextFolder(path));
    return true;
}

// The kernel filesystems mounted below `root`, read once per measurement.
std::vector<std::string> kernelMountPointsBelow(const std::string& root, const MeasureOptions& options)
{
    std::vector<std::string> below;
    if (!options.includeSubfolders)
        return below;
    const std::string prefix = root.ends_with('/') ? root : root + '/';
    for (std::string& point : listKernelMountPoints())
        if (point.size() > prefix.size() && point.starts_with(prefix))
            below.push_back(std::move(point));
    return below;
}

}  // namespace

std::optional<FolderUse> measureFolder(const std::string& root, uint32_t clusterSize, const MeasureOptions& options)
{
    if (clusterSize == 0)
        return std::nullopt;
    FolderUse use{0, 0, 0, 0};
    const bool completed = walk(root, options, kernelMountPointsBelow(root, options), use.folders, [&](uint64_t size) {
        ++use.files;
        use.totalBytes += size;
        use.diskUse += roundToClusters(size, clusterSize);
    });
    return completed ? std::optional(use) : std::nullopt;
}

std::optional<FolderUseTable> measureFolderAllSizes(const std::string& root, const MeasureOptions& options)
{
    FolderUseTable table{0, 0, 0, {0, 0, 0, 0, 0, 0}};
    const bool completed = walk(root, options, kernelMountPointsBelow(root, options), table.folders, [&](uint64_t size) {
        ++table.files;
        table.totalBytes += size;
        // Powers of two: add the cluster less one and clear the low bits.
        for (int i = 0; i < 6; ++i)
            table.diskUse[i] += (size + kTableClusterSizes[i] - 1) & ~uint64_t{kTableClusterSizes[i] - 1};
    });
    return completed ? std::optional(table) : std::nullopt;
}
