// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/Measurement.h"
#include "core/volume/MountTable.h"

#include "support/AsNobody.h"
#include "support/Shell.h"
#include "support/SyntheticFolders.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The measurement into `use`; false when it gave no result.
bool measure(const std::string& root, uint32_t cluster, bool includeSubfolders, FolderUse& use,
             std::function<bool()> shouldStop = {}, unsigned threads = 1)
{
    const std::optional<FolderUse> result =
        measureFolder(root, cluster, {includeSubfolders, std::move(shouldStop), threads, nullptr});
    if (result)
        use = *result;
    return result.has_value();
}

bool measureAll(const std::string& root, bool includeSubfolders, FolderUse& table, unsigned threads = 1)
{
    const std::optional<FolderUse> result = measureFolderAllSizes(root, {includeSubfolders, {}, threads, nullptr});
    if (result)
        table = *result;
    return result.has_value();
}

struct Expected {
    uint32_t folders = 0;
    uint32_t files = 0;
    uint64_t totalBytes = 0;
    std::vector<uint64_t> sizes;
};

// What find says: folders below the root, and every non-folder's own size.
Expected find(const std::string& root, bool includeSubfolders)
{
    Expected e;
    const std::string depth = includeSubfolders ? "" : " -maxdepth 1";
    // (find's status says whether it met an unreadable folder; its list is what counts.)
    std::istringstream listed(
        capture("find " + quote(root) + " -mindepth 1" + depth + " -printf '%y %s\\n'; true").value_or(""));
    char type = 0;
    unsigned long long size = 0;
    while (listed >> type >> size) {
        if (type == 'd') {
            if (includeSubfolders)
                ++e.folders;
        } else {
            ++e.files;
            e.totalBytes += size;
            e.sizes.push_back(size);
        }
    }
    return e;
}

// Every thread count gives find's figures exactly.
void expectAgreesWithFind(const std::string& root, bool includeSubfolders)
{
    const Expected e = find(root, includeSubfolders);
    for (unsigned threads : {1u, 2u, 8u, 0u}) {   // 0: one per core, more while they wait on the disk
        SCOPED_TRACE(root + (includeSubfolders ? " with subfolders, " : " alone, ") + std::to_string(threads) +
                     " threads");
        for (uint32_t cluster : {512u, 3072u, 4096u}) {
            FolderUse use{9, 9, 9, 9};
            ASSERT_TRUE(measure(root, cluster, includeSubfolders, use, {}, threads));
            uint64_t diskUse = 0;
            for (uint64_t s : e.sizes)
                diskUse += (s + cluster - 1) / cluster * cluster;
            EXPECT_EQ(use.folders, e.folders);
            EXPECT_EQ(use.files, e.files);
            EXPECT_EQ(use.totalBytes, e.totalBytes);
            EXPECT_EQ(use.diskUse[0], diskUse) << cluster;
        }
        FolderUse table{};
        ASSERT_TRUE(measureAll(root, includeSubfolders, table, threads));
        EXPECT_EQ(table.folders, e.folders);
        EXPECT_EQ(table.files, e.files);
        EXPECT_EQ(table.totalBytes, e.totalBytes);
        for (int i = 0; i < 6; ++i) {
            uint64_t diskUse = 0;
            for (uint64_t s : e.sizes)
                diskUse += (s + kTableClusterSizes[i] - 1) / kTableClusterSizes[i] * kTableClusterSizes[i];
            EXPECT_EQ(table.diskUse[i], diskUse) << kTableClusterSizes[i];
        }
    }
}

