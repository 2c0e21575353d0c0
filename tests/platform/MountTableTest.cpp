// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/MountTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace {

// A temporary folder with a mountinfo file and a fake sysfs.
class MountFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
            ("brimvale-mounts-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "sys/dev/block");
        fs::create_directories(root / "sys/class/block");
        // A fixed disk sda, USB disks sdb and sdc, and a fixed disk sdd known
        // only by name (btrfs reports an anonymous device number).
        disk("sda", "sda1", "8:1", false);
        disk("sdb", "sdb1", "8:17", true);
        disk("sdc", "sdc1", "8:33", true);
        disk("sdd", "sdd1", "", false);
    }
    void TearDown() override { fs::remove_all(root); }

    void disk(const std::string& disk, const std::string& partition, const std::string& devno, bool removable)
    {
        fs::create_directories(root / "sys/block" / disk / partition);
        std::ofstream(root / "sys/block" / disk / "removable") << (removable ? "1\n" : "0\n");
        if (!devno.empty())
            fs::create_directory_symlink("../../block/" + disk + "/" + partition, root / "sys/dev/block" / devno);
        fs::create_directory_symlink("../../block/" + disk + "/" + partition, root / "sys/class/block" / partition);
    }

    std::vector<Drive> list(const std::string& mountinfo)
    {
        std::ofstream(root / "mountinfo") << mountinfo;
        std::vector<MountEntry> mounts;
        EXPECT_TRUE(readMountTable((root / "mountinfo").string(), mounts));
        return listDrives(mounts, (root / "sys").string());
    }

    fs::path root;
};

std::vector<std::pair<std::string, DriveKind>> flatten(const std::vector<Drive>& drives)
{
    std::vector<std::pair<std::string, DriveKind>> out;
    for (const Drive& d : drives)
        out.emplace_back(d.rootPath, d.kind);
    return out;
}

TEST_F(MountFixture, ClassifiesADesktopsMountTable)
{
    const std::string mountinfo =
        "22 28 0:21 / /proc rw,nosuid - proc proc rw\n"
        "23 28 0:22 / /sys rw,nosuid - sysfs sysfs rw\n"
        "24 28 0:6 / /dev rw,nosuid - devtmpfs udev rw,size=8000k\n"
        "26 24 0:24 / /dev/shm rw,nosuid - tmpfs tmpfs rw\n"
        "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
        "42 23 0:39 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n"
        "43 23 0:40 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
        "61 28 8:17 / /run/media/ann/STICK rw,nosuid,nodev shared:40 - vfat /dev/sdb1 rw,uid=1000\n"
        "62 28 8:33 / /mnt/backup rw,relatime - ext4 /dev/sdc1 rw\n"
        "63 28 0:50 / /mnt/nfs rw,relatime - nfs4 server:/export rw,vers=4.2\n"
        "64 28 0:51 / /mnt/share rw,relatime - cifs //server/share rw,vers=3.0\n"
        "65 28 0:52 / /home/ann/remote rw,nosuid,nodev - fuse.sshfs ann@host:/srv rw,user_id=1000\n"
        "66 28 11:0 / /media/cdrom ro,nosuid - iso9660 /dev/sr0 ro\n"
        "67 28 0:53 / /tmp rw,nosuid - tmpfs tmpfs rw,size=4096k\n"
        "68 28 7:1 / /snap/core22/1380 ro,nodev,relatime shared:5 - squashfs /dev/loop1 ro\n"
        "this line is not a mount\n"
        "69 28 7:2 / /snap/firefox/4000 ro,nodev,relatime - squashfs /dev/loop2 ro\n"
        "70 28 8:1 /srv/data /data rw,relatime - ext4 /dev/sda1 rw\n"
        "71 28 0:56 / /var/lib/docker rw,relatime - btrfs /dev/sdd1 rw,subvol=/\n"
        "72 28 0:56 / /opt rw,relatime - btrfs /dev/sdd1 rw,subvol=/\n"
        "73 28 8:3 / /mnt/my\\040disk rw,relatime - ext4 /dev/sda3 rw\n"
        "74 28 8:4 / /mnt/hidden rw,relatime - ext4 /dev/sda4 rw\n"
        "75 74 0:54 / /mnt/hidden rw,relatime - tmpfs tmpfs rw\n"
        "76 28 253:0 / /var/cache/fast rw - ext4 /dev/zram0 rw\n"
        "77 28 7:3 / /mnt/image rw,relatime - ext4 /dev/loop3 rw\n"
        "78 28 0:57 / /run/user/1000/doc rw,nosuid - fuse.portal portal rw\n"
        "79 28 0:58 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw,lowerdir=/a\n"
        "80 28 8:65 / /media/ann/NTFS rw - fuseblk /dev/sde1 rw\n"
        "81 28 0:59 / /mnt/fuse2fs rw,nosuid - fuse.fuse2fs /home/ann/disk.img rw,user_id=0\n"
        "82 28 7:4 / /mnt/ro-image ro,relatime - ext4 /dev/loop4 ro\n"
        "83 28 0:60 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
        "84 28 0:61 / /tmp/.mount_KritaX ro - fuse.Krita Krita ro\n";
    const std::vector<std::pair<std::string, DriveKind>> expected = {
        {"/", DriveKind::Fixed},   // /data is a bind of a folder of it
        {"/dev/shm", DriveKind::RamDisk},
        {"/home/ann/remote", DriveKind::Remote},
        {"/media/ann/NTFS", DriveKind::Removable},   // by where it is mounted
        {"/media/cdrom", DriveKind::CdDvd},
        {"/mnt/backup", DriveKind::Removable},   // by the disk's removable flag
        {"/mnt/fuse2fs", DriveKind::Fixed},   // a local FUSE filesystem holds files
        {"/mnt/hidden", DriveKind::RamDisk},   // the ext4 below is hidden
        {"/mnt/image", DriveKind::Fixed},   // a writable loop image is a disk
        {"/mnt/my disk", DriveKind::Fixed},
        {"/mnt/nfs", DriveKind::Remote},
        {"/mnt/ro-image", DriveKind::Fixed},   // read-only, and still a disk
        {"/mnt/share", DriveKind::Remote},
        {"/opt", DriveKind::Fixed},   // the same btrfs, at its shortest path
        {"/run/media/ann/STICK", DriveKind::Removable},
        {"/tmp", DriveKind::RamDisk},
        {"/var/cache/fast", DriveKind::RamDisk},
    };
    EXPECT_EQ(flatten(list(mountinfo)), expected);
}

