// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/TargetModel.h"

#include "core/format/Translate.h"
#include "core/volume/VolumeQuery.h"

#include <algorithm>
#include <array>

namespace {
uint64_t roundUp(uint64_t bytes, uint64_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

uint64_t divideUp(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

// A valid 8.3 name in upper case: FAT keeps it in its short entry alone.
bool isUpperShortName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name == "." || name == "..")
        return false;
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos ||
        (dot != std::string_view::npos && extension.empty()))
        return false;
    constexpr std::string_view kSpecial = "$%'-_@~`!(){}^#&";
    const auto allowed = [&kSpecial](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSpecial.find(c) != std::string_view::npos;
    };
    return std::all_of(base.begin(), base.end(), allowed) && std::all_of(extension.begin(), extension.end(), allowed);
}

constexpr uint64_t kNtfsRecord = 1024;   // an MFT file record
constexpr uint64_t kNtfsIndexBlock = 4096;
constexpr uint64_t kExt4ExtentBlocks = 32768;   // blocks one extent maps
// What a record holds besides a file's data or a folder's index: its header,
// the standard information, the name (66 bytes and the name, in 8-byte
// steps), a security descriptor (about 80 bytes as ntfs-3g writes it), the
// data or index attribute's header and the end mark. Measured: a file named
// "a10.txt" stays in its record up to 656 bytes.
uint64_t ntfsRecordRoom(uint64_t nameUnits)
{
    const uint64_t used = 56 + 96 + roundUp(24 + 66 + 2 * nameUnits, 8) + 80 + 24 + 8;
    return used < kNtfsRecord ? kNtfsRecord - used : 0;
}
// Blocks for `bytes` of entries in leaves of `leafRoom` filled to `percent`
// on average once full ones have been split.
uint64_t leavesFor(uint64_t bytes, uint64_t leafRoom, uint64_t percent)
{
    return divideUp(bytes * 100, leafRoom * percent);
}
}   // namespace

const char* targetName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Fat32:
        return "fat32";
    case TargetKind::Exfat:
        return "exfat";
    case TargetKind::Ntfs:
        return "ntfs";
    case TargetKind::Ext4:
        return "ext4";
    }
    return "";
}

std::optional<TargetKind> targetKindNamed(std::string_view name)
{
    for (TargetKind kind : {TargetKind::Fat32, TargetKind::Exfat, TargetKind::Ntfs, TargetKind::Ext4})
        if (name == targetName(kind))
            return kind;
    return std::nullopt;
}

std::optional<TargetKind> targetKindOfType(std::string_view fsType)
{
    if (fsType == "vfat" || fsType == "msdos" || fsType == "fuse.fusefat")
        return TargetKind::Fat32;
    if (fsType == "exfat" || fsType == "fuse.exfat")
        return TargetKind::Exfat;
    if (fsType == "ntfs" || fsType == "ntfs3")
        return TargetKind::Ntfs;
    if (fsType == "ext4")
        return TargetKind::Ext4;
    return std::nullopt;
}

std::optional<TargetKind> targetKindOfDrive(const std::string& fsType, const std::string& device)
{
    if (std::optional<TargetKind> kind = targetKindOfType(fsType))
        return kind;
    if (fsType != "fuseblk")
        return std::nullopt;
    const std::optional<std::string> probed = probeFilesystemType(device);
    return probed ? targetKindOfType(*probed) : std::nullopt;
}

bool allowsClusterSize(TargetKind kind, uint32_t clusterSize)
{
    if (clusterSize == 0 || (clusterSize & (clusterSize - 1)) != 0)
        return false;
    switch (kind) {
    case TargetKind::Fat32:
        return clusterSize >= 512 && clusterSize <= 65536;
    case TargetKind::Exfat:
        return clusterSize >= 512 && clusterSize <= (32u << 20);
    case TargetKind::Ntfs:
        return clusterSize >= 512 && clusterSize <= (2u << 20);
    case TargetKind::Ext4:
        return clusterSize >= 1024 && clusterSize <= 65536;
    }
    return false;
}

uint64_t largestFile(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Fat32:
        return 0xFFFFFFFFull;
    case TargetKind::Ext4:
        return 16ull << 40;   // with 4 KiB blocks
    default:
        return UINT64_MAX;
    }
}

uint64_t utf16Length(std::string_view name)
{
    uint64_t units = 0;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 6            ? 2
            : (lead >> 4) == 14           ? 3
            : (lead >> 3) == 30           ? 4
                                          : 0;
        bool valid = length > 0 && i + length <= name.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            ++units;   // shown as one replacement character
            ++i;
            continue;
        }
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

