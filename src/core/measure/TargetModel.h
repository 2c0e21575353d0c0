// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Will it fit? What a folder's files and folders would occupy once copied
// onto another filesystem, as a plain recursive copy (cp -r) makes them:
// regular files and folders, and each name of a hard-linked file a file of
// its own. A symbolic link or special file counts as a file of its own size,
// as the walk counts it: FAT32 and exFAT cannot hold them (the copy reports
// them and goes on), ext4 keeps a short link in its inode and NTFS (ntfs-3g)
// as a small reparse point, so the figure is at most a cluster high for each.
// Cluster rounding is most of it; the rest is what each filesystem spends on
// folders and names:
//
// - FAT32: a file takes whole clusters (none when empty; at most 4 GiB - 1
//   bytes). A folder is a file of 32-byte entries: "." and "..", and for each
//   name one entry plus one per 13 UTF-16 units of a long name. A name gets a
//   long name unless it is a valid 8.3 name in upper case (Linux's vfat with
//   its default shortname=mixed, and Windows for mixed case). At least one
//   cluster.
// - exFAT: a file takes whole clusters (none when empty). A folder holds an
//   entry set per name: two 32-byte entries and one per 15 UTF-16 units; at
//   least one cluster, even empty.
// - NTFS: every file and folder takes a 1 KiB file record in the MFT. A file
//   whose data fits in its record (about 650 bytes, less for a long name)
//   takes no cluster; a larger one whole clusters. A folder whose index fits
//   in its record takes none; a larger one 4 KiB index blocks, about 60% full.
// - ext4: a file takes whole blocks (none when empty), and a block of extent
//   tree past four extents of 128 MiB. A folder takes one block while its
//   entries (8 bytes and the name, in 4-byte steps) fit; past that an index
//   block and leaves filled to about 85% (the kernel splits full leaves in
//   half).
//
// FAT32 and exFAT figures are exact for a fresh copy; ext4 is within a block
// per large folder; NTFS is an estimate (the MFT grows in steps, index blocks
// split unevenly): within 5% on the test fixtures, usually under.

#include "core/format/SizeFormatter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TargetKind { Fat32, Exfat, Ntfs, Ext4 };

struct TargetFs {
    TargetKind kind = TargetKind::Ext4;
    uint32_t clusterSize = 4096;   // the block size for ext4
};

// "fat32", "exfat", "ntfs", "ext4".
const char* targetName(TargetKind kind);
// The model named "fat32", "exfat", "ntfs" or "ext4".
std::optional<TargetKind> targetKindNamed(std::string_view name);
// The model for a mounted filesystem's type ("vfat", "exfat", "ntfs3",
// "fuseblk" is not known), if there is one.
std::optional<TargetKind> targetKindOfType(std::string_view fsType);
// Cluster sizes a filesystem can be made with.
bool allowsClusterSize(TargetKind kind, uint32_t clusterSize);

// One folder's names as the target would store them.
struct FolderEntries {
    uint64_t count = 0;
    uint64_t fatSlots = 0;   // 32-byte entries on FAT32, "." and ".." aside
    uint64_t exfatSlots = 0;   // 32-byte entries on exFAT
    uint64_t ext4Bytes = 0;   // directory entry bytes on ext4, "." and ".." aside
    uint64_t ntfsIndexBytes = 0;   // index entry bytes on NTFS

    // Adds a name (raw bytes, as the system gives them); gives its length
    // in UTF-16 units.
    uint64_t add(std::string_view name);
};

// What one file of `size` bytes named `nameUnits` UTF-16 units long takes there.
uint64_t predictFile(const TargetFs& target, uint64_t size, uint64_t nameUnits);
// A name's length in UTF-16 units (an invalid byte counts as one).
uint64_t utf16Length(std::string_view name);
// What one folder named `nameUnits` UTF-16 units long, with these entries,
// takes there (its own directory).
uint64_t predictFolder(const TargetFs& target, const FolderEntries& entries, uint64_t nameUnits);
// The model for a drive of mount type `fsType` on `device`: by its type, or
// for "fuseblk" (a FUSE driver's block device: exFAT, NTFS) by what its
// boot sector names, which reads the device: never on a UI thread.
std::optional<TargetKind> targetKindOfDrive(const std::string& fsType, const std::string& device);
// The largest file the filesystem holds.
uint64_t largestFile(TargetKind kind);

// A prediction against a drive's free space.
struct TargetFit {
    TargetFs fs;
    uint64_t bytes = 0;   // what the copy would take
    uint32_t tooLarge = 0;   // files larger than the filesystem holds
    uint64_t freeBytes = 0;
    bool fits() const { return tooLarge == 0 && bytes <= freeBytes; }
    // How far the real figure may lie above the prediction: FAT32 and exFAT
    // are exact; ext4's large folders and NTFS's records and indexes are
    // estimated (the most seen under, copies onto fresh filesystems: ext4
    // 0.8% before its folders were modelled two thirds full, NTFS 3.5% with
    // a folder of 1,500 long names).
    uint64_t margin() const
    {
        const uint64_t percent = fs.kind == TargetKind::Ntfs ? 5 : fs.kind == TargetKind::Ext4 ? 1 : 0;
        return bytes / 100 * percent + bytes % 100 * percent / 100;
    }
};
// "exfat, 128 KB clusters", "ext4, 4 KB blocks".
std::string targetTitle(const TargetFs& fs, const SizeFormatter& formatter);
// "fits, 1.20 GB to spare", "does not fit: 310.00 MB short", "may fit" when
// what is to spare lies within the estimate's margin, or the files the
// filesystem cannot hold.
std::string fitText(const TargetFit& fit, const NumberOptions& numbers);