TEST_F(MountFixture, OverlayRootOfAContainerIsFixed)
{
    const std::string mountinfo =
        "500 450 0:60 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w\n"
        "501 500 0:61 / /proc rw - proc proc rw\n"
        "502 500 0:62 / /dev rw - tmpfs tmpfs rw,size=65536k\n"
        "503 500 254:1 /volumes/x /data rw - ext4 /dev/vdb rw\n";
    const std::vector<std::pair<std::string, DriveKind>> expected = {
        {"/", DriveKind::Fixed},
        {"/data", DriveKind::Fixed},
        {"/dev", DriveKind::RamDisk},
    };
    EXPECT_EQ(flatten(list(mountinfo)), expected);
}

// What is no drive at one of its mounts is none at any: a chroot that binds
// /sys shows the cgroup filesystem again below /srv, where it must not turn
// into a RAM disk.
TEST_F(MountFixture, KernelFilesystemsStayOutWhereverTheyAreBound)
{
    const std::string mountinfo = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                  "30 22 0:26 / /sys/fs/cgroup rw - tmpfs tmpfs ro,mode=755\n"
                                  "31 22 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                                  "90 22 0:26 / /srv/chroot/sys/fs/cgroup rw - tmpfs tmpfs ro,mode=755\n"
                                  "91 22 0:40 / /srv/chroot/run/user/1000 rw - tmpfs tmpfs rw\n";
    const std::vector<std::pair<std::string, DriveKind>> expected = {
        {"/", DriveKind::Fixed},
        {"/run/user/1000", DriveKind::RamDisk},
    };
    EXPECT_EQ(flatten(list(mountinfo)), expected);
}

// A mount over a folder above an earlier mount hides it, as it does on the
// same path; the covering filesystem is listed once.
TEST_F(MountFixture, MountsHiddenByALaterMountAreLeftOut)
{
    const std::string mountinfo = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                  "40 22 0:50 / /x/srv/t rw - tmpfs tmpfs rw\n"
                                  "41 22 0:51 / /x/srv rw - tmpfs tmpfs rw\n"
                                  "42 22 0:52 / /y rw - tmpfs tmpfs rw\n"
                                  "43 42 0:53 / /y rw - tmpfs tmpfs rw\n"
                                  "44 22 0:54 / /x/srvother rw - tmpfs tmpfs rw\n";
    const std::vector<std::pair<std::string, DriveKind>> expected = {
        {"/", DriveKind::Fixed},
        {"/x/srv", DriveKind::RamDisk},
        {"/x/srvother", DriveKind::RamDisk},
        {"/y", DriveKind::RamDisk},
    };
    const std::vector<Drive> drives = list(mountinfo);
    EXPECT_EQ(flatten(drives), expected);
}