TEST_F(TempTree, AgreesWithFindOnAnAwkwardTree)
{
    folder("plain/empty");
    folder("with space/and more");
    folder("line\nbreak");
    folder("bad \xff\xfe utf8");
    file("one byte", 1);
    file("plain/4096", 4096);
    file("plain/4097", 4097);
    file("plain/zero", 0);
    file("with space/and more/f i l e", 12345);
    file("line\nbreak/new\nline", 777);
    file("bad \xff\xfe utf8/\xe9t\xe9", 5000);
    file(".hidden", 3);
    file("sparse 5 GiB", 5ull << 30);
    ASSERT_EQ(::link((root + "/plain/4097").c_str(), (root + "/hard link").c_str()), 0);
    // Links are counted as themselves and never followed: loops, links to
    // folders above, dangling ones.
    ASSERT_EQ(::symlink("loop-b", (root + "/loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (root + "/loop-b").c_str()), 0);
    ASSERT_EQ(::symlink("..", (root + "/plain/up").c_str()), 0);
    ASSERT_EQ(::symlink(root.c_str(), (root + "/plain/self").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (root + "/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root + "/socket";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    // 300 deep, a file and a side folder at every level.
    std::string deep = "deep";
    for (int level = 0; level < 300; ++level) {
        folder(deep + "/side");
        file(deep + "/f", static_cast<uint64_t>(level));
        deep += "/d";
    }

    expectAgreesWithFind(root, true);
    expectAgreesWithFind(root, false);

    // The 5 GiB file counts whole.
    std::string path = root;
    FolderUse use{};
    ASSERT_TRUE(measure(path, 4096, false, use));
    EXPECT_GT(use.totalBytes, 5ull << 30);
}

// A folder of thousands of files is read by every worker: the same
// figures as find, and hard links met in different workers' shares still
// counted once.
TEST_F(TempTree, LargeFolderReadByEveryWorkerAgreesWithFind)
{
    folder("big");
    for (int i = 0; i < 9000; ++i) {
        file("big/file " + std::to_string(i), static_cast<uint64_t>(i) * 7919 % 70000);
        // Many owners (as root): each worker's table of them merged into the tree's.
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown((root + "/big/file " + std::to_string(i)).c_str(), 1000 + i % 11, 2000 + i % 3), 0);
        }
    }
    for (int i = 0; i < 40; ++i) {
        folder("big/folder " + std::to_string(i));
        file("big/folder " + std::to_string(i) + "/inside", static_cast<uint64_t>(i));
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown((root + "/big/folder " + std::to_string(i) + "/inside").c_str(), 3000 + i % 2, 0), 0);
        }
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(::link((root + "/big/file " + std::to_string(i * 400)).c_str(),
                         (root + "/big/link " + std::to_string(i)).c_str()),
                  0);

    expectAgreesWithFind(root, true);
    for (unsigned threads : {1u, 2u, 8u, 0u}) {
        FolderUse use{};
        ASSERT_TRUE(measure(root, 4096, true, use, {}, threads));
        EXPECT_EQ(use.files, 9000u + 40u + 20u) << threads;
        EXPECT_EQ(use.extras.linkedOnceFiles, 9000u + 40u) << threads;
    }
    // The files of a listing shared out come back to their one folder, once.
    FolderTree tree;
    tree.keepsFiles = true;
    MeasureOptions options;
    options.threads = 8;
    options.tree = &tree;
    ASSERT_TRUE(measureFolder(root, 4096, options));
    ASSERT_EQ(tree.nodes[0].childCount, 1u);
    const FolderNode& big = tree.nodes[tree.childAt(tree.nodes[0], 0)];
    ASSERT_EQ(big.fileCount, 9000u + 20u);
    for (uint32_t f = big.firstFile + 1; f < big.firstFile + big.fileCount; ++f)
        ASSERT_LT(tree.fileName(tree.files[f - 1]), tree.fileName(tree.files[f]));
    for (uint32_t f = 0; f < tree.files.size(); ++f) {
        struct stat st { };
        ASSERT_EQ(::lstat(tree.filePath(f).c_str(), &st), 0);
        ASSERT_EQ(tree.ownerOf(tree.files[f]), (Owner{st.st_uid, st.st_gid})) << tree.filePath(f);
    }
    EXPECT_EQ(tree.files.size(), 9000u + 40u + 20u);
}

TEST_F(TempTree, RoundingPerCluster)
{
    const struct {
        uint64_t size;
        uint32_t cluster;
        uint64_t diskUse;
    } cases[] = {
        {0, 4096, 0}, {1, 4096, 4096}, {4096, 4096, 4096}, {4097, 4096, 8192}, {5000, 3072, 6144}, {1, 1, 1},
    };
    for (const auto& c : cases) {
        file("f", c.size);
        std::string path = root;
        FolderUse use{};
        ASSERT_TRUE(measure(path, c.cluster, true, use));
        EXPECT_EQ(use.files, 1u);
        EXPECT_EQ(use.diskUse[0], c.diskUse) << c.size << " at " << c.cluster;
    }
    file("f", 5000);
    std::string path = root;
    FolderUse table{};
    ASSERT_TRUE(measureAll(path, true, table));
    const uint64_t expected[6] = {5120, 6144, 8192, 8192, 16384, 32768};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.diskUse[i], expected[i]);
}

TEST_F(TempTree, NothingToListMeasuresEmpty)
{
    file("a file", 100);
    for (const std::string& missing : {root + "/missing", root + "/a file", std::string("/no/such/root")}) {
        std::string path = missing;
        FolderUse use{1, 1, 1, 1};
        EXPECT_TRUE(measure(path, 4096, true, use)) << missing;
        EXPECT_EQ(use.folders + use.files + use.totalBytes + use.diskUse[0], 0u) << missing;
    }
    folder("empty");
    std::string path = root + "/empty";
    FolderUse table{};
    EXPECT_TRUE(measureAll(path, true, table));
    EXPECT_EQ(table.files, 0u);
    EXPECT_EQ(table.diskUse[5], 0u);
}

// A folder that cannot be read adds nothing; one that can be listed but not
// searched (r--) adds its names: files of unknown size count as 0 bytes, its
// folders as folders.
TEST_F(TempTree, UnreadableFolderCountsButAddsNothing)
{
    folder("locked");
    file("locked/inside", 100);
    file("outside", 10);
    folder("list only/sub");
    file("list only/f", 50);
    fs::permissions(root + "/list only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(root + "/locked", fs::perms::none);
    fs::permissions(root, fs::perms::all);
    // Root reads every folder: measured as nobody then.
    const int code = exitCodeAsNobody([&] {
        int found = 0;
        for (unsigned threads : {1u, 2u}) {
            FolderUse use{};
            const bool ok = measure(root, 512, true, use, {}, threads);
            found = found != 0         ? found
                : !ok                  ? 11
                : use.folders != 3     ? 12
                : use.files != 2       ? 13
                : use.totalBytes != 10 ? 14
                                       : 0;
        }
        return found;
    });
    EXPECT_EQ(code, 0) << "10: could not drop root, 11: not completed, 12-14: wrong counts";
}

// A folder swapped for a link between its parent's listing and its own
// visit is not followed out of the tree.
TEST_F(TempTree, FolderSwappedForALinkIsNotFollowed)
{
    folder("tree/a");
    file("tree/a/inside", 7);
    folder("outside");
    for (int i = 0; i < 5; ++i)
        file("outside/f" + std::to_string(i), 1000);
    bool swapped = false;
    const auto swap = [&] {
        if (!swapped) {
            swapped = true;
            fs::rename(root + "/tree/a", root + "/a-moved");
            fs::create_directory_symlink(root + "/outside", root + "/tree/a");
        }
        return false;
    };
    FolderUse use{};
    ASSERT_TRUE(measure(root + "/tree", 4096, true, use, swap));
    EXPECT_EQ(use.folders, 1u);   // "a", listed before the swap
    EXPECT_EQ(use.files, 0u);
    EXPECT_EQ(use.totalBytes, 0u);
}

// A name longer than a path may be is no folder: the root measures as empty,
// never as its parent.
TEST_F(TempTree, OverlongRootMeasuresEmpty)
{
    file("f", 100);
    for (size_t length : {size_t(255 + 1), size_t(4095), size_t(5000)}) {
        FolderUse use{1, 1, 1, 1};
        ASSERT_TRUE(measure(root + "/" + std::string(length, 'a'), 4096, true, use)) << length;
        EXPECT_EQ(use.files + use.folders + use.totalBytes, 0u) << length;
    }
    // Past PATH_MAX by way of many short names: still the folder itself.
    std::string longPath = root;
    while (longPath.size() < 5000)
        longPath += "/" + std::string(200, 'b');
    FolderUse use{1, 1, 1, 1};
    ASSERT_TRUE(measure(longPath, 4096, true, use));
    EXPECT_EQ(use.files, 0u);
}

// What the progress counters say at the end is the result.
TEST_F(TempTree, ProgressEndsAtTheResult)
{
    folder("a/b");
    file("a/b/f", 5000);
    file("g", 7);
    for (unsigned threads : {1u, 2u}) {
        MeasureProgress progress;
        const std::optional<FolderUse> use = measureFolder(root, 4096, {true, {}, threads, &progress});
        ASSERT_TRUE(use);
        EXPECT_EQ(progress.folders.load(), use->folders);
        EXPECT_EQ(progress.files.load(), use->files);
        EXPECT_EQ(progress.totalBytes.load(), use->totalBytes);
        EXPECT_TRUE(progress.currentFolder().starts_with(root)) << progress.currentFolder();
    }
}

// Deep trees with a side folder at every level, on a real disk, whole (a walk
// that reopened each side folder from the root took over ten seconds at this
// depth: the walk's count of opens is checked on a synthetic tree below).
TEST_F(HeavyTree, DeepTreeWithSideFoldersIsLinear)
{
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(::mkdirat(at, "side", 0755), 0);
        ASSERT_EQ(::mkdirat(at, "d", 0755), 0);
        const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
        ::close(at);
        ASSERT_GE(next, 0);
        at = next;
    }
    ::close(at);
    for (unsigned threads : {1u, 2u}) {
        FolderUse use{};
        ASSERT_TRUE(measure(root, 4096, true, use, {}, threads));
        EXPECT_EQ(use.folders, 6000u) << threads << " threads";
    }
    EXPECT_EQ(std::system(("rm -rf '" + root + "/d' '" + root + "/side'").c_str()), 0);
}

// A chain 10,000 deep with a side folder of one file at every level, in
// memory: every folder listed, each opened about once (twice with a second
// worker's handle), whatever the number of workers.
TEST(SyntheticTree, DeepChainIsWalkedWholeWithAnOpenPerFolder)
{
    SyntheticFolders folders;
    uint32_t at = 0;
    for (int i = 0; i < 10000; ++i) {
        const uint32_t side = folders.addFolder(at, "side");
        folders.nodes[side].files = 1;
        folders.nodes[side].fileSize = 3;
        at = folders.addFolder(at, "d");
    }
    for (unsigned threads : {1u, 2u, 8u}) {
        folders.opens = 0;
        MeasureOptions options;
        options.threads = threads;
        options.source = &folders;
        const std::optional<FolderUse> use = measureFolder("/synthetic", 4096, options);
        ASSERT_TRUE(use) << threads << " threads";
        EXPECT_EQ(use->folders, 20000u);
        EXPECT_EQ(use->files, 10000u);
        EXPECT_EQ(use->diskUse[0], 10000u * 4096);
        EXPECT_LE(folders.opens, 2 * 20001u) << threads << " threads";
    }
}

// A stop asked while one worker lists a folder of a million names ends the
// listing within the next few thousand names, not at the folder's end.
TEST(SyntheticTree, StopEndsAHugeFolderPartWay)
{
    SyntheticFolders folders;
    folders.nodes[0].files = 1000000;
    MeasureOptions options;
    options.source = &folders;
    options.threads = 1;   // one worker, asked as it lists
    options.shouldStop = [&folders] { return folders.namesRead >= 10000; };
    EXPECT_FALSE(measureFolder("/synthetic", 4096, options));
    EXPECT_GE(folders.namesRead, 10000u);
    EXPECT_LE(folders.namesRead, 10000u + 4096) << "asked every 4,096 names";
}

TEST_F(TempTree, BetweenFoldersRunsOncePerFolderAndCanStop)
{
    folder("a/b");
    folder("c");
    file("a/b/f", 10);
    file("top", 10);
    // Asked as the walk goes: a stop at any of its first asks ends the walk
    // without a result; one that never comes lets it finish.
    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
        int calls = 0;
        FolderUse use{};
        EXPECT_FALSE(measure(root, 512, true, use, [&] { return ++calls == stopAt; })) << stopAt;
        EXPECT_EQ(calls, stopAt) << "not asked again once stopped";
    }
    FolderUse use{};
    ASSERT_TRUE(measure(root, 512, true, use, [] { return false; }));
    EXPECT_EQ(use.folders, 3u);

    // A stop after the root: the root's listing finished, no result given.
    EXPECT_FALSE(measureFolder(root, 512, {true, [] { return true; }, 1}));
    EXPECT_FALSE(measureFolderAllSizes(root, {true, [] { return true; }, 1}));
    EXPECT_FALSE(measureFolder(root, 0)) << "no cluster size, no result";
}

// Deeper than a path may be long, on a real disk: every folder is still listed.
TEST_F(HeavyTree, TenThousandFoldersDeep)
{
    int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    const char* name = "deep-folder";
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(::mkdirat(at, name, 0755), 0);
        const int next = ::openat(at, name, O_RDONLY | O_DIRECTORY);
        ::close(at);
        ASSERT_GE(next, 0);
        at = next;
    }
    const int fd = ::openat(at, "bottom", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "xyz", 3), 3);
    ::close(fd);
    ::close(at);

    std::string path = root;
    FolderUse use{};
    ASSERT_TRUE(measure(path, 4096, true, use));
    EXPECT_EQ(use.folders, 10000u);
    EXPECT_EQ(use.files, 1u);
    EXPECT_EQ(use.totalBytes, 3u);

    // remove_all cannot take paths this long: unwind it with rm.
    EXPECT_EQ(std::system(("rm -rf '" + root + "/deep-folder'").c_str()), 0);
}

