// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/SizeTable.h"
#include "core/measure/MeasureInput.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Pins down what goes in and what comes out around a measurement: folder text is trimmed and made
// into a full path, figures become the ten texts of the size table, and those texts become the
// lines of an export file. The first tests call pure functions with fixed input. The export tests
// work on real files below the fixture's root, and most of them share one small set of figures.
// Where a case needs lost privileges or a process limit, a forked child makes the call and reports
// by its exit code, and the parent then looks at the files.
std::string readFile(const std::string& path)
{
    // Binary mode and the stream buffer keep the bytes as they are, so the \r\n line ends can be
    // compared exactly. A file that cannot be opened reads as "", so a missing file fails a
    // comparison with real text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(MeasureInput, TrimFolderText)
{
    // Only the ends are trimmed: "/a b" keeps its inner space, and text of nothing but white space
    // becomes empty.
    EXPECT_EQ(trimFolderText("  /data  "), "/data");
    EXPECT_EQ(trimFolderText("\t\n\v\f\r /a b \r\n"), "/a b");
    EXPECT_EQ(trimFolderText(" \t "), "");
    EXPECT_EQ(trimFolderText(""), "");
    EXPECT_EQ(trimFolderText("x"), "x");
}

TEST(MeasureInput, MakeFullPath)
{
    // The result is worked out on the text alone. Dots and doubled slashes are resolved, ".."
    // stops at "/", and a final slash is kept where one was typed. "~" stands for the home folder
    // only alone or before a slash, so "~ann" is an ordinary name.
    const struct {
        const char* text;
        const char* expected;   // nullptr: cannot be made
    } cases[] = {
        {"Data", "/home/ann/Data"},
        {"Data/", "/home/ann/Data/"},
        {"./Data/../Other", "/home/ann/Other"},
        {"..", "/home"},
        {"../../../..", "/"},
        {"/", "/"},
        {"//usr///share/", "/usr/share/"},
        {"/usr/./share/../lib", "/usr/lib"},
        {"~", "/home/ann"},
        {"~/Music", "/home/ann/Music"},
        {"~ann", "/home/ann/~ann"},
        {"a b/ c", "/home/ann/a b/ c"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> full = makeFullPath(c.text, "/home/ann", "/home/ann");
        EXPECT_EQ(full.has_value(), c.expected != nullptr) << c.text;
        if (c.expected) {
            EXPECT_EQ(full, c.expected) << c.text;
        }
    }
    // The table passes the same folder for both arguments, so these two calls tell them apart: the
    // second is the base for relative text, the third the home folder for "~". An empty one gives
    // no path when the text needs it.
    EXPECT_FALSE(makeFullPath("Data", "", "/home/ann"));
    EXPECT_FALSE(makeFullPath("~", "/tmp", ""));
    // Resolving against "/" must give back the same text, with no second slash in front and
    // nothing cut off.
    const std::string deep = "/" + std::string(200, 'x') + "/" + std::string(kMaxFolderText, 'y');
    EXPECT_EQ(makeFullPath(deep.substr(1), "/", "/"), deep);   // longer than the box: the walk opens it in pieces
}

TEST(MeasureInput, MeasureTimeText)
{
    // Singular or plural follows the number as printed, not the value: 1.5 without decimals prints
    // as 1 and takes "second", while 0.004 prints as 0.00 and takes "seconds".
    const SizeFormatter two(2, true, U',');
    const SizeFormatter none(0, true, U',');
    EXPECT_EQ(measureTimeText(two, 1.0), "Measure time: 1.00 second");
    EXPECT_EQ(measureTimeText(two, 2.345), "Measure time: 2.35 seconds");
    EXPECT_EQ(measureTimeText(two, 0.004), "Measure time: 0.00 seconds");
    EXPECT_EQ(measureTimeText(none, 1.0), "Measure time: 1 second");
    EXPECT_EQ(measureTimeText(none, 1.5), "Measure time: 1 second");
    EXPECT_EQ(measureTimeText(none, 2.0), "Measure time: 2 seconds");
    // With a dot as the grouping sign, the decimal sign becomes a comma.
    EXPECT_EQ(measureTimeText(SizeFormatter(1, true, U'.'), 1234.5), "Measure time: 1.234,5 seconds");
}

// One byte fills one whole cluster, so each disk use equals its cluster size and a text put in the
// wrong row shows up at once.
FolderUse oneFileOfOneByte()
{
    return FolderUse{2, 1, 1, {512, 2048, 4096, 8192, 16384, 32768}};
}

TEST(SizeTable, TextsAndExportLines)
{
    // The order is fixed: folder, subfolders, files, total size, then the six cluster sizes from
    // small to large.
    const SizeTableTexts texts = makeSizeTableTexts("/data/photos", oneFileOfOneByte(), NumberOptions{});
    const SizeTableTexts expected = {"/data/photos", "2",       "1",       "1 B (or 1 bytes)", "512 B",
                                     "2.00 KB",      "4.00 KB", "8.00 KB", "16.00 KB",         "32.00 KB"};
    EXPECT_EQ(texts, expected);

    // 1610612736 tells the units apart: divided by 1000 three times it is 1.61, by 1024 it would
    // be 1.50.
    FolderUse big{1234567, 7654321, 1610612736, {1, 2, 3, 4, 5, 1610612736}};
    const SizeTableTexts decimal = makeSizeTableTexts("/", big, NumberOptions{2, 0, 1, U','});
    EXPECT_EQ(decimal[1], "1,234,567");
    EXPECT_EQ(decimal[2], "7,654,321");
    EXPECT_EQ(decimal[3], "1.61 GB (or 1,610,612,736 bytes)");
    EXPECT_EQ(decimal[9], "1.61 GB");

    // The first argument is the row's place in the texts above; it picks the label and the number
    // of tabs.
    EXPECT_EQ(exportLine(0, "/a very/long folder/path"), "Folder:\t\t\t/a very/long folder/path\r\n");
    EXPECT_EQ(exportLine(1, "2"), "Subfolders:\t\t2\r\n");
    EXPECT_EQ(exportLine(2, "1"), "Files:\t\t\t1\r\n");
    EXPECT_EQ(exportLine(3, "1 B (or 1 bytes)"), "Total File Size:\t1 B (or 1 bytes)\r\n");
    EXPECT_EQ(exportLine(4, "512 B"), "512 B Clusters:\t\t512 B\r\n");
    EXPECT_EQ(exportLine(6, "4.00 KB"), "4 KB Clusters\t\t4.00 KB\r\n");
    EXPECT_EQ(exportLine(9, "x"), "32 KB Clusters:\t\tx\r\n");
}

using ExportFile = TempTree;

TEST_F(ExportFile, WritesTheTenLinesExactlyAndReplaces)
{
    const SizeTableTexts texts = makeSizeTableTexts("/data/caf\xc3\xa9", oneFileOfOneByte(), NumberOptions{});
    const std::string path = root + "/result.txt";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the export starts. It is longer than the export, so any tail left over would fail the
    // comparison.
    std::ofstream(path) << "an older and much longer file that must be replaced whole, not overwritten in part\n"
                        << std::string(1000, 'x');
    ASSERT_EQ(writeExportFile(path, texts), ExportResult::Written);
    EXPECT_EQ(readFile(path),
              "Folder:\t\t\t/data/caf\xc3\xa9\r\n"
              "Subfolders:\t\t2\r\n"
              "Files:\t\t\t1\r\n"
              "Total File Size:\t1 B (or 1 bytes)\r\n"
              "512 B Clusters:\t\t512 B\r\n"
              "2 KB Clusters:\t\t2.00 KB\r\n"
              "4 KB Clusters\t\t4.00 KB\r\n"
              "8 KB Clusters:\t\t8.00 KB\r\n"
              "16 KB Clusters:\t\t16.00 KB\r\n"
              "32 KB Clusters:\t\t32.00 KB\r\n");
}

// Only a regular file (or a new one) is written, through a link only to a
// regular file of the user's own; the rest is refused at once, untouched.
TEST_F(ExportFile, RefusesWhatIsNoFileOfTheUsers)
{
    const SizeTableTexts texts = makeSizeTableTexts("/", oneFileOfOneByte(), NumberOptions{});
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);   // no reader: an open would block
    ASSERT_EQ(::symlink((root + "/nowhere/x.txt").c_str(), (root + "/dangling").c_str()), 0);
    // Unlike the link before it, this one points into a folder that exists, so a plain creating
    // open would make missing.txt through it.
    ASSERT_EQ(::symlink((root + "/missing.txt").c_str(), (root + "/dangling-here").c_str()), 0);
    ASSERT_EQ(::symlink((root + "/fifo").c_str(), (root + "/to-fifo").c_str()), 0);
    std::vector<std::string> refused = {root + "/no such folder/result.txt",
                                        root,
                                        root + "/fifo",
                                        root + "/dangling",
                                        root + "/dangling-here",
                                        root + "/to-fifo"};
    // A write to this device fails for want of space, so CannotCreate rather than CannotWrite
    // shows that it was refused before any writing.
    if (::access("/dev/full", W_OK) == 0)
        refused.push_back("/dev/full");
    // Someone else's file, behind a link (only root can make one here).
    const std::string theirs = root + "/theirs.txt";
    std::ofstream(theirs) << "their text";
    // Root could write this file whatever its mode, so the refusal has to come from the owner.
    if (::geteuid() == 0 && ::chown(theirs.c_str(), 65534, 65534) == 0) {
        ASSERT_EQ(::symlink(theirs.c_str(), (root + "/to-theirs").c_str()), 0);
        refused.push_back(root + "/to-theirs");
    } else {
        std::printf("[ SKIPPED  ] a link to another user's file needs root\n");
    }
    for (const std::string& path : refused)
        EXPECT_EQ(writeExportFile(path, texts), ExportResult::CannotCreate) << path;
    EXPECT_EQ(readFile(theirs), "their text");
    EXPECT_NE(::access((root + "/missing.txt").c_str(), F_OK), 0);
}

// An ordinary user replaces only a file that a plain open for writing would
// let them change: their own, writable one; never a read-only file of theirs
// nor someone else's file in a folder they may write. Any legal name works.
TEST_F(ExportFile, ReplacesOnlyWhatTheUserMayWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to become an ordinary user and to make another user's file";
    const SizeTableTexts texts = makeSizeTableTexts("/", oneFileOfOneByte(), NumberOptions{});
    // In a folder open to all, a rename can replace files the user may not write, so the folder's
    // permissions alone would not stop the refused cases.
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
    const uid_t user = 65534;
    struct Case {
        std::string name;
        uid_t owner;
        mode_t mode;
        bool replaced;
    };
    // Owner and mode must both allow it: the file with mode 0666 is still refused because it is
    // root's. The longest name leaves no room for a temporary name made by adding to it.
    const std::vector<Case> cases = {
        {"mine.txt", user, 0644, true},
        {"read-only.txt", user, 0444, false},
        {"roots.txt", 0, 0644, false},
        {"roots-but-shared.txt", 0, 0666, false},
        {std::string(255 - 4, 'n') + ".txt", user, 0644, true},   // the longest name a folder takes
    };
    for (const Case& c : cases) {
        const std::string path = root + "/" + c.name;
        std::ofstream(path) << "old";
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    // Giving up root cannot be undone, so a child does it and the parent stays root to inspect the
    // files.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process may no longer change it. 99 lies
        // beyond the six wrong answers that can be counted.
        if (::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(99);
        int wrong = 0;
        for (const Case& c : cases) {
            const ExportResult result = writeExportFile(root + "/" + c.name, texts);
            wrong += (result == ExportResult::Written) != c.replaced;
        }
        // A new file with the longest name.
        wrong += writeExportFile(root + "/" + std::string(255, 'm'), texts) != ExportResult::Written;
        ::_exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "cases decided wrongly";
    for (const Case& c : cases) {
        struct stat st { };
        ASSERT_EQ(::stat((root + "/" + c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner) << c.name;
        // The old text must remain exactly where no replacement was expected.
        EXPECT_EQ(readFile(root + "/" + c.name) == "old", !c.replaced) << c.name;
    }
}

// Through a link to the user's own file: the file is replaced, the link stays
// a link, and the file keeps its permissions.
TEST_F(ExportFile, WritesThroughALinkToTheUsersFile)
{
    const SizeTableTexts texts = makeSizeTableTexts("/", oneFileOfOneByte(), NumberOptions{});
    const std::string file = root + "/mine.txt", link = root + "/link.txt";
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(writeExportFile(link, texts), ExportResult::Written);
    struct stat st { };
    // lstat looks at the link itself, stat below at the file behind it. A rename onto the link's
    // own path would have left a regular file here.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(readFile(file).starts_with("Folder:\t\t\t/\r\n"));
}

// A disk that fills up part-way: the old file stays whole, and no partial
// file is left beside it.
TEST_F(ExportFile, AFailedWriteLeavesTheOldFile)
{
    const SizeTableTexts texts = makeSizeTableTexts("/", oneFileOfOneByte(), NumberOptions{});
    const std::string path = root + "/result.txt";
    const std::string old(3000, 'o');
    std::ofstream(path) << old;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may not grow past 60 bytes in this process.
        std::signal(SIGXFSZ, SIG_IGN);
        // With "/" as the folder the first three lines take 41 bytes and the fourth ends at 76, so
        // the limit strikes within the fourth. As the signal is ignored, the write fails with an
        // error instead of ending the child.
        rlimit limit{60, 60};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(writeExportFile(path, texts) == ExportResult::CannotWrite ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(path), old);
    // Hidden names are listed too, so a temporary file left under a dot name would also be
    // counted.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root))
        ++entries;
    EXPECT_EQ(entries, 1);
}

}   // namespace
