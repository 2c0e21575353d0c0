// SPDX-License-Identifier: GPL-3.0-or-later
// Moving to the trash and deleting what a walk found, on a fixture with a
// trash of its own (XDG_DATA_HOME in the fixture): where things go, what the
// trash's info says, what is refused, and a deletion that fails part-way.

#include "support/AsNobody.h"
#include "support/RemovalItems.h"
#include "support/Shell.h"
#include "support/TempTree.h"

#include "core/scan/ScanFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {
class RemovalTest : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        savedData = old ? std::optional<std::string>(old) : std::nullopt;
        data = root + "/data";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        folder("m");
        measured = root + "/m";
    }
    void TearDown() override
    {
        if (savedData)
            ::setenv("XDG_DATA_HOME", savedData->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        TempTree::TearDown();
    }
    FolderTree walk() { return walkKeepingFiles(measured); }
    static RemovalItem itemAt(const FolderTree& tree, const std::string& path) { return removalItemAt(tree, path); }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // A .trashinfo file's Path, %XX decoded.
    static std::string decoded(const std::string& escaped)
    {
        std::string out;
        for (size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '%' && i + 2 < escaped.size()) {
                out += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += escaped[i];
            }
        }
        return out;
    }
    RemovalOutcome remove(Removal removal, const RemovalItem& item)
    {
        std::atomic<uint64_t> removed{0};
        return removeItem(removal, item, measured, {}, removed);
    }

    std::string data, measured;
    std::optional<std::string> savedData;
};
}   // namespace

TEST_F(RemovalTest, TrashKeepsWhatAFileManagerNeedsToRestore)
{
    const std::string odd = "odd name %\xff#.txt";
    file("m/" + odd, 3000);
    folder("m/dir/sub");
    file("m/dir/sub/f", 10);
    folder("m/again");
    file("m/again/" + odd, 1);
    const FolderTree tree = walk();
    for (const std::string& relative : {odd, std::string("dir"), "again/" + odd}) {
        SCOPED_TRACE(relative);
        const std::string path = measured + "/" + relative;
        const RemovalOutcome outcome = remove(Removal::Trash, itemAt(tree, path));
        ASSERT_EQ(outcome.state, RemovalOutcome::Removed) << outcome.reason;
        EXPECT_EQ(outcome.trashed.trash, data + "/Trash");
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        EXPECT_TRUE(fs::exists(fs::symlink_status(outcome.trashed.filesEntry)));
        // The info file names the same entry, and its Path leads back.
        EXPECT_EQ(fs::path(outcome.trashed.infoFile).filename().string(),
                  fs::path(outcome.trashed.filesEntry).filename().string() + ".trashinfo");
        const std::string info = read(outcome.trashed.infoFile);
        ASSERT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
        const size_t pathEnd = info.find('\n', 18);
        const std::string escaped = info.substr(18, pathEnd - 18);
        EXPECT_EQ(escaped.find(' '), std::string::npos) << "a space is %20";
        EXPECT_EQ(decoded(escaped), path);
        EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);
        EXPECT_EQ(info.back(), '\n');
    }
    // Two items of one name: the second beside the first, not over it.
    EXPECT_TRUE(fs::exists(data + "/Trash/files/" + odd));
    EXPECT_TRUE(fs::exists(data + "/Trash/files/" + odd + ".2"));
    EXPECT_TRUE(fs::exists(data + "/Trash/info/" + odd + ".2.trashinfo"));
    EXPECT_TRUE(fs::exists(data + "/Trash/files/dir/sub/f"));
}

TEST_F(RemovalTest, RefusesWhatMustNotGoAndTouchesNothing)
{
    folder("m/keep");
    file("m/keep/f", 100);
    file("m/swapped", 100);
    file("m/gone", 5);
    file("outside", 5);
    // The trash inside the measured folder, as when the home is measured.
    ::setenv("XDG_DATA_HOME", (measured + "/share").c_str(), 1);
    folder("m/share/Trash/files/old");
    const FolderTree tree = walk();
    FolderTree outside;
    {
        MeasureOptions options;
        outside.keepsFiles = true;
        options.tree = &outside;
        ASSERT_TRUE(measureFolder(root, 4096, options));
    }
    RemovalItem swapped = itemAt(tree, measured + "/swapped");
    // The old file kept under another name, so its inode cannot come back.
    fs::rename(measured + "/swapped", measured + "/swapped-old");
    file("m/swapped", 100);
    RemovalItem unknown = itemAt(tree, measured + "/keep/f");
    unknown.identity.inode = 0;   // as a scan by ncdu gives a file that is no hard link
    const RemovalItem gone = itemAt(tree, measured + "/gone");
    fs::remove(measured + "/gone");
    const struct {
        const char* what;
        RemovalItem item;
        const char* reason;
    } cases[] = {
        {"the measured folder", folderItem(tree, 0), "it is the measured folder or lies outside it"},
        {"outside it", itemAt(outside, root + "/outside"), "it is the measured folder or lies outside it"},
        {"another file in its place", swapped, "it changed since it was measured"},
        {"a file since gone", gone, "it is no longer there"},
        {"a file a scan names without its inode", unknown, "the scan does not say which file it was"},
        {"the trash's own folder", itemAt(tree, measured + "/share/Trash/files/old"),
         "it is a trash folder or holds one"},
        {"a folder holding the trash", itemAt(tree, measured + "/share"), "it is a trash folder or holds one"},
    };
    for (const auto& c : cases) {
        for (Removal removal : {Removal::Trash, Removal::Delete}) {
            SCOPED_TRACE(std::string(c.what) + (removal == Removal::Trash ? ", trash" : ", delete"));
            const RemovalOutcome outcome = remove(removal, c.item);
            EXPECT_EQ(outcome.state, RemovalOutcome::Refused);
            EXPECT_EQ(outcome.reason, c.reason);
        }
    }
    for (const char* kept : {"m/keep/f", "m/swapped", "outside", "m/share/Trash/files/old"})
        EXPECT_TRUE(fs::exists(root + "/" + kept)) << kept;
    EXPECT_FALSE(fs::exists(measured + "/share/Trash/info")) << "nothing was trashed";
}