// Kernel filesystems are known by their device, not by the path text: the
// same folder reached through a link skips them all the same.
TEST_F(TempTree, KernelFilesystemsAreNotEnteredWhateverThePath)
{
    const std::vector<uint64_t> devices = listKernelFilesystemDevices();
    struct stat proc { };
    ASSERT_EQ(::stat("/proc", &proc), 0);
    EXPECT_TRUE(std::binary_search(devices.begin(), devices.end(), uint64_t(proc.st_dev)));
    struct stat rootFolder { };
    ASSERT_EQ(::stat("/", &rootFolder), 0);
    EXPECT_FALSE(std::binary_search(devices.begin(), devices.end(), uint64_t(rootFolder.st_dev)));

    // /sys/fs holds the cgroup filesystem's mount point where there is one.
    struct stat fsFolder {
    }, cgroup{};
    if (::stat("/sys/fs", &fsFolder) != 0 || ::stat("/sys/fs/cgroup", &cgroup) != 0 || cgroup.st_dev == fsFolder.st_dev)
        GTEST_SKIP() << "no kernel filesystem mounted below /sys/fs here";
    ASSERT_EQ(::symlink("/sys/fs", (root + "/link").c_str()), 0);
    FolderUse direct{}, throughLink{};
    ASSERT_TRUE(measure("/sys/fs", 4096, true, direct));
    ASSERT_TRUE(measure(root + "/link", 4096, true, throughLink));
    EXPECT_EQ(throughLink.folders, direct.folders);
    EXPECT_EQ(throughLink.files, direct.files);
}

}   // namespace

