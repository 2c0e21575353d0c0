// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/VolumeQuery.h"

#include "core/volume/MountTable.h"

#include "support/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

TEST(VolumeQuery, AnswersOnlyForAnAbsolutePathThatExists)
{
    for (const char* path : {"", "relative/path", "tmp", "C:\\", "/no/such/folder/anywhere"})
        EXPECT_FALSE(queryVolume(path).has_value()) << path;
    const std::optional<VolumeFigures> root = queryVolume("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_GT(root->clusterSize, 0u);
    EXPECT_GE(root->totalBytes, root->freeBytes);
}

// Used and free agree with df's Used and Avail, the cluster size with
// stat -f, on every drive of this machine. The figures may move between our
// call and df's, so df's must lie between two readings of ours.
TEST(VolumeQuery, AgreesWithDfAndStat)
{
    const std::vector<Drive> drives = listSystemDrives();
    ASSERT_FALSE(drives.empty());
    int compared = 0;
    for (const Drive& drive : drives) {
        const std::optional<VolumeFigures> first = queryVolume(drive.rootPath);
        if (!first)
            continue;
        const auto df = capture("df -B1 --output=used,avail -- " + quote(drive.rootPath) + " | tail -n 1");
        const auto cluster = capture("stat -f -c %S -- " + quote(drive.rootPath));
        const std::optional<VolumeFigures> second = queryVolume(drive.rootPath);
        ASSERT_TRUE(second.has_value());
        if (!df || !cluster)
            continue;
        uint64_t dfUsed = 0, dfAvail = 0, statCluster = 0;
        std::istringstream(*df) >> dfUsed >> dfAvail;
        std::istringstream(*cluster) >> statCluster;

        constexpr uint64_t slack = 1 << 20;
        const uint64_t free1 = first->freeBytes, free2 = second->freeBytes;
        const uint64_t used1 = first->totalBytes - free1, used2 = second->totalBytes - free2;
        EXPECT_GE(dfUsed + slack, std::min(used1, used2)) << drive.rootPath;
        EXPECT_LE(dfUsed, std::max(used1, used2) + slack) << drive.rootPath;
        EXPECT_GE(dfAvail + slack, std::min(free1, free2)) << drive.rootPath;
        EXPECT_LE(dfAvail, std::max(free1, free2) + slack) << drive.rootPath;
        EXPECT_EQ(first->clusterSize, statCluster) << drive.rootPath;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}   // namespace
