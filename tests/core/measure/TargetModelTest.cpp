// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/TargetModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// How each filesystem stores a name: FAT32's short entry and one long-name
// entry per 13 UTF-16 units (none for an upper-case 8.3 name), exFAT's two
// entries and one per 15, ext4's 8 bytes and the name in 4-byte steps.
TEST(TargetModel, NamesTakeTheEntriesEachFilesystemGivesThem)
{
    struct Case {
        std::string name;
        uint64_t units, fatSlots, exfatSlots, ext4Bytes;
    };
    const std::vector<Case> cases = {
        {"README.TXT", 10, 1, 3, 20},    {"a.txt", 5, 2, 3, 16},   // lower case: a long name as well
        {"ABCDEFGHI.TXT", 13, 2, 3, 24},   // base too long for 8.3
        {"abcdefghijklm", 13, 2, 3, 24}, {"abcdefghijklmn", 14, 3, 3, 24},
        {"notes 📎.md", 11, 2, 3, 24},   // the clip is two UTF-16 units, four bytes
        {"Überweisung", 11, 2, 3, 20},   {"bad\xff", 4, 2, 3, 12},   // an invalid byte counts as one unit
    };
    for (const Case& c : cases) {
        FolderEntries entries;
        entries.add(c.name);
        EXPECT_EQ(utf16Length(c.name), c.units) << c.name;
        EXPECT_EQ(entries.fatSlots, c.fatSlots) << c.name;
        EXPECT_EQ(entries.exfatSlots, c.exfatSlots) << c.name;
        EXPECT_EQ(entries.ext4Bytes, c.ext4Bytes) << c.name;
    }
}

// Files and folders: clusters for the data, a folder at least one cluster,
// NTFS small files inside their records, ext4's extent tree past four extents.
TEST(TargetModel, FilesAndFoldersByFilesystem)
{
    const TargetFs fat{TargetKind::Fat32, 4096}, exfat{TargetKind::Exfat, 131072}, ntfs{TargetKind::Ntfs, 4096},
        ext4{TargetKind::Ext4, 4096};
    EXPECT_EQ(predictFile(fat, 0, 5), 0u);
    EXPECT_EQ(predictFile(fat, 4097, 5), 8192u);
    EXPECT_EQ(predictFile(exfat, 1, 5), 131072u);
    EXPECT_EQ(predictFile(ntfs, 656, 7), 1024u);   // "a10.txt" stays in its record
    EXPECT_EQ(predictFile(ntfs, 657, 7), 1024u + 4096u);
    EXPECT_EQ(predictFile(ext4, 1ull << 30, 5), (262144u + 1) * 4096);   // eight extents: a tree block
    EXPECT_EQ(predictFile(ext4, 512ull << 20, 5), 131072ull * 4096);   // four fit in the inode

    FolderEntries empty;
    EXPECT_EQ(predictFolder(fat, empty, 3), 4096u);
    EXPECT_EQ(predictFolder(exfat, empty, 3), 131072u);
    EXPECT_EQ(predictFolder(ext4, empty, 3), 4096u);
    EXPECT_EQ(predictFolder(ntfs, empty, 3), 1024u);
    FolderEntries many;
    for (int i = 0; i < 200; ++i)
        many.add("a long name of the entry number " + std::to_string(1000 + i));   // 36 units
    // FAT32: 2 + 200 × 4 entries of 32 bytes = 25,664 bytes: 7 clusters.
    EXPECT_EQ(predictFolder(fat, many, 3), 7u * 4096);
    // exFAT: 200 × 5 entries = 32,000 bytes: one 128 KiB cluster.
    EXPECT_EQ(predictFolder(exfat, many, 3), 131072u);
    // ext4: 200 × 44 bytes in leaves of 4084 bytes two thirds full, and the index block.
    EXPECT_EQ(predictFolder(ext4, many, 3), (1 + 4u) * 4096);
    EXPECT_GT(predictFolder(ntfs, many, 3), 1024u + 4096u);

    EXPECT_EQ(largestFile(TargetKind::Fat32), 0xFFFFFFFFu);
}

// What the fit says: a prediction that may lie below the real figure never
// says a plain "fits" when what is to spare lies inside its margin.
TEST(TargetModel, FitSaysWhenTheMarginDecides)
{
    NumberOptions numbers;
    numbers.decimalPlaces = 0;
    const TargetFs fat{TargetKind::Fat32, 4096}, ntfs{TargetKind::Ntfs, 4096};
    const struct {
        TargetFit fit;
        std::string text;
    } cases[] = {
        {{fat, 1024000, 0, 1024000}, "fits, 0 B to spare"},   // exact: no margin
        {{ntfs, 1024000, 0, 1024000 + 61440}, "fits, 60 KB to spare"},   // beyond its 5%
        {{ntfs, 1024000, 0, 1024000 + 10240}, "may fit: 10 KB to spare, within the estimate's margin of 50 KB"},
        {{ntfs, 1024000, 0, 1023999}, "does not fit: 1 B short"},
        {{fat, 5000, 1, 1u << 30}, "does not fit: 1 file is larger than fat32 holds"},
    };
    for (const auto& [fit, text] : cases)
        EXPECT_EQ(fitText(fit, numbers), text) << fit.bytes << " of " << fit.freeBytes;
}

TEST(TargetModel, NamesTypesAndClusterSizes)
{
    EXPECT_EQ(targetKindNamed("exfat"), TargetKind::Exfat);
    EXPECT_EQ(targetKindNamed("zfs"), std::nullopt);
    EXPECT_EQ(targetKindOfType("vfat"), TargetKind::Fat32);
    EXPECT_EQ(targetKindOfType("ntfs3"), TargetKind::Ntfs);
    EXPECT_EQ(targetKindOfType("fuseblk"), std::nullopt);
    EXPECT_TRUE(allowsClusterSize(TargetKind::Exfat, 32u << 20));
    EXPECT_FALSE(allowsClusterSize(TargetKind::Fat32, 128u << 10));
    EXPECT_FALSE(allowsClusterSize(TargetKind::Ext4, 512));
    EXPECT_FALSE(allowsClusterSize(TargetKind::Ntfs, 3000));
}