namespace {
// A node's path below the root, from its chain of parents ("" for the root).
std::string relativePath(const FolderTree& tree, uint32_t index)
{
    std::string path;
    for (; index != 0; index = tree.nodes[index].parent)
        path = "/" + tree.nodes[index].name + path;
    return path;
}

// Everything a tree holds, as text: equal texts, equal trees.
std::string describe(const FolderTree& tree)
{
    std::ostringstream text;
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        const FolderNode& node = tree.nodes[i];
        const FolderFigures own = tree.ownFigures(i);
        text << relativePath(tree, i) << " own " << own.folders << ' ' << own.files << ' ' << own.totalBytes << ' '
             << own.diskUse[0] << " sub " << node.subtree.folders << ' ' << node.subtree.files << ' '
             << node.subtree.totalBytes << ' ' << node.subtree.diskUse[0] << " children";
        for (uint32_t c = 0; c < node.childCount; ++c)
            text << ' ' << tree.nodes[tree.childAt(node, c)].name;
        text << " files";
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f)
            text << ' ' << tree.fileName(tree.files[f]) << '=' << tree.files[f].size << ':'
                 << tree.ownerOf(tree.files[f]).uid << ':' << tree.ownerOf(tree.files[f]).gid << ':'
                 << tree.files[f].mtime;
        text << '\n';
    }
    for (const LargeFile& file : tree.largestFiles)
        text << file.path << ' ' << file.size << ' ' << file.diskUse[0] << '\n';
    return text.str();
}
}   // namespace

