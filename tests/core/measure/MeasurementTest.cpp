#include "core/measure/FolderWalker.h"
#include "core/measure/Measurement.h"
#include "core/volume/MountTable.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The measurement into `use`; false when it gave no result.
bool measure(const std::string& root, uint32_t cluster, bool includeSubfolders, FolderUse& use,
             std::function<bool()> shouldStop = {})
{
    const std::optional<FolderUse> result = measureFolder(root, cluster, {includeSubfolders, std::move(shouldStop)});
    if (result)
        use = *result;
    return result.has_value();
}

bool measureAll(const std::string& root, bool includeSubfolders, FolderUseTable& table)
{
    const std::optional<FolderUseTable> result = measureFolderAllSizes(root, {includeSubfolders, {}});
    if (result)
        table = *result;
    return result.has_value();
}


TEST(FolderTree, WalksDepthFirstInListingOrder)
{
    std::string root = "A";
    FolderTree tree(root);
    EXPECT_EQ(root, "A/");
    std::string path;
    ASSERT_TRUE(tree.buildCurrentPath(path));
    EXPECT_EQ(path, "A/");
    ASSERT_TRUE(tree.addSubfolder("B"));
    ASSERT_TRUE(tree.addSubfolder("C"));
    ASSERT_TRUE(tree.nextFolder(path));
    EXPECT_EQ(path, "A/B/");
    ASSERT_TRUE(tree.addSubfolder("D"));
    ASSERT_TRUE(tree.nextFolder(path));
    EXPECT_EQ(path, "A/B/D/");
    ASSERT_TRUE(tree.nextFolder(path));
    EXPECT_EQ(path, "A/C/");
    EXPECT_FALSE(tree.nextFolder(path));
    EXPECT_FALSE(tree.nextFolder(path));
    EXPECT_FALSE(tree.addSubfolder("E"));

    std::string slashed = "/data/";
    FolderTree unchanged(slashed);
    EXPECT_EQ(slashed, "/data/");
}

TEST(FolderTree, DeepAndWideTreesFreeWithoutRecursion)
{
    std::string root = "r";
    {
        FolderTree deep(root);
        std::string path;
        for (int i = 0; i < 10000; ++i) {
            ASSERT_TRUE(deep.addSubfolder("d"));
            ASSERT_TRUE(deep.nextFolder(path));
        }
        EXPECT_EQ(path.size(), 2 + 2 * 10000u);
        // Destroyed while ten thousand nodes deep.
    }
    {
        FolderTree wide(root);
        for (int i = 0; i < 100000; ++i)
            ASSERT_TRUE(wide.addSubfolder("w"));
        std::string path;
        ASSERT_TRUE(wide.nextFolder(path));
        ASSERT_TRUE(wide.addSubfolder("x"));
    }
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
    const std::string quoted = "'" + root + "'";
    FILE* pipe = ::popen(("find " + quoted + " -mindepth 1" + depth + " -printf '%y %s\\n' 2>/dev/null").c_str(), "r");
    char type = 0;
    unsigned long long size = 0;
    while (pipe != nullptr && std::fscanf(pipe, " %c %llu", &type, &size) == 2) {
        if (type == 'd') {
            if (includeSubfolders)
                ++e.folders;
        } else {
            ++e.files;
            e.totalBytes += size;
            e.sizes.push_back(size);
        }
    }
    if (pipe != nullptr)
        ::pclose(pipe);
    return e;
}

