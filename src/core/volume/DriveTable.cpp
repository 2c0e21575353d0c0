#include "core/volume/DriveTable.h"

#include "core/format/SizeFormatter.h"
#include "core/volume/VolumeQuery.h"

#include <algorithm>
#include <new>

std::vector<Drive> SystemDriveSource::ListDrives()
{
    return ListSystemDrives();
}

bool SystemDriveSource::QueryDiskSpace(const std::string& rootPath, uint64_t& freeToCaller, uint64_t& totalBytes,
                                       uint64_t& totalFreeBytes)
{
    return ::QueryDiskSpace(rootPath.c_str(), freeToCaller, totalBytes, totalFreeBytes);
}

uint32_t SystemDriveSource::GetClusterSize(const std::string& rootPath)
{
    return DriveInfo(rootPath).GetClusterSize();
}

namespace {
bool Admitted(DriveKind kind, const DriveFilter& filter)
{
    switch (kind) {
    case DriveKind::Unknown:
    case DriveKind::NoRootDir:
        return false;
    case DriveKind::Removable:
        return filter.includeRemovable;
    case DriveKind::Fixed:
        return true;
    case DriveKind::Remote:
        return filter.includeNetwork;
    case DriveKind::CdDvd:
        return filter.includeCdDvd;
    case DriveKind::RamDisk:
        return filter.includeRamDisks;
    }
    return true;
}

void SetSums(DriveRow& row, uint64_t freeSum, uint64_t totalSum)
{
    row.freeBytes = freeSum;
    row.totalBytes = totalSum;
    row.usedBytes = totalSum - freeSum;
}
}  // namespace

void DriveTable::BuildDriveTable(const DriveFilter& filter)
{
    rows.clear();
    const std::vector<Drive> drives = source.ListDrives();
    int32_t driveNumber = 0;
    for (const Drive& drive : drives) {
        ++driveNumber;
        if (!Admitted(drive.kind, filter))
            continue;
        uint64_t freeToCaller = 0, totalBytes = 0, totalFreeBytes = 0;
        if (!source.QueryDiskSpace(drive.rootPath, freeToCaller, totalBytes, totalFreeBytes))
            continue;
        // Out of memory ends the listing early; the rows so far stay.
        try {
            auto row = std::make_unique<DriveRow>();
            row->driveNumber = driveNumber;
            row->clusterSize = source.GetClusterSize(drive.rootPath);
            row->freeBytes = freeToCaller;
            row->totalBytes = totalBytes;
            row->usedBytes = totalBytes - freeToCaller;
            row->rootPath = drive.rootPath;
            rows.push_back(std::move(row));
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    uint64_t freeSum = 0, totalSum = 0;
    SumDriveRows(RowCount(), {}, freeSum, totalSum);
    try {
        auto totals = std::make_unique<DriveRow>();
        SetSums(*totals, freeSum, totalSum);
        rows.push_back(std::move(totals));
    } catch (const std::bad_alloc&) {
    }
}

void DriveTable::SumDriveRows(int count, const RowSelection& selection, uint64_t& freeSum, uint64_t& totalSum) const
{
    freeSum = 0;
    totalSum = 0;
    const int n = std::min(count, RowCount());
    for (int i = 0; i < n; ++i) {
        if (!selection.empty() && std::find(selection.begin(), selection.end(), i) == selection.end())
            continue;
        freeSum += rows[i]->freeBytes;
        totalSum += rows[i]->totalBytes;
    }
}

void DriveTable::UpdateTotalsRow(const RowSelection& selection)
{
    if (rows.empty())
        return;
    const int n = RowCount() - 1;
    uint64_t freeSum = 0, totalSum = 0;
    SumDriveRows(n, selection, freeSum, totalSum);
    SetSums(*rows[n], freeSum, totalSum);
}

std::string GetDriveCellText(const DriveRow& row, int column, const NumberOptions& options)
{
    const SizeFormatter formatter(options.decimalPlaces, options.useThousandsSep != 0, options.thousandsSeparator);
    const bool base1024 = options.sizeDefinition != 0;
    switch (column) {
    case 0:
        return row.driveNumber > 0 ? "    " + row.rootPath : "Totals";
    case 1:
        return row.clusterSize == 0 ? std::string() : formatter.FormatSize(row.clusterSize, true, false);
    case 2:
        return formatter.FormatSize(row.usedBytes, base1024, true);
    case 3:
        return formatter.FormatSize(row.freeBytes, base1024, true);
    case 4:
        return formatter.FormatSize(row.totalBytes, base1024, true);
    default:
        return {};
    }
}
