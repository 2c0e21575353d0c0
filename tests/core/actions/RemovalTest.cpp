// SPDX-License-Identifier: GPL-3.0-or-later
// Moving to the trash and deleting what a walk found, on a fixture with a
// trash of its own (XDG_DATA_HOME in the fixture): where things go, what the
// trash's info says, what is refused, and a deletion that fails part-way.

#include "support/AsNobody.h"
#include "support/RemovalItems.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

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
    EXPECT_EQ(removed.load(), 5u);
    size_t left = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(measured + "/many"))
        ++left;
    EXPECT_EQ(left, 45u);
}