void expectAgreesWithFind(const std::string& root, bool includeSubfolders)
{
    const Expected e = find(root, includeSubfolders);
    SCOPED_TRACE(root + (includeSubfolders ? " with subfolders" : " alone"));

    for (uint32_t cluster : {512u, 3072u, 4096u}) {
        std::string path = root;
        FolderUse use{9, 9, 9, 9};
        ASSERT_TRUE(measure(path, cluster, includeSubfolders, use));
        uint64_t diskUse = 0;
        for (uint64_t s : e.sizes)
            diskUse += (s + cluster - 1) / cluster * cluster;
        EXPECT_EQ(use.folders, e.folders);
        EXPECT_EQ(use.files, e.files);
        EXPECT_EQ(use.totalBytes, e.totalBytes);
        EXPECT_EQ(use.diskUse, diskUse) << cluster;
    }
    std::string path = root;
    FolderUseTable table{};
    ASSERT_TRUE(measureAll(path, includeSubfolders, table));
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

    expectAgreesWithFind(root, true);
    expectAgreesWithFind(root, false);

    // The 5 GiB file counts whole.
    std::string path = root;
    FolderUse use{};
    ASSERT_TRUE(measure(path, 4096, false, use));
    EXPECT_GT(use.totalBytes, 5ull << 30);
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
        EXPECT_EQ(use.diskUse, c.diskUse) << c.size << " at " << c.cluster;
    }
    file("f", 5000);
    std::string path = root;
    FolderUseTable table{};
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
        EXPECT_EQ(use.folders + use.files + use.totalBytes + use.diskUse, 0u) << missing;
    }
    folder("empty");
    std::string path = root + "/empty";
    FolderUseTable table{};
    EXPECT_TRUE(measureAll(path, true, table));
    EXPECT_EQ(table.files, 0u);
    EXPECT_EQ(table.diskUse[5], 0u);
}

TEST_F(TempTree, UnreadableFolderCountsButAddsNothing)
{
    folder("locked");
    file("locked/inside", 100);
    file("outside", 10);
    fs::permissions(root + "/locked", fs::perms::none);
    fs::permissions(root, fs::perms::all);
    // Root reads every folder: measure as nobody in a child process then.
    const bool asNobody = ::geteuid() == 0;
    const pid_t child = asNobody ? ::fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        std::string path = root;
        FolderUse use{};
        const bool ok = measure(path, 512, true, use);
        const int code = !ok ? 11 : use.folders != 1 ? 12 : use.files != 1 ? 13 : use.totalBytes != 10 ? 14 : 0;
        if (asNobody)
            ::_exit(code);
        EXPECT_EQ(code, 0);
        return;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not drop root, 11: not completed, 12-14: wrong counts";
}

TEST_F(TempTree, BetweenFoldersRunsOncePerFolderAndCanStop)
{
    folder("a/b");
    folder("c");
    file("a/b/f", 10);
    file("top", 10);
    int calls = 0;
    std::vector<std::string> seen;
    std::string path = root;
    FolderUse use{};
    ASSERT_TRUE(measure(path, 512, true, use, [&] { return ++calls > 100; }));
    EXPECT_EQ(calls, 4);   // the root and three folders
    EXPECT_EQ(use.folders, 3u);

    // A stop after the root: the root's listing finished, no result given.
    EXPECT_FALSE(measureFolder(root, 512, {true, [] { return true; }}));
    EXPECT_FALSE(measureFolderAllSizes(root, {true, [] { return true; }}));
    EXPECT_FALSE(measureFolder(root, 0)) << "no cluster size, no result";
}

// Pre-order: a folder's subfolders come right after it, and every path the
// walker hands out ends with '/'.
TEST_F(TempTree, WalkerVisitsFoldersInPreOrder)
{
    folder("a/b");
    folder("c");
    std::string path = root;
    FolderWalker walker(path);
    std::vector<std::string> seen;
    do {
        seen.push_back(path);
        FolderEntry entry;
        if (walker.startListing(path)) {
            while (walker.listing().next(entry)) {
                if (entry.isFolder && !entry.isDots) {
                    ASSERT_TRUE(walker.tree().addSubfolder(entry.name));
                }
            }
            walker.listing().close();
        }
    } while (walker.tree().nextFolder(path));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.front(), root + "/");
    const auto at = [&](const std::string& p) { return std::find(seen.begin(), seen.end(), root + p) - seen.begin(); };
    EXPECT_EQ(at("/a/b/"), at("/a/") + 1);
    EXPECT_LT(at("/c/"), 4);
}

// Deeper than a path may be long: every folder is still listed.
TEST_F(TempTree, TenThousandFoldersDeep)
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

TEST(KernelFilesystems, ProcAndSysAreNotEntered)
{
    const std::vector<std::string> points = listKernelMountPoints();
    EXPECT_NE(std::find(points.begin(), points.end(), "/proc/"), points.end());
    EXPECT_NE(std::find(points.begin(), points.end(), "/sys/"), points.end());
    EXPECT_EQ(std::find(points.begin(), points.end(), "/"), points.end());
}

}  // namespace
