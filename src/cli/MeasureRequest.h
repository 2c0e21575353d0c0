// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `brimvale measure` is asked to do, read from its arguments and
// checked before anything is walked; and the paths and the drive it names,
// as the system takes them.

#include "cli/Arguments.h"

#include "core/measure/AgeAndOwners.h"
#include "core/measure/FolderTree.h"
#include "core/measure/TargetModel.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class DriveSource;

// What `measure` was asked.
struct MeasureRequest {
    std::vector<std::string> paths;   // as given, for messages
    bool total = false;   // --total: a sum of them all after them
    bool oneFileSystem = false;   // -x
    std::vector<std::string> excluded;   // --exclude, shell patterns on names
    uint32_t clusterSize = 0;   // 0: the drive's (or all six with allSizes)
    bool allSizes = false;
    bool includeSubfolders = true;
    unsigned threads = 0;
    bool json = false;
    bool showProgress = false;
    std::optional<int> depth;   // --depth: the breakdown to this many levels below PATH
    std::optional<int> top;   // --top: the folders (and files) that take most
    bool topFiles = false;   // --files
    bool topOfSubtree = false;   // --total-of subtree: --top by all a folder holds
    Rank rank = Rank::Size;   // --sort: the figure (--size-by) or slack
    Figure figure = Figure::DiskUse;   // --size-by
    bool byType = false;   // --by-type
    bool byAge = false;   // --by-age
    bool byOwner = false;   // --by-owner
    // --changed-before, --changed-within: only the files last changed so.
    std::optional<ChangedSpan> changed;
    bool wantsTree() const { return depth || top || byType || byAge || byOwner || changed; }
    std::optional<std::string> targetPath;   // --target: the drive holding it
    std::optional<TargetKind> targetKind;   // --target-fs TYPE[:SIZE]
    uint32_t targetClusterSize = 0;   // 0: the --target drive's
    std::optional<std::string> exportTo;   // --export FILE ("-": standard output)
    std::optional<std::string> importFrom;   // --import FILE: a saved scan, not a walk
};

// A prediction's filesystem, and the drive it is for (--target).
struct MeasureTarget {
    TargetFs fs;
    std::string mountPoint;   // empty without --target
    uint64_t freeBytes = 0;
};

// The request, or a UsageError that says what does not go together.
MeasureRequest parseMeasureRequest(Arguments& args);
// A PATH as the system takes it: absolute against `current` when relative,
// "." and repeated '/' dropped (a trailing '/' kept), and ".." left to the
// system, so that after a link it goes where du and ls go (the parent of
// the link's target). None without a current folder.
std::optional<std::string> absolutePath(const std::string& given, const std::string& current);
// The filesystem to predict for: --target-fs, or the drive holding --target
// (its type, probed from the device when the mount says only "fuseblk", its
// cluster size and free space). A problem is said on `err`.
std::optional<MeasureTarget> resolveTarget(const MeasureRequest& request, DriveSource& drives,
                                           const std::string& current, std::ostream& err);