// Every folder's subtree figures against a walk of its own (std::filesystem),
// the same tree at any thread count, and the totals are the root's subtree.
// Files of many owners (as root), so that each worker's table of owners is
// merged into the tree's.
TEST_F(TempTree, FolderTreeAgreesWithAnIndependentWalk)
{
    for (int a = 0; a < 6; ++a) {
        folder("a" + std::to_string(a) + "/deep/er");
        file("a" + std::to_string(a) + "/f", 100 * a + 1);
        file("a" + std::to_string(a) + "/deep/g", 5000);
        for (int b = 0; b < 20; ++b) {
            const std::string name = "a" + std::to_string(a) + "/deep/er/h" + std::to_string(b);
            file(name, 4097 * b);
            if (::geteuid() == 0) {
                ASSERT_EQ(::lchown((root + "/" + name).c_str(), 1000 + (a + b) % 7, 2000 + b % 3), 0);
            }
        }
    }
    folder("a0 b");   // after "a0" only when '/' sorts first
    file("a0 b/x", 3);
    folder("empty");
    file("top", 12345);

    FolderTree tree;
    tree.largestFilesWanted = 5;
    tree.keepsFiles = true;
    MeasureOptions options;
    options.threads = 1;
    options.tree = &tree;
    const std::optional<FolderUse> use = measureFolder(root, 4096, options);
    ASSERT_TRUE(use);
    ASSERT_FALSE(tree.nodes.empty());
    EXPECT_EQ(tree.nodes[0].name, root);
    EXPECT_EQ(tree.nodes[0].subtree.folders, use->folders);
    EXPECT_EQ(tree.nodes[0].subtree.files, use->files);
    EXPECT_EQ(tree.nodes[0].subtree.totalBytes, use->totalBytes);
    EXPECT_EQ(tree.nodes[0].subtree.diskUse[0], use->diskUse[0]);
    EXPECT_EQ(tree.nodes[0].subtree.allocatedBytes, use->extras.allocatedBytes);
    EXPECT_EQ(tree.nodes.size(), 1u + 6 * 3 + 2);   // every folder, the root included

    struct Truth {
        uint32_t folders = 0, files = 0;
        uint64_t bytes = 0, diskUse = 0;
    };
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        const std::string folderPath = root + relativePath(tree, i);
        Truth truth;
        for (const auto& entry : fs::recursive_directory_iterator(folderPath)) {
            if (entry.is_directory()) {
                ++truth.folders;
            } else {
                ++truth.files;
                truth.bytes += entry.file_size();
                truth.diskUse += roundToClusters(entry.file_size(), 4096);
            }
        }
        const FolderFigures& sub = tree.nodes[i].subtree;
        // Its own files: each one once, in name order, with its figures.
        std::vector<std::pair<std::string, uint64_t>> ownFiles, kept;
        for (const auto& entry : fs::directory_iterator(folderPath))
            if (!entry.is_directory())
                ownFiles.emplace_back(entry.path().filename().string(), entry.file_size());
        std::sort(ownFiles.begin(), ownFiles.end());
        const FolderNode& node = tree.nodes[i];
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f) {
            const FileNode& one = tree.files[f];
            EXPECT_EQ(one.parent, i);
            kept.emplace_back(std::string(tree.fileName(one)), one.size);
            struct stat st { };
            ASSERT_EQ(::lstat((folderPath + "/" + std::string(tree.fileName(one))).c_str(), &st), 0);
            EXPECT_EQ(tree.ownerOf(one), (Owner{st.st_uid, st.st_gid})) << tree.fileName(one);
            EXPECT_EQ(one.mtime, st.st_mtim.tv_sec);
            EXPECT_EQ(tree.fileFigures(one).diskUse[0], roundToClusters(one.size, 4096));
        }
        EXPECT_EQ(kept, ownFiles) << folderPath;
        EXPECT_EQ(sub.folders, truth.folders) << folderPath;
        EXPECT_EQ(sub.files, truth.files) << folderPath;
        EXPECT_EQ(sub.totalBytes, truth.bytes) << folderPath;
        EXPECT_EQ(sub.diskUse[0], truth.diskUse) << folderPath;
        EXPECT_EQ(tree.slack(sub, 0), truth.diskUse - truth.bytes) << folderPath;
    }
    // Children in name order, '/' first: "a0", "a0 b", "a1" .. "a5", "empty".
    const FolderNode& top = tree.nodes[0];
    ASSERT_EQ(top.childCount, 8u);
    EXPECT_EQ(tree.nodes[tree.childAt(top, 0)].name, "a0");
    EXPECT_EQ(tree.nodes[tree.childAt(top, 1)].name, "a0 b");
    EXPECT_EQ(tree.nodes[tree.childAt(top, 7)].name, "empty");
    // The five largest files, largest first, equal sizes by path.
    ASSERT_EQ(tree.largestFiles.size(), 5u);
    EXPECT_EQ(tree.largestFiles[0].size, 4097u * 19);
    EXPECT_EQ(tree.largestFiles[0].path, root + "/a0/deep/er/h19");
    EXPECT_EQ(tree.largestFiles[1].path, root + "/a1/deep/er/h19");
    EXPECT_EQ(tree.largestFiles[0].diskUse[0], roundToClusters(4097u * 19, 4096));

    EXPECT_EQ(tree.files.size(), use->files);
    const std::string once = describe(tree);
    for (unsigned threads : {2u, 8u}) {
        FolderTree again;
        again.largestFilesWanted = 5;
        again.keepsFiles = true;
        options.threads = threads;
        options.tree = &again;
        ASSERT_TRUE(measureFolder(root, 4096, options));
        EXPECT_EQ(describe(again), once) << threads << " threads";
    }
    // Ranked by slack instead: the files cluster rounding wastes most on
    // (4095 bytes: one byte, or 4097, at 4 KB), whichever worker met them.
    FolderTree bySlack;
    bySlack.largestFilesWanted = 3;
    bySlack.fileRank = Rank::Slack;
    options.tree = &bySlack;
    ASSERT_TRUE(measureFolder(root, 4096, options));
    ASSERT_EQ(bySlack.largestFiles.size(), 3u);
    EXPECT_EQ(bySlack.largestFiles[0].path, root + "/a0/deep/er/h1");
    EXPECT_EQ(bySlack.largestFiles[1].path, root + "/a0/f");
    EXPECT_EQ(bySlack.largestFiles[2].path, root + "/a1/deep/er/h1");
}