// A folder made read-only inside the one deleted: the rest goes, each file
// it holds is named with the system's reason, and what is left is Partly.
// Root may write anywhere: the deletion runs as nobody then.
TEST_F(RemovalTest, DeletionPartWayNamesEachFailure)
{
    folder("m/d/locked");
    folder("m/d/free/deeper");
    file("m/d/free/deeper/x", 1);
    file("m/d/top", 1);
    file("m/d/locked/one", 1);
    file("m/d/locked/two", 1);
    file("m/mine", 1);
    folder("m/readonly");
    file("m/readonly/cannot", 1);
    const FolderTree tree = walk();
    fs::permissions(root, fs::perms::all);
    const bool asNobody = ::geteuid() == 0;
    if (asNobody) {
        for (const auto& entry : fs::recursive_directory_iterator(root))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(measured + "/d/locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(measured + "/readonly", fs::perms::owner_read | fs::perms::owner_exec);
    const int code = exitCodeAsNobody([&] {
        const RemovalOutcome partly = remove(Removal::Delete, itemAt(tree, measured + "/d"));
        const RemovalOutcome refused = remove(Removal::Delete, itemAt(tree, measured + "/readonly/cannot"));
        const RemovalOutcome done = remove(Removal::Delete, itemAt(tree, measured + "/mine"));
        std::vector<std::string> failed;
        for (const RemovalFailure& f : partly.failures)
            failed.push_back(f.path.substr(measured.size()) + ": " + f.reason);
        std::sort(failed.begin(), failed.end());
        const std::vector<std::string> expected = {"/d/locked/one: Permission denied",
                                                   "/d/locked/two: Permission denied"};
        return partly.state != RemovalOutcome::Partly                                               ? 11
            : failed != expected                                                                    ? 12
            : fs::exists(measured + "/d/free") || fs::exists(measured + "/d/top")                   ? 13
            : !fs::exists(measured + "/d/locked/one")                                               ? 14
            : refused.state != RemovalOutcome::Refused || refused.reason != "you may not change it" ? 15
            : done.state != RemovalOutcome::Removed || fs::exists(measured + "/mine")               ? 16
                                                                                                    : 0;
    });
    EXPECT_EQ(code, 0) << "10: could not drop root, 11: not Partly, 12: other failures, "
                          "13: the rest stayed, 14: a locked file went, 15: not refused, 16: not removed";
}

// Stopped part-way, a deletion leaves the rest as it was and says so.
TEST_F(RemovalTest, StoppedDeletionLeavesTheRest)
{
    folder("m/many");
    for (int i = 0; i < 50; ++i)
        file("m/many/f" + std::to_string(i), 1);
    const FolderTree tree = walk();
    std::atomic<uint64_t> removed{0};
    const RemovalOutcome outcome = removeItem(
        Removal::Delete, itemAt(tree, measured + "/many"), measured, [&removed] { return removed >= 5; }, removed);
    EXPECT_EQ(outcome.state, RemovalOutcome::Partly);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.removed, 5u);
    EXPECT_EQ(removed.load(), 5u);
    size_t left = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(measured + "/many"))
        ++left;
    EXPECT_EQ(left, 45u);
}

