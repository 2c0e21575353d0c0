// SPDX-License-Identifier: GPL-3.0-or-later
// What deleting a folder frees, against du: for every folder F of a tree
// with a sparse file, snapshots sharing files by hard links, names of one
// file in one folder, a file with a name outside the measured folder and
// nested caches, what du counts for the folder around it with and without
// F (du counts each file once, wherever its names are) less F's folders'
// own blocks, which a walk does not count. The tree a walk keeps files in,
// one that does not, one counted again after an edit and one read from
// ncdu's scan of the same folder must all say it.

#include "core/measure/FolderTree.h"
#include "core/measure/Measurement.h"
#include "core/scan/ScanFile.h"
#include "support/RemovalItems.h"
#include "support/Shell.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {
// Writes `bytes` of data at `at` into the file (made when missing).
void write(const std::string& path, uint64_t at, size_t bytes)
{
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!out.is_open())
        out.open(path, std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(at));
    out << std::string(bytes, 'x');
}

uint64_t number(const std::string& command)
{
    const std::optional<std::string> out = capture(command);
    EXPECT_TRUE(out.has_value()) << command;
    return out ? std::stoull(*out) : 0;
}

// du's count in bytes of `path`'s blocks, each file once, leaving out the
// entries named `leftOut` (none when empty).
uint64_t duOnce(const std::string& path, const std::string& leftOut = {})
{
    const std::string exclude = leftOut.empty() ? std::string() : " --exclude=" + quote(leftOut);
    return number("du -s -B1" + exclude + " " + quote(path) + " | cut -f1");
}

// The blocks of the folders themselves, `path` and every one below it.
uint64_t folderBlocks(const std::string& path)
{
    return 512 * number("find " + quote(path) + " -type d -printf '%b\\n' | awk '{s += $1} END {print s + 0}'");
}

std::map<std::string, FolderNode> byPath(const FolderTree& tree)
{
    std::map<std::string, FolderNode> all;
    for (uint32_t i = 0; i < tree.nodes.size(); ++i)
        all[tree.pathOf(i)] = tree.nodes[i];
    return all;
}
}   // namespace

TEST_F(TempTree, WhatDeletingFreesIsWhatDuCountsGone)
{
    // Every folder's name is unique: du leaves out by name.
    const std::string m = root + "/m";
    folder("m/sparse");
    file("m/sparse/image", 64 << 20);   // 64 MiB of which 64 KiB are written
    write(m + "/sparse/image", 1 << 20, 64 << 10);
    folder("m/snap1");
    folder("m/snap2/deeper");
    for (int i = 0; i < 5; ++i) {
        write(m + "/snap1/f" + std::to_string(i), 0, 100000);
        fs::create_hard_link(m + "/snap1/f" + std::to_string(i),
                             m + (i < 3 ? "/snap2/f" : "/snap2/deeper/f") + std::to_string(i));
    }
    write(m + "/snap1/own1", 0, 30000);
    write(m + "/snap2/own2", 0, 40000);
    folder("m/pair");
    write(m + "/pair/a", 0, 50000);
    fs::create_hard_link(m + "/pair/a", m + "/pair/b");
    folder("m/out");
    folder("elsewhere");
    write(m + "/out/kept", 0, 70000);
    fs::create_hard_link(m + "/out/kept", root + "/elsewhere/kept");
    write(m + "/out/alone", 0, 9000);
    folder("m/cache/ca/cb/cc");
    write(m + "/cache/ca/x", 0, 20000);
    write(m + "/cache/ca/cb/cc/y", 0, 123456);
    fs::create_hard_link(m + "/cache/ca/x", m + "/cache/ca/cb/cc/x");

    const FolderTree kept = walkKeepingFiles(m);
    const FolderTree plain = walkKeepingFiles(m, false);
    FolderTree counted = kept;
    for (FolderNode& node : counted.nodes)
        node.subtree.freedBytes = 12345;   // to be counted again
    countFreed(counted);
    std::map<std::string, const FolderTree*> trees = {
        {"a walk keeping files", &kept}, {"a walk keeping none", &plain}, {"counted again", &counted}};
    FolderTree fromNcdu;
    const std::string scan = root + "/ncdu.json";
    if (std::system(("ncdu -0 -o " + quote(scan) + " " + quote(m) + " >/dev/null 2>&1 </dev/null").c_str()) == 0) {
        ASSERT_TRUE(readScanFile(scan, {4096}, fromNcdu).error.empty());
        fromNcdu.nodes[0].name = m;
        trees["ncdu's scan"] = &fromNcdu;
    } else {
        std::cerr << "ncdu is missing: its scan is not compared\n";
    }

    ASSERT_EQ(kept.nodes.size(), 11u);
    const uint64_t whole = duOnce(root);
    for (const auto& [path, node] : byPath(kept)) {
        const std::string name = fs::path(path).filename().string();
        const uint64_t freed = whole - duOnce(root, name) - folderBlocks(path);
        const uint64_t allocated = number("du -sl -B1 " + quote(path) + " | cut -f1") - folderBlocks(path);
        for (const auto& [how, tree] : trees) {
            const FolderNode seen = byPath(*tree).at(path);
            EXPECT_EQ(seen.subtree.freedBytes, freed) << path << " in " << how;
            EXPECT_EQ(seen.subtree.allocatedBytes, allocated) << path << " in " << how;
        }
    }
    // The cases by name, so that a fixture that stopped making them fails.
    const std::map<std::string, FolderNode> at = byPath(kept);
    const auto blocksOf = [](const std::string& path) { return number("stat -c %b " + quote(path)) * 512; };
    EXPECT_EQ(at.at(m + "/sparse").subtree.freedBytes, blocksOf(m + "/sparse/image"));
    EXPECT_LT(at.at(m + "/sparse").subtree.freedBytes, at.at(m + "/sparse").subtree.diskUse[0] / 100);
    EXPECT_EQ(at.at(m + "/snap1").subtree.freedBytes, blocksOf(m + "/snap1/own1"));
    EXPECT_EQ(at.at(m + "/pair").subtree.freedBytes, blocksOf(m + "/pair/a"));
    EXPECT_EQ(at.at(m + "/out").subtree.freedBytes, blocksOf(m + "/out/alone"));
    // Shared by hard links with files outside: each file once.
    uint64_t sharedFiles = 0;
    for (int i = 0; i < 5; ++i)
        sharedFiles += blocksOf(m + "/snap1/f" + std::to_string(i));
    for (const auto& [how, tree] : trees) {
        const std::map<std::string, FolderNode> seen = byPath(*tree);
        EXPECT_EQ(seen.at(m + "/snap1").sharedBytes, sharedFiles) << how;
        EXPECT_EQ(seen.at(m + "/snap2").sharedBytes, sharedFiles) << how;
        EXPECT_EQ(seen.at(m + "/snap2/deeper").sharedBytes, 2 * blocksOf(m + "/snap1/f4")) << how;
        EXPECT_EQ(seen.at(m + "/pair").sharedBytes, 0u) << how;
        EXPECT_EQ(seen.at(m + "/cache").sharedBytes, 0u) << how;
        EXPECT_EQ(seen.at(m + "/cache/ca/cb").sharedBytes, blocksOf(m + "/cache/ca/x")) << how;
        EXPECT_EQ(seen.at(m + "/out").sharedBytes, blocksOf(m + "/out/kept")) << how;
        EXPECT_EQ(seen.at(m).sharedBytes, blocksOf(m + "/out/kept")) << how;
    }
}