// The three figures a breakdown sizes by, file by file and folder by folder,
// against du: allocated as `du -B1 -l` counts it (a hard link each time it
// is met, as the tree counts it), size as `du -B1 -l --apparent-size`, disk
// use as the size rounded up to the cluster.
TEST_F(TempTree, FiguresAgreeWithDu)
{
    folder("d/e");
    file("d/sparse", uint64_t{5} << 30);   // 5 GiB, nothing written
    {
        std::FILE* written = std::fopen((root + "/d/e/written").c_str(), "w");
        ASSERT_NE(written, nullptr);
        const std::string block(10000, 'x');
        std::fwrite(block.data(), 1, block.size(), written);
        std::fclose(written);
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(::symlink("t", (root + "/d/short" + std::to_string(i)).c_str()), 0);
    ASSERT_EQ(::symlink(std::string(300, 'y').c_str(), (root + "/d/e/long").c_str()), 0);
    ASSERT_EQ(::link((root + "/d/e/written").c_str(), (root + "/d/hard").c_str()), 0);

    FolderTree tree;
    tree.keepsFiles = true;
    MeasureOptions options;
    options.tree = &tree;
    ASSERT_TRUE(measureFolder(root, 4096, options));
    const auto du = [](const std::string& path, const std::string& flags) {
        const std::optional<std::string> out = capture("du -B1 -l -s " + flags + " " + quote(path));
        return out ? std::stoull(*out) : UINT64_MAX;
    };
    for (uint32_t f = 0; f < tree.files.size(); ++f) {
        const std::string path = tree.filePath(f);
        const FolderFigures figures = tree.fileFigures(tree.files[f]);
        EXPECT_EQ(FolderTree::amount(figures, 0, Figure::Allocated), du(path, "")) << path;
        EXPECT_EQ(FolderTree::amount(figures, 0, Figure::Size), du(path, "--apparent-size")) << path;
        EXPECT_EQ(FolderTree::amount(figures, 0, Figure::DiskUse), roundToClusters(figures.totalBytes, 4096)) << path;
    }
    // A folder's own blocks are the folder's, not its files': du counts them,
    // the tree does not, so folders compare by their files alone.
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        const std::string path = tree.pathOf(i);
        const FolderFigures& sub = tree.nodes[i].subtree;
        struct stat status { };
        uint64_t ownBlocks = 0, ownBytes = 0;
        for (uint32_t n = i; n < tree.nodes.size(); ++n)
            if ((n == i || tree.pathOf(n).starts_with(path + "/")) && ::lstat(tree.pathOf(n).c_str(), &status) == 0) {
                ownBlocks += static_cast<uint64_t>(status.st_blocks) * 512;
                ownBytes += static_cast<uint64_t>(status.st_size);
            }
        EXPECT_EQ(sub.allocatedBytes, du(path, "") - ownBlocks) << path;
        EXPECT_EQ(sub.totalBytes, du(path, "--apparent-size") - ownBytes) << path;
    }
    // What tells the figures apart: the sparse file holds almost nothing,
    // the short links nothing at all, yet each takes a cluster to copy.
    const FolderFigures& d = tree.nodes[tree.childAt(tree.nodes[0], 0)].subtree;
    EXPECT_LT(d.allocatedBytes, uint64_t{1} << 20);
    EXPECT_GT(d.diskUse[0], uint64_t{5} << 30);
}