namespace {
// The fixture of the swap tests: the item m/A/B, a folder of the same name
// outside the measured folder, and a link to that outside folder beside m.
struct SwapFixture {
    std::string root, measured, link, outside;
    void make() const
    {
        fs::create_directories(measured + "/A/B");
        for (const char* name : {"f1", "f2"})
            std::ofstream(measured + "/A/B/" + name) << name;
        fs::create_directories(outside + "/B");
        for (const char* name : {"precious1", "precious2"})
            std::ofstream(outside + "/B/" + name) << name;
        if (!fs::is_symlink(link))
            fs::create_directory_symlink(outside, link);
    }
    // m/A and the link trade places: m/A leads outside, the real A is at `link`.
    bool exchange() const
    {
        return ::renameat2(AT_FDCWD, (measured + "/A").c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0;
    }
    // Puts m/A back in its place when a swap left it exchanged.
    void restore() const
    {
        if (fs::is_symlink(measured + "/A"))
            exchange();
    }
    // The fixture as at the start, whatever the last run left, its trash
    // (`data`) emptied.
    void reset(const std::string& data) const
    {
        restore();
        fs::remove_all(measured + "/A/B");
        fs::remove_all(data);
        make();
    }
    bool outsideIntact() const { return fs::exists(outside + "/B/precious1") && fs::exists(outside + "/B/precious2"); }
};
}   // namespace

// Without any race: a parent of the item moved out of the measured folder,
// a link left in its place. The item is not taken at its new place.
TEST_F(RemovalTest, AParentReplacedByALinkLeadsNowhereOutside)
{
    folder("m/A/B");
    file("m/A/B/f1", 10);
    for (Removal removal : {Removal::Trash, Removal::Delete}) {
        SCOPED_TRACE(removal == Removal::Trash ? "trash" : "delete");
        const FolderTree tree = walk();
        const RemovalItem items[] = {itemAt(tree, measured + "/A/B"), itemAt(tree, measured + "/A/B/f1")};
        fs::rename(measured + "/A", root + "/moved");
        fs::create_directory_symlink(root + "/moved", measured + "/A");
        for (const RemovalItem& item : items) {
            SCOPED_TRACE(item.path);
            const RemovalOutcome outcome = remove(removal, item);
            EXPECT_EQ(outcome.state, RemovalOutcome::Refused);
            EXPECT_EQ(outcome.reason, "it changed since it was measured");
        }
        EXPECT_TRUE(fs::exists(root + "/moved/B/f1"));
        fs::remove(measured + "/A");
        fs::rename(root + "/moved", measured + "/A");
    }
}

// A second thread exchanges a parent of the item with a link to a folder
// outside, over and over, while the item is taken away: whatever the
// timing, nothing outside the measured folder is touched, at 2 CPUs and at 8.
TEST_F(RemovalTest, ARacingSwapNeverReachesOutside)
{
    const SwapFixture fixture{root, measured, root + "/link", root + "/outside"};
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    // The swapper says it is idle only after it saw `swapping` false, so
    // that no exchange of its lands in the next run's setting up.
    std::atomic<bool> swapping{false}, idle{true}, done{false};
    std::atomic<int> swaps{0};
    struct Joined {
        std::atomic<bool>& done;
        std::thread thread;
        ~Joined()
        {
            done = true;
            thread.join();
        }
    } swapper{done, std::thread([&] {
                  while (!done) {
                      idle = false;
                      if (swapping) {
                          if (fixture.exchange())
                              ++swaps;
                      } else {
                          idle = true;
                          std::this_thread::yield();
                      }
                  }
              })};
    for (int cpus : {2, 8}) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        EXPECT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
        for (Removal removal : {Removal::Trash, Removal::Delete}) {
            int reached = 0, removedHere = 0;
            // A thousand runs, and on a busy machine (the swapper starved)
            // more, until the swapper has raced a hundred times.
            const int swapsBefore = swaps.load();
            for (int run = 0; run < 1000 || (swaps.load() - swapsBefore < 100 && run < 20000); ++run) {
                fixture.reset(data);
                const FolderTree tree = walk();
                const RemovalItem item = itemAt(tree, measured + "/A/B");
                swapping = true;
                const RemovalOutcome outcome = remove(removal, item);
                swapping = false;
                while (!idle)
                    std::this_thread::yield();
                if (!fixture.outsideIntact())
                    ++reached;
                if (outcome.state == RemovalOutcome::Removed)
                    ++removedHere;
            }
            EXPECT_EQ(reached, 0) << cpus << " CPUs, " << (removal == Removal::Trash ? "trash" : "delete");
            // The race must have been run, not avoided: swaps came while
            // removing, and some removals went through.
            EXPECT_GE(swaps.load() - swapsBefore, 100);
            EXPECT_GT(removedHere, 0);
        }
    }
    ::sched_setaffinity(0, sizeof all, &all);
}

// At each step of a removal in turn (the open of each folder on the way and
// of the item, the act itself), m/A and the link trade places: the removal is
// refused, or it takes the very item the walk met, never the outside folder.
TEST_F(RemovalTest, AParentSwappedAtAnyStepGivesARefusalOrTheItem)
{
    const SwapFixture fixture{root, measured, root + "/link", root + "/outside"};
    for (Removal removal : {Removal::Trash, Removal::Delete}) {
        // A first run without a swap counts the steps; then one run per step.
        int total = 0;
        for (int at = -1; at < total; ++at) {
            SCOPED_TRACE((removal == Removal::Trash ? "trash, swapped at step " : "delete, swapped at step ") +
                         std::to_string(at));
            fixture.reset(data);
            const FolderTree tree = walk();
            const RemovalItem item = itemAt(tree, measured + "/A/B");
            int steps = 0;
            setRemovalStepHook([&](const std::string&) {
                if (steps++ == at) {
                    EXPECT_TRUE(fixture.exchange());
                }
            });
            const RemovalOutcome outcome = remove(removal, item);
            setRemovalStepHook(nullptr);
            if (at < 0) {
                total = steps;
                EXPECT_EQ(outcome.state, RemovalOutcome::Removed);
            }
            EXPECT_TRUE(fixture.outsideIntact());
            // Where the measured A is now: in its place, or where the link was.
            const std::string realA = fs::is_symlink(measured + "/A") ? fixture.link : measured + "/A";
            if (outcome.state == RemovalOutcome::Removed) {
                EXPECT_FALSE(fs::exists(realA + "/B"));
                if (removal == Removal::Trash) {
                    EXPECT_TRUE(fs::exists(outcome.trashed.filesEntry + "/f1"));
                }
            } else {
                EXPECT_EQ(outcome.state, RemovalOutcome::Refused);
                EXPECT_EQ(outcome.reason, "it changed since it was measured");
                EXPECT_TRUE(fs::exists(realA + "/B/f1"));
            }
        }
        // The measured folder, A, B and the act at least.
        EXPECT_GE(total, 4);
    }
}

