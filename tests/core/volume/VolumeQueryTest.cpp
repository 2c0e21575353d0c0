/*
 * Checks the disk space query and the drive info class against the real filesystems of the
 * machine, with no fakes. Bad paths come first: they must be refused without disturbing earlier
 * state. The main test then brackets the output of df between two readings of its own, using shell
 * helpers that give nothing when a command fails, so a drive the tools cannot report is skipped.
 */
#include "core/volume/VolumeQuery.h"

#include "core/volume/MountTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Inside single quotes the shell takes everything literally except a single quote, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string Quote(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a shell command prints, or nothing when it fails.
std::optional<std::string> Capture(const std::string& command)
{
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // Waits for the shell to end; a nonzero status discards whatever was already read.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return out;
}

TEST(VolumeQuery, RootPathMustBeAbsolute)
{
    DriveInfo info("relative/path");
    EXPECT_EQ(info.GetRootPath(), "");
    EXPECT_EQ(info.GetClusterSize(), 0u);
    EXPECT_FALSE(info.SetRootPath(""));
    EXPECT_FALSE(info.SetRootPath("C:\\"));
    EXPECT_TRUE(info.SetRootPath("/"));
    // A refused path leaves the earlier root in place, so "/" is still there afterwards.
    EXPECT_FALSE(info.SetRootPath("tmp"));
    EXPECT_EQ(info.GetRootPath(), "/");
    EXPECT_GT(info.GetClusterSize(), 0u);
    EXPECT_EQ(DriveInfo("/no/such/folder/anywhere").GetClusterSize(), 0u);
}

TEST(VolumeQuery, FailureLeavesOutputsUntouched)
{
    uint64_t a = 11, b = 22, c = 33;
    EXPECT_FALSE(QueryDiskSpace("/no/such/folder/anywhere", a, b, c));
    EXPECT_FALSE(QueryDiskSpace(nullptr, a, b, c));
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 22u);
    EXPECT_EQ(c, 33u);
}

// Used and free agree with df's Used and Avail, the cluster size with
// stat -f, on every drive of this machine. The figures may move between our
// call and df's, so df's must lie between two readings of ours.
TEST(VolumeQuery, AgreesWithDfAndStat)
{
    const std::vector<Drive> drives = ListSystemDrives();
    ASSERT_FALSE(drives.empty());
    int compared = 0;
    for (const Drive& drive : drives) {
        uint64_t free1 = 0, total1 = 0, totalFree = 0, free2 = 0, total2 = 0;
        if (!QueryDiskSpace(drive.rootPath.c_str(), free1, total1, totalFree))
            continue;
        // -B1 asks for plain bytes, and tail drops the heading line.
        const auto df = Capture("df -B1 --output=used,avail -- " + Quote(drive.rootPath) + " | tail -n 1");
        const auto cluster = Capture("stat -f -c %S -- " + Quote(drive.rootPath));
        ASSERT_TRUE(QueryDiskSpace(drive.rootPath.c_str(), free2, total2, totalFree));
        if (!df || !cluster)
            continue;
        uint64_t dfUsed = 0, dfAvail = 0, statCluster = 0;
        std::istringstream(*df) >> dfUsed >> dfAvail;
        std::istringstream(*cluster) >> statCluster;

        // One MiB of tolerance, added to the smaller side in each comparison, because subtracting
        // it from a small unsigned value would wrap.
        constexpr uint64_t slack = 1 << 20;
        // Matches df's Used only if the total leaves out blocks reserved for root.
        const uint64_t used1 = total1 - free1, used2 = total2 - free2;
        EXPECT_GE(dfUsed + slack, std::min(used1, used2)) << drive.rootPath;
        EXPECT_LE(dfUsed, std::max(used1, used2) + slack) << drive.rootPath;
        EXPECT_GE(dfAvail + slack, std::min(free1, free2)) << drive.rootPath;
        EXPECT_LE(dfAvail, std::max(free1, free2) + slack) << drive.rootPath;
        EXPECT_EQ(DriveInfo(drive.rootPath).GetClusterSize(), statCluster) << drive.rootPath;
        ++compared;
    }
    // Fails the test if every drive was skipped.
    EXPECT_GT(compared, 0);
}

}  // namespace
