// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/VolumeQuery.h"

#include "core/volume/MountTable.h"

#include "support/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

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

// Used and free agree with df's Used and Avail to the byte, the cluster size
// with stat -f, on every drive of this machine. Tests beside this one write
// to the same filesystems: a drive is compared in rounds where our two
// readings around df's are the same, and must agree in one of them (a write
// and its undoing between the readings can still fool one round; a wrong
// figure disagrees in every round, however long). One never quiet is named
// and left out.
TEST(VolumeQuery, AgreesWithDfAndStat)
{
    const std::vector<Drive> drives = listSystemDrives();
    ASSERT_FALSE(drives.empty());
    int compared = 0;
    for (const Drive& drive : drives) {
        const std::optional<VolumeFigures> probe = queryVolume(drive.rootPath);
        if (!probe)
            continue;
        std::optional<std::string> disagreement;   // of the last quiet round
        bool agreed = false;
        // Rounds for up to ten seconds: a test beside this one may churn the
        // same filesystem for several (the removal race makes and deletes
        // thousands of files).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int round = 0; !agreed && std::chrono::steady_clock::now() < end; ++round) {
            if (round > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(round < 30 ? 0 : 20));
            const std::optional<VolumeFigures> first = queryVolume(drive.rootPath);
            const auto df = capture("df -B1 --output=used,avail -- " + quote(drive.rootPath) + " | tail -n 1");
            const std::optional<VolumeFigures> second = queryVolume(drive.rootPath);
            if (!first || !second || !df)
                break;
            if (first->freeBytes != second->freeBytes || first->totalBytes != second->totalBytes)
                continue;
            uint64_t dfUsed = 0, dfAvail = 0;
            std::istringstream(*df) >> dfUsed >> dfAvail;
            const uint64_t used = first->totalBytes - first->freeBytes;
            agreed = used == dfUsed && first->freeBytes == dfAvail;
            disagreement = "used " + std::to_string(used) + " against df's " + std::to_string(dfUsed) + ", free " +
                std::to_string(first->freeBytes) + " against " + std::to_string(dfAvail);
        }
        if (!disagreement) {
            std::cout << "not compared (never quiet): " << drive.rootPath << '\n';
            continue;
        }
        EXPECT_TRUE(agreed) << drive.rootPath << ": " << *disagreement;
        const auto cluster = capture("stat -f -c %S -- " + quote(drive.rootPath));
        ASSERT_TRUE(cluster.has_value());
        uint64_t statCluster = 0;
        std::istringstream(*cluster) >> statCluster;
        EXPECT_EQ(probe->clusterSize, statCluster) << drive.rootPath;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}   // namespace