// A chain deeper than the descriptors the process may hold: deleted whole,
// as rm -rf does it; the walk that found it ran with the usual limit.
TEST_F(RemovalTest, DeepChainIsDeletedWithFewDescriptors)
{
    int at = ::open(measured.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(::mkdirat(at, "d", 0755), 0);
        const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
        ::close(at);
        ASSERT_GE(next, 0);
        at = next;
    }
    ::close(::openat(at, "bottom", O_CREAT | O_WRONLY, 0644));
    ::close(at);
    const FolderTree tree = walk();
    const RemovalItem item = itemAt(tree, measured + "/d");
    struct rlimit saved { };
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::atomic<uint64_t> removed{0};
    const RemovalOutcome outcome = removeItem(Removal::Delete, item, measured, {}, removed);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(outcome.state, RemovalOutcome::Removed) << (outcome.failures.empty() ? "" : outcome.failures[0].reason);
    EXPECT_EQ(removed.load(), 10001u);
    EXPECT_FALSE(fs::exists(measured + "/d"));
    if (fs::exists(measured + "/d")) {
        EXPECT_EQ(std::system(("rm -rf '" + measured + "/d'").c_str()), 0);
    }
}

// Scans are outside input: a crafted one never lets an action reach
// anything but the item it shows. Each scan names m/Photos/old-installers;
// the real folders' inodes are given to the wrong names, or left out.
TEST_F(RemovalTest, CraftedScansReachOnlyTheItemShown)
{
    for (const char* made : {"m/Photos/old-installers", "m/Other/old-installers", "m/Other/keep"})
        folder(made);
    file("m/Photos/old-installers/x", 10);
    file("m/Photos/precious", 10);
    const auto inode = [&](const std::string& relative) {
        struct stat st { };
        EXPECT_EQ(::lstat((root + "/" + relative).c_str(), &st), 0);
        return std::to_string(st.st_ino);
    };
    struct Case {
        const char* what;
        std::string scan;
        const char* reason;   // null: removed, the control
    };
    // The scans are made anew for each removal: the control's item is made
    // again after it went, with an inode of its own.
    const auto scans = [&] {
        struct stat rootStatus { };
        EXPECT_EQ(::lstat(measured.c_str(), &rootStatus), 0);
        const std::string dev = std::to_string(rootStatus.st_dev);
        const std::string m = inode("m"), photos = inode("m/Photos"), other = inode("m/Other"),
                          installers = inode("m/Photos/old-installers"), decoy = inode("m/Other/old-installers");
        // A scan of m holding FOLDER (given inode FOLDER_INO) holding old-installers (INSTALLERS_INO).
        const auto scan = [&](const std::string& rootIds, const std::string& folderName, const std::string& folderIno,
                              const std::string& installersIno) {
            return R"([1,2,{},[{"name":")" + measured + "\"" + rootIds + R"(},[{"name":")" + folderName +
                R"(","ino":)" + folderIno + R"(},[{"name":"old-installers","ino":)" + installersIno +
                R"(},{"name":"x","asize":10,"ino":1}]]]])";
        };
        const std::string ids = ",\"dev\":" + dev + ",\"ino\":" + m;
        return std::vector<Case>{
            {"every identity right", scan(ids, "Photos", photos, installers), nullptr},
            {"a folder given another folder's inode", scan(ids, "Photos", other, installers),
             "it changed since it was measured"},
            {"a root without identities", scan("", "Photos", photos, installers),
             "the scan does not say which folder holds it"},
            {"the right inode under the wrong parent", scan(ids, "Other", other, installers),
             "it changed since it was measured"},
            {"the item given another's inode", scan(ids, "Photos", photos, decoy), "it changed since it was measured"},
            {"the root given another folder's inode",
             scan(",\"dev\":" + dev + ",\"ino\":" + photos, "Photos", photos, installers),
             "it changed since it was measured"},
        };
    };
    for (size_t i = 0; i < scans().size(); ++i) {
        for (Removal removal : {Removal::Trash, Removal::Delete}) {
            const Case c = scans()[i];
            SCOPED_TRACE(std::string(c.what) + (removal == Removal::Trash ? ", trash" : ", delete"));
            FolderTree tree;
            const ScanRead read = readScan(
                [text = c.scan, at = size_t{0}](char* into, size_t room) mutable {
                    const size_t n = std::min(room, text.size() - at);
                    text.copy(into, n, at);
                    at += n;
                    return static_cast<long>(n);
                },
                {4096}, tree);
            ASSERT_TRUE(read.ok) << read.error;
            // Only a scan whose root is this very folder is acted on at all.
            struct stat measuredStatus { };
            ASSERT_EQ(::lstat(measured.c_str(), &measuredStatus), 0);
            const std::string rootIds = "\"dev\":" + std::to_string(measuredStatus.st_dev) + ",\"ino\":" + inode("m");
            const bool rootRight = c.scan.find(rootIds) != std::string::npos;
            EXPECT_EQ(scanIsHere(tree),
                      rootRight                                         ? ScanHere::Yes
                          : c.scan.find("\"dev\"") == std::string::npos ? ScanHere::NamesNoIdentity
                                                                        : ScanHere::NotHere);
            const uint32_t node = tree.folderAt(tree.nodes[0].name + "/" +
                                                tree.nodes[tree.childAt(tree.nodes[0], 0)].name + "/old-installers");
            ASSERT_NE(node, FolderTree::kNotFound);
            const RemovalOutcome outcome = remove(removal, folderItem(tree, node));
            if (c.reason) {
                EXPECT_EQ(outcome.state, RemovalOutcome::Refused);
                EXPECT_EQ(outcome.reason, c.reason);
            } else {
                EXPECT_EQ(outcome.state, RemovalOutcome::Removed) << outcome.reason;
                fs::remove_all(data);
                folder("m/Photos/old-installers");
                file("m/Photos/old-installers/x", 10);
            }
            for (const char* kept : {"m/Photos/precious", "m/Other/old-installers", "m/Other/keep"})
                EXPECT_TRUE(fs::exists(root + "/" + kept)) << kept;
        }
    }
}

