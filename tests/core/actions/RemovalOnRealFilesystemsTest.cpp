// SPDX-License-Identifier: GPL-3.0-or-later
// Trash and delete across real mounts, in a private mount namespace
// (tests/support/in-mount-namespace): an ext4 image mounted inside the
// measured folder keeps its trashed items in its own .Trash-$uid (or in
// .Trash/$uid when that is a sticky shared folder), never copied to the
// home trash; its mount point and a folder holding a mount are refused; a
// read-only filesystem is neither deleted from nor trashed into; what a
// deletion says it freed is what the filesystem got back.

#include "support/RemovalItems.h"
#include "support/Shell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class RemovalOnRealFilesystems : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* why = std::getenv("BRIMVALE_NO_MOUNT_NAMESPACE"))
            GTEST_SKIP() << "no private mount namespace here: " << why;
        if (!capture("command -v mke2fs"))
            GTEST_SKIP() << "no mke2fs (scripts/install-deps test installs it)";
        char pattern[] = "/tmp/brimvale-removal-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        work = pattern;
        measured = work + "/m";
        disk = measured + "/disk";
        fs::create_directories(disk);
        fs::create_directories(measured + "/holder/inner");
        fs::create_directories(measured + "/ro");
        const char* old = std::getenv("XDG_DATA_HOME");
        savedData = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_DATA_HOME", (work + "/data").c_str(), 1);
        // A loop mount clears its device when unmounted.
        if (!capture("mke2fs -q -t ext4 -F " + quote(work + "/ext4.img") + " 16M && mount -o loop " +
                     quote(work + "/ext4.img") + " " + quote(disk)))
            GTEST_SKIP() << "no ext4 loop mount here (no loop device?)";
        mounts.push_back(disk);
        ASSERT_EQ(::mount("brimvale-test", (measured + "/holder/inner").c_str(), "tmpfs", 0, "size=1m"), 0);
        mounts.push_back(measured + "/holder/inner");
        ASSERT_EQ(::mount("brimvale-test", (measured + "/ro").c_str(), "tmpfs", 0, "size=1m"), 0);
        mounts.push_back(measured + "/ro");
        write(measured + "/ro/f", 10);
        ASSERT_EQ(::mount(nullptr, (measured + "/ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    void TearDown() override
    {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
        if (savedData)
            ::setenv("XDG_DATA_HOME", savedData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        if (!work.empty())
            fs::remove_all(work, ignored);
    }
    static void write(const std::string& path, size_t size)
    {
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    }
    FolderTree walk() { return walkKeepingFiles(measured); }
    static RemovalItem itemAt(const FolderTree& tree, const std::string& path) { return removalItemAt(tree, path); }
    RemovalOutcome remove(Removal removal, const RemovalItem& item)
    {
        std::atomic<uint64_t> removed{0};
        return removeItem(removal, item, measured, {}, removed);
    }
    static std::string infoPath(const std::string& infoFile)
    {
        std::ifstream in(infoFile);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("Path=", 0) == 0)
                return line.substr(5);
        return {};
    }

    std::string work, measured, disk;
    std::vector<std::string> mounts;
    std::optional<std::string> savedData;
};

dev_t deviceOf(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}
}   // namespace

TEST_F(RemovalOnRealFilesystems, EachFilesystemKeepsItsOwnTrash)
{
    fs::create_directories(disk + "/dir/sub");
    write(disk + "/dir/sub/f", 5000);
    write(disk + "/a file", 300);
    write(disk + "/shared", 1);
    const FolderTree tree = walk();
    const std::string uid = std::to_string(::getuid());
    for (const char* name : {"a file", "dir"}) {
        SCOPED_TRACE(name);
        const RemovalOutcome outcome = remove(Removal::Trash, itemAt(tree, disk + "/" + name));
        ASSERT_EQ(outcome.state, RemovalOutcome::Removed)
            << (outcome.failures.empty() ? outcome.reason : outcome.failures[0].reason);
        EXPECT_EQ(outcome.trashed.trash, disk + "/.Trash-" + uid);
        EXPECT_EQ(deviceOf(outcome.trashed.filesEntry), deviceOf(disk)) << "moved, not copied";
        // Relative to the filesystem's top folder, so it survives another mount point.
        EXPECT_EQ(infoPath(outcome.trashed.infoFile), std::string(name) == "dir" ? "dir" : "a%20file");
        EXPECT_FALSE(fs::exists(disk + "/" + name));
        EXPECT_FALSE(outcome.trashed.inMemory);
    }
    // A trash on a filesystem in memory is said to be one.
    write(measured + "/holder/inner/in memory", 10);
    const FolderTree withMemory = walk();
    const RemovalOutcome inMemory = remove(Removal::Trash, itemAt(withMemory, measured + "/holder/inner/in memory"));
    ASSERT_EQ(inMemory.state, RemovalOutcome::Removed);
    EXPECT_TRUE(inMemory.trashed.inMemory);
    EXPECT_EQ(resultOfRemovals(Removal::Trash, withMemory, {itemAt(withMemory, measured + "/holder/inner/in memory")},
                               {inMemory})
                  .trashInMemory,
              inMemory.trashed.trash);
    EXPECT_FALSE(fs::exists(work + "/data/Trash/files")) << "nothing in the home trash";
    // A shared .Trash with the sticky bit takes the user's folder in it.
    ASSERT_EQ(::mkdir((disk + "/.Trash").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((disk + "/.Trash").c_str(), 01777), 0);
    const RemovalOutcome shared = remove(Removal::Trash, itemAt(tree, disk + "/shared"));
    ASSERT_EQ(shared.state, RemovalOutcome::Removed);
    EXPECT_EQ(shared.trashed.trash, disk + "/.Trash/" + uid);
    EXPECT_TRUE(fs::exists(disk + "/.Trash/" + uid + "/files/shared"));
}

TEST_F(RemovalOnRealFilesystems, MountsAndReadOnlyFilesystemsAreLeftAlone)
{
    const FolderTree tree = walk();
    const struct {
        const char* what;
        std::string path;
        Removal removal;
        RemovalOutcome::State state;
        std::string reason;   // Refused: the phrase; Failed: part of the system's reason
    } cases[] = {
        {"a mount point, trash", disk, Removal::Trash, RemovalOutcome::Refused, "a filesystem is mounted there"},
        {"a mount point, delete", disk, Removal::Delete, RemovalOutcome::Refused, "a filesystem is mounted there"},
        {"a folder holding a mount", measured + "/holder", Removal::Delete, RemovalOutcome::Refused,
         "a filesystem is mounted inside it"},
        {"a read-only filesystem, delete", measured + "/ro/f", Removal::Delete, RemovalOutcome::Refused,
         "you may not change it"},
        {"a read-only filesystem, trash", measured + "/ro/f", Removal::Trash, RemovalOutcome::Failed,
         "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RemovalOutcome outcome = remove(c.removal, itemAt(tree, c.path));
        EXPECT_EQ(outcome.state, c.state);
        if (c.state == RemovalOutcome::Refused) {
            EXPECT_EQ(outcome.reason, c.reason);
        } else {
            ASSERT_EQ(outcome.failures.size(), 1u);
            EXPECT_NE(outcome.failures[0].reason.find(c.reason), std::string::npos) << outcome.failures[0].reason;
        }
        EXPECT_TRUE(fs::exists(c.path));
    }
    EXPECT_TRUE(fs::exists(measured + "/holder/inner"));
}

// What a deletion says it freed is what the filesystem got back: a quiet
// ext4 of its own, its free space read before and after, within one block
// (a deleted folder's own block is not counted among its files').
TEST_F(RemovalOnRealFilesystems, FreedIsWhatTheFilesystemGetsBack)
{
    fs::create_directories(disk + "/both");
    fs::create_directories(disk + "/other");
    // A sparse image: 8 MiB long, 64 KiB of it written.
    {
        std::ofstream sparse(disk + "/image", std::ios::binary);
        sparse.seekp(4 << 20);
        sparse << std::string(64 << 10, 'x');
        sparse.seekp((8 << 20) - 1);
        sparse << 'x';
    }
    write(disk + "/linked", 300000);
    fs::create_hard_link(disk + "/linked", disk + "/other/linked");
    write(disk + "/both/plain", 200000);
    write(disk + "/both/shared", 100000);
    fs::create_hard_link(disk + "/both/shared", disk + "/other/shared");
    write(disk + "/both/pair", 50000);
    fs::create_hard_link(disk + "/both/pair", disk + "/both/pair2");
    const auto freeBytes = [&] {
        ::sync();
        struct statvfs st { };
        EXPECT_EQ(::statvfs(disk.c_str(), &st), 0);
        return static_cast<int64_t>(st.f_bfree) * static_cast<int64_t>(st.f_frsize);
    };
    FolderTree tree = walk();
    for (const char* name : {"image", "linked", "both"}) {
        SCOPED_TRACE(name);
        const RemovalItem item = itemAt(tree, disk + "/" + name);
        const int64_t before = freeBytes();
        const RemovalOutcome outcome = remove(Removal::Delete, item);
        ASSERT_EQ(outcome.state, RemovalOutcome::Removed);
        const RemovalResult result = resultOfRemovals(Removal::Delete, tree, {item}, {outcome});
        const int64_t got = freeBytes() - before;
        EXPECT_LE(std::abs(got - static_cast<int64_t>(result.freed)), 4096)
            << "said " << result.freed << ", the filesystem got " << got;
        tree = editedTree(tree, result.edit);
    }
}