uint64_t FolderEntries::add(std::string_view name)
{
    const uint64_t units = utf16Length(name);
    ++count;
    fatSlots += 1 + (isUpperShortName(name) ? 0 : divideUp(units, 13));
    exfatSlots += 2 + divideUp(units, 15);
    ext4Bytes += roundUp(8 + name.size(), 4);
    ntfsIndexBytes += roundUp(16 + 66 + 2 * units, 8);
    return units;
}

uint64_t predictFile(const TargetFs& target, uint64_t size, uint64_t nameUnits)
{
    const uint64_t cluster = target.clusterSize;
    switch (target.kind) {
    case TargetKind::Fat32:
    case TargetKind::Exfat:
        return roundUp(size, cluster);
    case TargetKind::Ntfs:
        // Its record always; its clusters unless the data fits in the record.
        return kNtfsRecord + (roundUp(size, 8) <= ntfsRecordRoom(nameUnits) ? 0 : roundUp(size, cluster));
    case TargetKind::Ext4: {
        const uint64_t blocks = divideUp(size, cluster);
        const uint64_t extents = divideUp(blocks, kExt4ExtentBlocks);
        // Past the four extents the inode holds, a tree block (340 to a block).
        const uint64_t treeBlocks = extents > 4 ? divideUp(extents, (cluster - 12) / 12) : 0;
        return (blocks + treeBlocks) * cluster;
    }
    }
    return 0;
}

uint64_t predictFolder(const TargetFs& target, const FolderEntries& entries, uint64_t nameUnits)
{
    const uint64_t cluster = target.clusterSize;
    switch (target.kind) {
    case TargetKind::Fat32:
        return std::max<uint64_t>(1, divideUp((2 + entries.fatSlots) * 32, cluster)) * cluster;
    case TargetKind::Exfat:
        return std::max<uint64_t>(1, divideUp(entries.exfatSlots * 32, cluster)) * cluster;
    case TargetKind::Ntfs: {
        // The index: in the folder's record while it fits (with its end
        // entry and the index root's header), else in index blocks.
        if (entries.ntfsIndexBytes + 16 + 32 <= ntfsRecordRoom(nameUnits))
            return kNtfsRecord;
        // ntfs-3g's index blocks end up about 60% full (measured on a copy of
        // 400 names: 146 clusters where full blocks would give 121).
        const uint64_t blocks = leavesFor(entries.ntfsIndexBytes, kNtfsIndexBlock - 64, 60);
        return kNtfsRecord + roundUp(blocks * kNtfsIndexBlock, cluster);
    }
    case TargetKind::Ext4: {
        // "." and ".." take 24 bytes; metadata checksums a 12-byte tail per block.
        // A copy adds the names in the source's order, random to the new
        // folder's hash: its index leaves end up about two thirds full
        // (measured after cp -r of 400 to 5,000 names: 66 to 69%).
        const uint64_t room = cluster - 12;
        if (24 + entries.ext4Bytes <= room)
            return cluster;
        return (1 + leavesFor(entries.ext4Bytes, room, 66)) * cluster;
    }
    }
    return 0;
}

std::string targetTitle(const TargetFs& fs, const SizeFormatter& formatter)
{
    return fillIn(fs.kind == TargetKind::Ext4 ? translate("TargetModel", "%1, %2 blocks")
                                              : translate("TargetModel", "%1, %2 clusters"),
                  {targetName(fs.kind), formatter.formatSize(fs.clusterSize, true, false)});
}

std::string fitText(const TargetFit& fit, const NumberOptions& numbers)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    if (fit.tooLarge > 0)
        return fillIn(fit.tooLarge == 1 ? translate("TargetModel", "does not fit: %1 file is larger than %2 holds")
                                        : translate("TargetModel", "does not fit: %1 files are larger than %2 holds"),
                      {formatter.formatCount(fit.tooLarge), targetName(fit.fs.kind)});
    if (fit.bytes <= fit.freeBytes && fit.freeBytes - fit.bytes < fit.margin())
        return fillIn(translate("TargetModel", "may fit: %1 to spare, within the estimate's margin of %2"),
                      {formatter.formatSize(fit.freeBytes - fit.bytes, base1024, true),
                       formatter.formatSize(fit.margin(), base1024, true)});
    if (fit.bytes <= fit.freeBytes)
        return fillIn(translate("TargetModel", "fits, %1 to spare"),
                      {formatter.formatSize(fit.freeBytes - fit.bytes, base1024, true)});
    return fillIn(translate("TargetModel", "does not fit: %1 short"),
                  {formatter.formatSize(fit.bytes - fit.freeBytes, base1024, true)});
}