// A scan names a file of one name without its inode, as ncdu does: it is
// known again by its size and time, and a file changed since (rewritten to
// the same size, or grown at the same time) is never taken for it; without
// times nothing tells it from another.
TEST_F(RemovalTest, AFileOfOneNameIsKnownAgainByItsSizeAndTime)
{
    const auto setTime = [&](const std::string& relative, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/" + relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    // The walk saved as a scan and read back: what a later session opens.
    const auto scanned = [&](bool withTimes) {
        std::string text;
        writeScan(walk(), {"brimvale", "test", 0}, [&text](const char* bytes, size_t size) {
            text.append(bytes, size);
            return true;
        });
        EXPECT_EQ(text.find(R"("name":"f","asize":100,"dsize":4096,"ino")"), std::string::npos)
            << "a file of one name is written without its inode";
        if (!withTimes)
            for (const char* field : {"mtime", "mode", "uid", "gid"})
                for (size_t at; (at = text.find(std::string(",\"") + field + "\":")) != std::string::npos;)
                    text.erase(at, text.find_first_of(",}", at + 1) - at);
        FolderTree tree;
        const ScanRead read = readScan(
            [text, at = size_t{0}](char* into, size_t room) mutable {
                const size_t n = std::min(room, text.size() - at);
                text.copy(into, n, at);
                at += n;
                return static_cast<long>(n);
            },
            {4096}, tree);
        EXPECT_TRUE(read.ok) << read.error;
        return tree;
    };
    const struct {
        const char* what;
        bool withTimes;
        std::function<void()> since;   // what happens to m/f after the scan
        const char* reason;   // null: removed
    } cases[] = {
        {"unchanged", true, [] {}, nullptr},
        {"rewritten to the same size at another time", true,
         [&] {
             fs::remove(measured + "/f");
             file("m/f", 100);
             setTime("m/f", 1'700'000'000);
         },
         "it changed since it was measured"},
        {"grown, its time put back", true,
         [&] {
             fs::resize_file(measured + "/f", 200);
             setTime("m/f", 1'600'000'000);
         },
         "it changed since it was measured"},
        {"a folder in its place", true,
         [&] {
             fs::remove(measured + "/f");
             folder("m/f");
         },
         "it changed since it was measured"},
        {"a scan without times", false, [] {}, "the scan does not say which file it was"},
    };
    for (const auto& c : cases) {
        for (Removal removal : {Removal::Trash, Removal::Delete}) {
            SCOPED_TRACE(std::string(c.what) + (removal == Removal::Trash ? ", trash" : ", delete"));
            fs::remove_all(measured + "/f");
            file("m/f", 100);
            setTime("m/f", 1'600'000'000);
            const FolderTree tree = scanned(c.withTimes);
            const RemovalItem item = itemAt(tree, measured + "/f");
            ASSERT_FALSE(item.path.empty());
            c.since();
            const RemovalOutcome outcome = remove(removal, item);
            if (c.reason) {
                EXPECT_EQ(outcome.state, RemovalOutcome::Refused);
                EXPECT_EQ(outcome.reason, c.reason);
                EXPECT_TRUE(fs::exists(fs::symlink_status(measured + "/f")));
            } else {
                EXPECT_EQ(outcome.state, RemovalOutcome::Removed) << outcome.reason;
                EXPECT_FALSE(fs::exists(fs::symlink_status(measured + "/f")));
            }
        }
    }
}

// A folder on the way that may be passed through but not listed (made so
// since the walk) still leads to the item, as a path would.
TEST_F(RemovalTest, AFolderThatCannotBeListedStillLeadsThrough)
{
    folder("m/pass");
    file("m/pass/trash-me", 10);
    file("m/pass/delete-me", 10);
    const FolderTree tree = walk();
    fs::permissions(root, fs::perms::all);
    if (::geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(root))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(measured + "/pass", fs::perms::owner_write | fs::perms::owner_exec);
    const RemovalItem trashed = itemAt(tree, measured + "/pass/trash-me");
    const RemovalItem deleted = itemAt(tree, measured + "/pass/delete-me");
    const int code = exitCodeAsNobody([&] {
        const RemovalOutcome toTrash = remove(Removal::Trash, trashed);
        const RemovalOutcome gone = remove(Removal::Delete, deleted);
        return toTrash.state != RemovalOutcome::Removed ? 11 : gone.state != RemovalOutcome::Removed ? 12 : 0;
    });
    fs::permissions(measured + "/pass", fs::perms::owner_all);
    EXPECT_EQ(code, 0) << "10: could not drop root, 11: not trashed, 12: not deleted";
    EXPECT_FALSE(fs::exists(measured + "/pass/trash-me"));
    EXPECT_FALSE(fs::exists(measured + "/pass/delete-me"));
}

// What finished removals do to the tree: the items removed leave it with
// their figures counted once, a folder deleted in part is to be walked
// again, and what was refused, failed or is no longer in the tree changes
// nothing.
TEST_F(RemovalTest, OutcomesBecomeOneEditOfTheTree)
{
    folder("m/gone/inner");
    file("m/gone/inner/a", 5000);
    file("m/file", 100);
    folder("m/partly");
    file("m/partly/b", 10);
    file("m/kept", 7);
    const FolderTree tree = walk();
    RemovalItem stranger = itemAt(tree, measured + "/kept");
    stranger.path = measured + "/not-in-the-tree";
    const std::vector<RemovalItem> items = {itemAt(tree, measured + "/gone"), itemAt(tree, measured + "/file"),
                                            itemAt(tree, measured + "/partly"), itemAt(tree, measured + "/kept"),
                                            stranger};
    std::vector<RemovalOutcome> outcomes(5);
    outcomes[0].state = RemovalOutcome::Removed;
    outcomes[1].state = RemovalOutcome::Removed;
    outcomes[2].state = RemovalOutcome::Partly;
    outcomes[3].state = RemovalOutcome::Refused;
    outcomes[4].state = RemovalOutcome::Removed;
    {
        const RemovalResult result = resultOfRemovals(Removal::Trash, tree, items, outcomes);
        EXPECT_EQ(result.edit.removedFolders, std::vector<uint32_t>{tree.folderAt(measured + "/gone")});
        EXPECT_EQ(result.edit.removedFiles, std::vector<uint32_t>{tree.fileAt(measured + "/file")});
        EXPECT_FALSE(result.edit.namesGone) << "a trashed name is still a name";
        EXPECT_EQ(result.removedItems, 3u) << "the one no longer in the tree went all the same";
        EXPECT_EQ(result.walkAgain, std::vector<std::string>{measured + "/partly"});
        // The edit applied: what a walk would give now.
        const FolderTree edited = editedTree(tree, result.edit);
        EXPECT_EQ(edited.nodes[0].subtree.files, 2u);
        EXPECT_EQ(edited.folderAt(measured + "/gone"), FolderTree::kNotFound);
    }
}

TEST_F(RemovalTest, ASelectionTakesEachItemOnceAndNothingBelowAnother)
{
    folder("m/a/b");
    file("m/a/b/deep", 5000);
    file("m/a/top", 100);
    file("m/loose", 7);
    const FolderTree tree = walk();
    const uint32_t a = tree.folderAt(measured + "/a"), b = tree.folderAt(measured + "/a/b");
    const MapKey deep = kFileItem | tree.fileAt(measured + "/a/b/deep");
    const MapKey loose = kFileItem | tree.fileAt(measured + "/loose");
    struct Case {
        std::vector<MapKey> keys;
        std::vector<std::string> paths;
        uint64_t size;
    };
    const std::vector<Case> cases = {
        // The folder above takes what was also picked inside it, in any order.
        {{deep, b, a, loose}, {measured + "/a", measured + "/loose"}, 5107},
        {{b, deep}, {measured + "/a/b"}, 5000},
        // The same row twice counts once; the measured folder never goes.
        {{loose, loose, 0}, {measured + "/loose"}, 7},
        {{0}, {}, 0},
    };
    for (const Case& c : cases) {
        const RemovalSelection selection = removalSelection(tree, c.keys, 0, Figure::Size);
        std::vector<std::string> paths;
        for (const RemovalItem& item : selection.items)
            paths.push_back(item.path);
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(selection.amount, c.size);
    }
    // What it holds on the disk, cluster by cluster, when that is the figure.
    EXPECT_EQ(removalSelection(tree, {b, loose}, 0, Figure::DiskUse).amount, 8192u + 4096u);
}

namespace {
// A scan of `tree` as text, made at one fixed time: two trees that would
// give a walk's same figures give the same text, field by field.
std::string scanText(const FolderTree& tree)
{
    std::string text;
    EXPECT_TRUE(writeScan(tree, {"brimvale", "test", 1}, [&text](const char* bytes, size_t size) {
        text.append(bytes, size);
        return true;
    }));
    return text;
}

FolderTree walkLeavingOutTmp(const std::string& root)
{
    FolderTree tree;
    tree.keepsFiles = true;
    MeasureOptions options;
    options.tree = &tree;
    options.excludedNames = {"*.tmp"};
    EXPECT_TRUE(measureFolder(root, 4096, options));
    return tree;
}
}   // namespace

// After every edit the window makes (a deletion, a trash, a walk again, what
// a deletion in part leaves walked again), the tree is the one a fresh walk
// of the folder gives: its hard links' counts, the names left out, every
// identity; so a scan saved after edits is a fresh walk's scan.
TEST_F(RemovalTest, EditedTreesAreWhatAFreshWalkGives)
{
    folder("m/a");
    folder("m/b");
    folder("m/c");
    folder("m/d/part");
    folder("m/keep");
    file("m/a/one", 10000);
    fs::create_hard_link(measured + "/a/one", measured + "/b/one");
    file("m/a/two", 3000);
    fs::create_hard_link(measured + "/a/two", measured + "/c/two");
    file("m/keep/p1", 7000);
    fs::create_hard_link(measured + "/keep/p1", measured + "/d/part/p1");
    file("m/d/part/p2", 100);
    file("m/a/junk.tmp", 50);
    file("m/keep/junk.tmp", 60);
    FolderTree tree = walkLeavingOutTmp(measured);
    ASSERT_EQ(tree.leftOut.size(), 2u);
    ASSERT_EQ(tree.linksOf(tree.files[tree.fileAt(measured + "/a/one")]), 2u);

    const auto removeAndEdit = [&](Removal removal, const std::string& path) {
        const RemovalItem item = itemAt(tree, path);
        const RemovalOutcome outcome = remove(removal, item);
        ASSERT_EQ(outcome.state, RemovalOutcome::Removed) << path;
        tree = editedTree(tree, resultOfRemovals(removal, tree, {item}, {outcome}).edit);
    };
    const auto walkAgain = [&](const std::string& path, bool afterDeletion) {
        TreeEdit edit;
        edit.replaced.push_back({tree.folderAt(path), std::make_shared<FolderTree>(walkLeavingOutTmp(path))});
        edit.namesGone = afterDeletion;
        tree = editedTree(tree, edit);
    };
    // Deleted: a/one is left with one name. Trashed: a/two keeps two, one
    // of them in the trash.
    removeAndEdit(Removal::Delete, measured + "/b");
    removeAndEdit(Removal::Trash, measured + "/c/two");
    // Walked again after a file came: its own left-out name still there.
    file("m/keep/new", 500);
    walkAgain(measured + "/keep", false);
    // A deletion that took part of d (p1's name there) walked again.
    fs::remove(measured + "/d/part/p1");
    walkAgain(measured + "/d", true);

    const FolderTree fresh = walkLeavingOutTmp(measured);
    EXPECT_EQ(tree.linksOf(tree.files[tree.fileAt(measured + "/a/one")]), 1u);
    EXPECT_EQ(tree.linksOf(tree.files[tree.fileAt(measured + "/a/two")]), 2u);
    EXPECT_EQ(tree.linksOf(tree.files[tree.fileAt(measured + "/keep/p1")]), 1u);
    EXPECT_EQ(tree.leftOut.size(), 2u);
    EXPECT_EQ(scanText(tree), scanText(fresh));
    // What deleting each folder would free now, and what it shares.
    ASSERT_EQ(tree.nodes.size(), fresh.nodes.size());
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        EXPECT_EQ(tree.nodes[i].subtree.freedBytes, fresh.nodes[i].subtree.freedBytes) << tree.pathOf(i);
        EXPECT_EQ(tree.nodes[i].sharedBytes, fresh.nodes[i].sharedBytes) << tree.pathOf(i);
    }
}

// What a removal frees is what the filesystem gets back: the blocks of each
// file whose every name went, once, whatever its size says.
TEST_F(RemovalTest, FreedIsTheBlocksOfFilesWithNoNameLeft)
{
    const auto written = [&](const std::string& relative, size_t size) {
        std::ofstream(root + "/" + relative, std::ios::binary) << std::string(size, 'x');
    };
    folder("m/pair");
    folder("m/elsewhere");
    written("m/pair/a", 20000);
    fs::create_hard_link(measured + "/pair/a", measured + "/pair/b");   // both names inside
    written("m/pair/c", 9000);
    fs::create_hard_link(measured + "/pair/c", measured + "/elsewhere/c");   // one name outside
    written("m/alone", 5000);
    file("m/sparse", 10 << 20);
    const FolderTree tree = walk();
    const auto allocated = [&](const std::string& path) { return tree.files[tree.fileAt(measured + path)].allocated; };
    ASSERT_GT(allocated("/pair/a"), 0u);
    ASSERT_EQ(allocated("/sparse"), 0u) << "a sparse file holds no block";
    const auto freed = [&](Removal removal, const std::vector<std::string>& paths) {
        std::vector<RemovalItem> items;
        for (const std::string& path : paths)
            items.push_back(itemAt(tree, measured + path));
        std::vector<RemovalOutcome> outcomes(items.size());
        for (RemovalOutcome& outcome : outcomes)
            outcome.state = RemovalOutcome::Removed;
        return resultOfRemovals(removal, tree, items, outcomes).freed;
    };
    struct Case {
        std::vector<std::string> paths;
        uint64_t freed;
    };
    const std::vector<Case> cases = {
        {{"/pair"}, allocated("/pair/a")},   // a's two names inside, once; c has one outside
        {{"/pair/a"}, 0},   // b still holds it
        {{"/pair/a", "/pair/b"}, allocated("/pair/a")},
        {{"/pair", "/elsewhere"}, allocated("/pair/a") + allocated("/pair/c")},
        {{"/alone", "/sparse"}, allocated("/alone")},
    };
    // The figure the window shows beforehand says the same.
    EXPECT_EQ(tree.nodes[tree.folderAt(measured + "/pair")].subtree.freedBytes, cases[0].freed);
    EXPECT_EQ(tree.fileFigures(tree.files[tree.fileAt(measured + "/pair/a")]).freedBytes, 0u);
    for (const Case& c : cases)
        for (Removal removal : {Removal::Trash, Removal::Delete})
            EXPECT_EQ(freed(removal, c.paths), c.freed) << c.paths.front() << (c.paths.size() > 1 ? " and more" : "");
}

// A home trash that is a link to a folder of the user's own is used, as
// trash-cli and gio use it; one leading to someone else's folder is not. A
// folder trashed is listed in directorysizes as file managers read it:
// its disk use as du -B1 counts it, its .trashinfo file's mtime and its
// name, percent-encoded; a file adds no line.
TEST_F(RemovalTest, LinkedHomeTrashAndItsDirectorySizes)
{
    folder("data");
    folder("kept trash");
    fs::create_directory_symlink(root + "/kept trash", data + "/Trash");
    folder("m/a folder/sub");
    std::ofstream(measured + "/a folder/one") << std::string(10000, 'x');
    std::ofstream(measured + "/a folder/sub/two") << std::string(100, 'y');
    file("m/plain", 5);
    const FolderTree tree = walk();
    const RemovalOutcome folderGone = remove(Removal::Trash, itemAt(tree, measured + "/a folder"));
    ASSERT_EQ(folderGone.state, RemovalOutcome::Removed)
        << (folderGone.failures.empty() ? folderGone.reason : folderGone.failures[0].reason);
    EXPECT_TRUE(fs::exists(root + "/kept trash/files/a folder/sub/two"));
    EXPECT_TRUE(fs::is_symlink(data + "/Trash")) << "the link itself stays";
    ASSERT_EQ(remove(Removal::Trash, itemAt(tree, measured + "/plain")).state, RemovalOutcome::Removed);
    EXPECT_TRUE(fs::exists(root + "/kept trash/files/plain"));

    const std::optional<std::string> du = capture("du -s -B1 " + quote(root + "/kept trash/files/a folder"));
    const std::optional<std::string> mtime =
        capture("stat -c %Y " + quote(root + "/kept trash/info/a folder.trashinfo"));
    ASSERT_TRUE(du && mtime);
    const std::string sizes = read(root + "/kept trash/directorysizes");
    EXPECT_EQ(sizes, du->substr(0, du->find('\t')) + " " + mtime->substr(0, mtime->find('\n')) + " a%20folder\n");

    // trash-cli lists what went there and puts it back.
    if (capture("command -v trash-list")) {
        const std::optional<std::string> listed = capture("trash-list");
        ASSERT_TRUE(listed);
        EXPECT_NE(listed->find(" " + measured + "/a folder\n"), std::string::npos) << *listed;
        EXPECT_NE(listed->find(" " + measured + "/plain\n"), std::string::npos) << *listed;
        EXPECT_TRUE(capture("echo 0 | trash-restore " + quote(measured + "/a folder")));
        EXPECT_TRUE(fs::exists(measured + "/a folder/sub/two"));
        EXPECT_FALSE(fs::exists(root + "/kept trash/files/a folder"));
    } else {
        std::cerr << "trash-cli is missing: its view of the trash is not compared\n";
    }

    // A link to a folder that is not the user's own is refused.
    if (::geteuid() == 0) {
        fs::remove(data + "/Trash");
        folder("not mine");
        ASSERT_EQ(::chown((root + "/not mine").c_str(), 65534, 65534), 0);
        fs::create_directory_symlink(root + "/not mine", data + "/Trash");
        file("m/third", 1);
        const FolderTree again = walk();
        const RemovalOutcome refused = remove(Removal::Trash, itemAt(again, measured + "/third"));
        EXPECT_EQ(refused.state, RemovalOutcome::Failed);
        EXPECT_TRUE(fs::exists(measured + "/third"));
    }
}
