// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one worker of a walk counts, at N cluster sizes at once (one for a
// plain measurement, the six of the size table); the workers' figures are
// added up when the walk ends.

#include "core/measure/Measurement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// Counts wrap at 2^32 whatever the order; byte sums are wide (Sums.h) and
// become figures, kTooLarge past 2^64, only in use(), so the totals do not
// depend on the scheduling.
template <size_t N>
struct SizeCounter {
    std::array<uint32_t, N> clusterSizes{};
    uint32_t folders = 0;
    uint32_t files = 0;
    WideBytes totalBytes = 0;
    std::array<WideBytes, N> diskUse{};
    WideBytes allocatedBytes = 0;
    FolderExtras extras{};   // its allocatedBytes is set by use()
    std::array<uint64_t, N> linkedOnceDiskUse{};

    // A power of two (every size but a filesystem's odd one) is rounded by
    // masking, which is what keeps six sizes per file cheap.
    uint64_t rounded(uint64_t size, size_t i) const
    {
        const uint32_t cluster = clusterSizes[i];
        return (cluster & (cluster - 1)) == 0 && size <= kTooLarge - (cluster - 1)
            ? (size + cluster - 1) & ~uint64_t{cluster - 1}
            : roundToClusters(size, cluster);
    }
    // The figures as a walk gives them: disk use at the first N sizes.
    FolderUse use() const
    {
        FolderUse out{folders, files, narrowed(totalBytes), {}, extras, {}};
        out.extras.allocatedBytes = narrowed(allocatedBytes);
        for (size_t i = 0; i < N; ++i)
            out.diskUse[i] = narrowed(diskUse[i]);
        std::copy(linkedOnceDiskUse.begin(), linkedOnceDiskUse.end(), out.linkedOnceDiskUse.begin());
        return out;
    }
    void folder() { ++folders; }
    void file(uint64_t size, uint64_t allocated)
    {
        ++files;
        totalBytes += size;
        for (size_t i = 0; i < N; ++i)
            diskUse[i] += rounded(size, i);
        allocatedBytes += allocated;
    }
    void add(const SizeCounter& other)
    {
        folders += other.folders;
        files += other.files;
        totalBytes += other.totalBytes;
        for (size_t i = 0; i < N; ++i)
            diskUse[i] += other.diskUse[i];
        allocatedBytes += other.allocatedBytes;
        addBytes(extras.targetBytes, other.extras.targetBytes);
        extras.targetTooLarge += other.extras.targetTooLarge;
    }
    // `repeats`: the sizes of the files met again through another hard link.
    void countLinksOnce(const std::vector<uint64_t>& repeats)
    {
        extras.linkedOnceFiles = files;
        WideBytes once = totalBytes;
        std::array<WideBytes, N> onceDiskUse = diskUse;
        for (uint64_t size : repeats) {
            --extras.linkedOnceFiles;
            once -= size;
            for (size_t i = 0; i < N; ++i)
                onceDiskUse[i] -= rounded(size, i);
        }
        extras.linkedOnceBytes = narrowed(once);
        for (size_t i = 0; i < N; ++i)
            linkedOnceDiskUse[i] = narrowed(onceDiskUse[i]);
    }
};

// The sizes of every meeting of a file after its first.
inline std::vector<uint64_t> repeatedSizes(std::vector<LinkedFile>& linked)
{
    std::sort(linked.begin(), linked.end());
    std::vector<uint64_t> repeats;
    for (size_t i = 1; i < linked.size(); ++i)
        if (linked[i].device == linked[i - 1].device && linked[i].inode == linked[i - 1].inode)
            repeats.push_back(linked[i].size);
    return repeats;
}
