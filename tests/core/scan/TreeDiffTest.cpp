// SPDX-License-Identifier: GPL-3.0-or-later
// What grew between two walks of a folder changed in between, against
// figures worked out by hand at 4 KB clusters.

#include "core/scan/TreeDiff.h"
#include "core/measure/Measurement.h"
#include "support/RemovalItems.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {
// "before after state" by path.
std::map<std::string, std::string> byPath(const std::vector<Change>& changes)
{
    std::map<std::string, std::string> all;
    for (const Change& c : changes)
        all[c.path] = std::to_string(c.sizeBefore) + " " + std::to_string(c.sizeAfter) + " " +
            (!c.before      ? "new"
                 : !c.after ? "gone"
                            : "both") +
            (c.folder ? " folder" : "");
    return all;
}
}   // namespace

TEST_F(TempTree, WhatGrewShrankCameAndWent)
{
    namespace fs = std::filesystem;
    folder("grows");
    folder("shrinks");
    folder("goes/deep");
    folder("renamed/old");
    file("grows/x", 5000);   // 8 KB
    file("shrinks/y", 9000);   // 12 KB
    file("goes/deep/z", 1);   // 4 KB
    file("renamed/old/r", 4097);   // 8 KB
    file("linked", 10);   // 4 KB
    const FolderTree before = walkKeepingFiles(root);

    file("grows/x", 20000);   // 20 KB
    file("shrinks/y", 100);   // 4 KB
    fs::remove_all(root + "/goes");
    fs::rename(root + "/renamed/old", root + "/renamed/new");
    folder("came");
    file("came/w", 70000);   // 72 KB
    ASSERT_EQ(::link((root + "/linked").c_str(), (root + "/second name").c_str()), 0);   // counted per name, as --depth
    const FolderTree after = walkKeepingFiles(root);

    const std::vector<Change> folders = compareTrees(before, after, 1, Figure::DiskUse);
    const std::map<std::string, std::string> expected = {
        {"", "36864 114688 both folder"},   // 8+12+4+8+4 KB, then 20+4+8+72+4+4 KB
        {"grows", "8192 20480 both folder"},  {"shrinks", "12288 4096 both folder"}, {"goes", "4096 0 gone folder"},
        {"renamed", "8192 8192 both folder"}, {"came", "0 73728 new folder"},
    };
    EXPECT_EQ(byPath(folders), expected);
    // Most grown first, most shrunk last; the unchanged between.
    ASSERT_EQ(folders.size(), expected.size());
    EXPECT_EQ(folders.front().path, "");
    EXPECT_EQ(folders[1].path, "came");
    EXPECT_EQ(folders.back().path, "shrinks");

    // Every level and file: the rename is a folder gone and one new.
    const std::map<std::string, std::string> all = byPath(compareTrees(before, after, 100, Figure::DiskUse, true));
    EXPECT_EQ(all.at("renamed/old"), "8192 0 gone folder");
    EXPECT_EQ(all.at("renamed/new"), "0 8192 new folder");
    EXPECT_EQ(all.at("renamed/new/r"), "0 8192 new");
    EXPECT_EQ(all.at("goes/deep/z"), "4096 0 gone");
    EXPECT_EQ(all.at("grows/x"), "8192 20480 both");
    EXPECT_EQ(all.at("second name"), "0 4096 new");
    EXPECT_EQ(all.at("linked"), "4096 4096 both");
    // By size instead: the bytes themselves.
    EXPECT_EQ(byPath(compareTrees(before, after, 1, Figure::Size)).at("grows"), "5000 20000 both folder");
}

// As the window shows it: at most the rows asked for, three quarters the
// most grown and the rest the most shrunk; every item that grew, shrank or
// came marked on the newer tree; the roots' figures then and now.
TEST_F(TempTree, ForDisplayTheRowsAreCappedAndEveryChangeMarked)
{
    for (int i = 0; i < 6; ++i)
        file("grows" + std::to_string(i), 100);
    for (int i = 0; i < 6; ++i)
        file("shrinks" + std::to_string(i), 20000);
    file("same", 10);
    const FolderTree before = walkKeepingFiles(root);
    for (int i = 0; i < 6; ++i)
        file("grows" + std::to_string(i), 4096 * (i + 2) + 1);   // 12 KB and up
    for (int i = 0; i < 6; ++i)
        file("shrinks" + std::to_string(i), 100);
    file("new", 1);
    const FolderTree after = walkKeepingFiles(root);

    const DisplayedChanges shown = compareForDisplay(before, after, Figure::DiskUse, 0, 8);
    EXPECT_EQ(shown.changedItems, 13u);   // six grown, six shrunk, one new; "same" and the root are no row
    ASSERT_EQ(shown.rows.size(), 8u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_GT(shown.rows[i].growth(), 0) << i;   // the most grown (and the new one) first
    EXPECT_EQ(shown.rows[0].path, "grows5");
    for (size_t i = 6; i < 8; ++i)
        EXPECT_LT(shown.rows[i].growth(), 0) << i;   // the most shrunk last
    size_t marked = 0, fresh = 0;
    for (const DisplayedChanges::Mark& mark : shown.marks) {
        if (mark.file != FolderTree::kNotFound) {
            ++marked;
            const std::string name(after.fileName(after.files[mark.file]));
            EXPECT_NE(name, "same");
            fresh += mark.isNew;
            EXPECT_EQ(mark.isNew, name == "new");
        } else {
            EXPECT_EQ(mark.folder, 0u) << "the root, which grew";
        }
    }
    EXPECT_EQ(marked, 13u);
    EXPECT_EQ(fresh, 1u);
    EXPECT_EQ(shown.before, before.nodes[0].subtree.diskUse[0]);
    EXPECT_EQ(shown.after, after.nodes[0].subtree.diskUse[0]);
}