// A thousand mounts stacked on one path, and a thousand nested ones, list in
// well under the 200 ms a window may spend: only the top of the stack shows,
// every nested one does.
TEST_F(MountFixture, ThousandsOfStackedAndNestedMountsListFast)
{
    std::string mountinfo = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    int parent = 22;
    for (int i = 0; i < 1000; ++i) {
        const int id = 100 + i;
        mountinfo += std::to_string(id) + " " + std::to_string(parent) + " 0:" + std::to_string(id) +
            " / /stack rw - tmpfs tmpfs rw\n";
        parent = id;
    }
    std::string nested = "/deep";
    parent = 22;
    for (int i = 0; i < 1000; ++i) {
        const int id = 2000 + i;
        mountinfo += std::to_string(id) + " " + std::to_string(parent) + " 0:" + std::to_string(id) + " / " + nested +
            " rw - tmpfs tmpfs rw\n";
        nested += "/d";
        parent = id;
    }
    std::ofstream(root / "mountinfo") << mountinfo;
    std::vector<MountEntry> mounts;
    ASSERT_TRUE(readMountTable((root / "mountinfo").string(), mounts));
    // The best of three runs: the listing's own time, not the scheduler's.
    std::vector<Drive> drives;
    auto took = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        drives = listDrives(mounts, (root / "sys").string());
        took = std::min(took, std::chrono::steady_clock::now() - start);
    }
#ifndef __SANITIZE_THREAD__   // ten times slower there, and nothing to do with threads
    EXPECT_LT(took, std::chrono::milliseconds(200));
#endif
    ASSERT_EQ(drives.size(), 1u + 1000u + 1u);
    EXPECT_EQ(drives.back().rootPath, "/stack");
    EXPECT_EQ(drives.back().deviceNumber, makedev(0, 1099)) << "the last mount on the path is the one seen";
    EXPECT_EQ(
        std::count_if(drives.begin(), drives.end(), [](const Drive& d) { return d.rootPath.starts_with("/deep"); }),
        1000);
}

TEST_F(MountFixture, UnreadableTableListsNothing)
{
    std::vector<MountEntry> mounts;
    EXPECT_FALSE(readMountTable((root / "missing").string(), mounts));
    EXPECT_TRUE(mounts.empty());
    EXPECT_TRUE(list("garbage\nmore garbage\n").empty());
}

// On this machine, whatever it is (a desktop, a container, a chroot with no
// mount at "/"): every listed drive is a real mount point, listed once, in
// order, and never below /proc or /sys.
TEST(MountTable, ThisMachinesDrivesAreMountPointsListedOnce)
{
    std::vector<MountEntry> mounts;
    ASSERT_TRUE(readMountTable("/proc/self/mountinfo", mounts));
    const std::vector<Drive> drives = listSystemDrives();
    for (size_t i = 0; i < drives.size(); ++i) {
        const Drive& drive = drives[i];
        EXPECT_NE(drive.kind, DriveKind::NotADrive) << drive.rootPath;
        EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [&](const MountEntry& m) {
            return m.target == drive.rootPath;
        })) << drive.rootPath;
        EXPECT_FALSE(drive.rootPath.starts_with("/proc/") || drive.rootPath.starts_with("/sys/")) << drive.rootPath;
        if (i > 0) {
            EXPECT_LT(drives[i - 1].rootPath, drive.rootPath);
        }
    }
    // Where "/" is a mount of a block device, it is the first drive, fixed.
    const auto root = std::find_if(mounts.rbegin(), mounts.rend(), [](const MountEntry& m) { return m.target == "/"; });
    if (root != mounts.rend() && root->source.starts_with("/dev/sd")) {
        ASSERT_FALSE(drives.empty());
        EXPECT_EQ(drives.front().rootPath, "/");
        EXPECT_EQ(drives.front().kind, DriveKind::Fixed);
    }
}

}   // namespace
