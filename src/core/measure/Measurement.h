// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much disk space a folder's files really take: every file rounded up to
// whole clusters, for one cluster size or for six at once in one walk.

#include "core/measure/FolderTree.h"
#include "core/measure/TargetModel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FolderSource;

// What the files take besides their cluster-rounded use: what the
// filesystem itself allocated for them (compression, sparse files and small
// files packed into one block all change it), and the figures when a file of
// several hard links counts once.
struct FolderExtras {
    uint64_t allocatedBytes = 0;   // the sum of st_blocks × 512
    uint32_t linkedOnceFiles = 0;
    uint64_t linkedOnceBytes = 0;
    // With MeasureOptions::target: what the files and folders would take
    // there, and how many files are larger than it holds.
    uint64_t targetBytes = 0;
    uint32_t targetTooLarge = 0;
};

inline constexpr uint32_t kTableClusterSizes[6] = {512, 2048, 4096, 8192, 16384, 32768};

// What a walk measured, the one set of figures from the walk to the command
// line's JSON, the dialog and the size table: counts and sizes, and disk use
// at each of the walk's cluster sizes (diskUse[0] alone for a walk at one
// size; one per kTableClusterSizes for the size table).
struct FolderUse {
    uint32_t folders = 0;   // subfolders at every depth; 0 without subfolders
    uint32_t files = 0;
    uint64_t totalBytes = 0;
    std::array<uint64_t, 6> diskUse{};
    FolderExtras extras{};
    std::array<uint64_t, 6> linkedOnceDiskUse{};
};

// The smallest multiple of clusterSize that holds `bytes`.
inline uint64_t roundToClusters(uint64_t bytes, uint32_t clusterSize)
{
    // A size within a cluster of 2^64 (a scan may say so) rounds to too large.
    if (bytes > kTooLarge - (clusterSize - 1))
        return kTooLarge;
    return (bytes + clusterSize - 1) / clusterSize * clusterSize;
}

// What a walk has counted so far, readable from any thread while it runs.
// Workers add a folder's figures once it is listed, so reading costs the walk
// nothing; the folder being listed is published a few times a second.
class MeasureProgress {
public:
    std::atomic<uint64_t> folders{0};
    std::atomic<uint64_t> files{0};
    std::atomic<uint64_t> totalBytes{0};

    std::string currentFolder() const;
    void setCurrentFolder(const std::string& path);

private:
    mutable std::mutex mutex;
    std::string current;
};

// What a walk could not see, and why it gave no figure, for a caller that
// says so (the command line); the dialog shows its figures alone.
struct MeasureReport {
    struct Unreadable {
        std::string path;   // raw bytes
        std::string reason;   // "Permission denied"
    };
    // Folders that were counted but could not be listed, or not to the end:
    // no permission, removed or replaced during the walk, a listing the
    // system broke off (an I/O error; what was read before it counts). Sorted by path whatever the
    // thread count; at most kMaxUnreadableKept are kept, all are counted.
    static constexpr size_t kMaxUnreadableKept = 1000;
    uint64_t unreadableFolders = 0;
    std::vector<Unreadable> unreadable;
    // Files that were listed but whose status could not be read (their
    // folder can be read but not searched): counted as files of 0 bytes.
    // Sorted, kept and counted like the folders.
    uint64_t unexaminedFiles = 0;
    std::vector<Unreadable> unexamined;
    // Set when the walk gave no figure for a reason of its own (not a stop):
    // too few file descriptors to walk at all.
    std::string failure;
    // Why the root itself could not be opened ("No such file or directory"):
    // its figures are those of an empty folder, which it may not be.
    std::string rootProblem;
    // The most workers that walked at once: the thread count asked for, or
    // by default one per core and more while they waited on the disk.
    unsigned workers = 0;
};

struct MeasureOptions {
    bool includeSubfolders = true;
    // Asked between folders; true stops the walk. With one thread it is asked
    // after every folder and every 4,096 entries of a large one; with
    // several, every few milliseconds on the calling thread, never on a worker.
    std::function<bool()> shouldStop;
    // Worker threads that list folders: 0 (the default) for one per CPU this
    // process may use, 1 for a walk on the calling thread alone. Every
    // count and sum is the same whatever the number.
    unsigned threads = 0;
    MeasureProgress* progress = nullptr;   // optional; the caller's
    MeasureReport* report = nullptr;   // optional; the caller's, filled when the walk ends
    // Optional; the caller's: every folder's figures and the largest files
    // (tree->largestFilesWanted of them), filled when the walk ends.
    FolderTree* tree = nullptr;
    // Optional: a filesystem to predict for, in FolderExtras::targetBytes.
    std::optional<TargetFs> target;
    // Names left out, as shell patterns (`*.o`, `cache`): a file or folder
    // whose name matches one is neither counted nor entered; a pattern with
    // a '/' (`share/doc`) is matched against the path and each tail of it,
    // as du does. The root is measured whatever its name.
    std::vector<std::string> excludedNames;
    // Stay on the root's filesystem: a folder on another one (a mount point
    // below the root) is neither counted nor entered, as du -x leaves it out.
    bool oneFileSystem = false;
    // Optional; the caller's: where folders are opened and listed, the
    // system's when none. Tests give one that fails where they want.
    FolderSource* source = nullptr;
};

// The files below `root` (a path as the OS takes it, raw bytes), each rounded
// up to whole clusters of `clusterSize` bytes. nullopt when the walk was
// stopped or ran out of memory, when clusterSize is 0, or when the process
// has too few file descriptors to walk (report->failure says so). Folders
// that cannot be listed count as empty (report->unreadable names them); the
// walk goes on. Lack of descriptors never makes a folder unreadable: the walk
// closes what it can, waits for its other workers, and only fails outright.
std::optional<FolderUse> measureFolder(const std::string& root, uint32_t clusterSize,
                                       const MeasureOptions& options = {});
// The same walk, rounded at all six kTableClusterSizes at once; nullopt: stopped.
std::optional<FolderUse> measureFolderAllSizes(const std::string& root, const MeasureOptions& options = {});
