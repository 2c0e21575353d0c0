// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/AgeAndOwners.h"
#include "platform/Accounts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {
// Local time for these tests: a zone with summer time, so that a day is
// not always 86,400 seconds.
class AgeTest : public ::testing::Test {
protected:
    // Saves the caller's zone before switching, so TearDown can put it back for tests that run
    // later in the same process.
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv.
        saved = old ? old : "";
        hadOne = old != nullptr;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different zones to the C library, so the variable is
        // removed again if there was none.
        if (hadOne)
            ::setenv("TZ", saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::string saved;
    bool hadOne = false;
};
}   // namespace

// Dates are read in the local zone, while ages are fixed lengths taken off `now`: a day is 86,400
// seconds, a month 30 days and a year 365, so "6mo" is 180 days.
TEST_F(AgeTest, MomentsAndDurationsAsWritten)
{
    const int64_t now = 1'800'000'000;
    const int64_t newYear2020 = 1'577'833'200;   // 2020-01-01 00:00 in Berlin (UTC+1)
    const struct {
        const char* text;
        // Empty when the text must be refused.
        std::optional<int64_t> moment;
    } cases[] = {
        {"2020-01-01", newYear2020},
        {"2020-01-01 12:30", newYear2020 + 12 * 3600 + 30 * 60},
        {"2020-01-01T12:30:15", newYear2020 + 12 * 3600 + 30 * 60 + 15},
        {"2020-07-01", 1'593'554'400},   // summer time: UTC+2
        {"90d", now - 90 * 86400},
        {"12h", now - 12 * 3600},
        {"2w", now - 14 * 86400},
        {"6mo", now - 180 * 86400},
        {"2y", now - 730 * 86400},
        {"45min", now - 45 * 60},
        {"0s", now},
        {"2020-02-30", std::nullopt},
        {"2020-13-01", std::nullopt},
        {"2020-1-1", std::nullopt},
        {"2020-01-01 25:00", std::nullopt},
        {"2020-01-01 12", std::nullopt},
        {"2020-01-01x", std::nullopt},
        {"yesterday", std::nullopt},
        {"5", std::nullopt},
        {"-3d", std::nullopt},
        {"3 d", std::nullopt},
        {"3m", std::nullopt},   // minutes or months: neither taken
        {"99999999999999999999y", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseMoment(c.text, now), c.moment) << c.text;
}

// A tree read as a walk keeps it: files of known and unknown times, the
// years and the months of the last twelve, and the narrowed tree's figures.
TEST_F(AgeTest, YearsMonthsAndTheNarrowedTree)
{
    FolderTree tree;
    tree.clusterSizes = {4096};
    tree.keepsFiles = true;
    tree.nodes.resize(2);
    tree.nodes[0].name = "/r";
    tree.nodes[1].name = "sub";
    tree.nodes[1].parent = 0;
    // Comes after the parent links are set.
    indexChildren(tree);
    // Early January puts the twelve months across two years, from February 2026 to January 2027.
    const int64_t now = *localMoment(2027, 1, 4, 12, 0);
    // Appends one file with a one-letter name. Calls must go folder by folder, since each folder
    // later claims its files as one unbroken run.
    const auto add = [&](uint32_t folder, uint64_t size, std::optional<int64_t> mtime, uint32_t uid) {
        FileNode& file = tree.files.emplace_back();
        file.size = size;
        // Rounded up to whole 4096-byte clusters: 5000 becomes 8192.
        file.allocated = (size + 4095) / 4096 * 4096;
        file.parent = folder;
        // Without a time the owner is left unset as well, which is why this file shows up later as
        // owner "?".
        if (mtime) {
            file.setTime(*mtime);
            file.mode = 0100644;
            file.owner = tree.owners.placeOf({uid, 100});
        }
        tree.fileNames.push_back('f');
        file.setName(tree.fileNames.size() - 1, 1);
    };
    add(0, 100, *localMoment(2019, 6, 1), 0);
    add(0, 5000, *localMoment(2026, 1, 31, 23, 59), 1000);   // in the months' window: Feb 2026 on, not January
    add(1, 9000, *localMoment(2026, 2, 1), 1000);
    add(1, 20000, *localMoment(2027, 1, 2), 1001);
    add(1, 7, std::nullopt, 0);   // a scan without times
    // The runs match the order of the add calls: files 0 and 1 in the root, 2 to 4 in "sub".
    tree.nodes[0].firstFile = 0;
    tree.nodes[0].fileCount = 2;
    tree.nodes[1].firstFile = 2;
    tree.nodes[1].fileCount = 3;
    for (uint32_t f = 0; f < tree.files.size(); ++f)
        tree.nodes[tree.files[f].parent].subtree.add(tree.fileFigures(tree.files[f]));
    // Only after the loop, when the figures of "sub" are complete, are they added to the root.
    tree.nodes[0].subtree.add(tree.nodes[1].subtree);
    tree.nodes[0].subtree.folders = 1;

    std::vector<std::string> rows;
    for (const AgeRow& row : ageTable(tree, now))
        rows.push_back(std::to_string(row.year) + "-" + std::to_string(row.month) + ":" +
                       std::to_string(row.figures.files) + "/" + std::to_string(row.figures.totalBytes));
    // Month 0 marks a whole year and 0-0 the files of unknown time. Year 2026 holds 5000 + 9000
    // bytes, but its February row only 9000.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"2019-0:1/100", "2026-0:2/14000", "2027-0:1/20000", "2026-2:1/9000",
                                        "2027-1:1/20000", "0-0:1/7"}));

    std::vector<std::string> users;
    for (const OwnerRow& row : ownerTable(tree, false, 0, Figure::Size))
        users.push_back((row.id ? std::to_string(*row.id) : "?") + ":" + std::to_string(row.figures.totalBytes));
    // Largest first: user 1000 has 5000 + 9000 bytes and comes after the 20000 of user 1001.
    EXPECT_EQ(users, (std::vector<std::string>{"1001:20000", "1000:14000", "0:100", "?:7"}));

    // Changed before February 2026: the 2019 and January 2026 files; the
    // one of no time is in no span.
    keepFilesChanged(tree, {std::nullopt, localMoment(2026, 2, 1)});
    // The end of the span is exclusive: the file changed at exactly 00:00 on February 1 is
    // dropped.
    EXPECT_EQ(tree.files.size(), 2u);
    EXPECT_EQ(tree.nodes[0].subtree.files, 2u);
    EXPECT_EQ(tree.nodes[0].subtree.totalBytes, 5100u);
    // "sub" has lost all its files but stays in the tree and still counts as a folder.
    EXPECT_EQ(tree.nodes[0].subtree.folders, 1u);
    EXPECT_EQ(tree.nodes[1].subtree.files, 0u);
    EXPECT_EQ(tree.nodes[1].fileCount, 0u);
    // Stops the test here if the list is empty, as the next line reads its first entry.
    ASSERT_FALSE(tree.largestFiles.empty());
    EXPECT_EQ(tree.largestFiles[0].size, 5000u);
}
