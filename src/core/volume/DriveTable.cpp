#include "core/volume/DriveTable.h"

#include "core/format/SizeFormatter.h"
#include "core/volume/VolumeQuery.h"

#include <algorithm>
#include <new>

std::vector<Drive> SystemDriveSource::listDrives()
{
    return listSystemDrives();
}

std::optional<VolumeFigures> SystemDriveSource::queryVolume(const std::string& mountPoint)
{
    return ::queryVolume(mountPoint);
}

namespace {
bool admitted(DriveKind kind, const DriveFilter& filter)
{
    switch (kind) {
    case DriveKind::NotADrive:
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

void setSums(DriveRow& row, uint64_t freeSum, uint64_t totalSum)
{
    row.freeBytes = freeSum;
    row.totalBytes = totalSum;
    row.usedBytes = totalSum - freeSum;
}
}  // namespace

void DriveTable::buildDriveTable(const DriveFilter& filter)
{
    rows.clear();
    const std::vector<Drive> drives = source.listDrives();
    int32_t driveNumber = 0;
    for (const Drive& drive : drives) {
        ++driveNumber;
        if (!admitted(drive.kind, filter))
            continue;
        const std::optional<VolumeFigures> figures = source.queryVolume(drive.rootPath);
        if (!figures)
            continue;
        // Out of memory ends the listing early; the rows so far stay.
        try {
            auto row = std::make_unique<DriveRow>();
            row->driveNumber = driveNumber;
            row->clusterSize = figures->clusterSize;
            row->freeBytes = figures->freeBytes;
            row->totalBytes = figures->totalBytes;
            row->usedBytes = figures->totalBytes - figures->freeBytes;
            row->rootPath = drive.rootPath;
            row->device = drive.device;
            row->fsType = drive.fsType;
            row->kind = drive.kind;
            rows.push_back(std::move(row));
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    uint64_t freeSum = 0, totalSum = 0;
    sumDriveRows(rowCount(), {}, freeSum, totalSum);
    try {
        auto totals = std::make_unique<DriveRow>();
        setSums(*totals, freeSum, totalSum);
        rows.push_back(std::move(totals));
    } catch (const std::bad_alloc&) {
    }
}

void DriveTable::sumDriveRows(int count, const RowSelection& selection, uint64_t& freeSum, uint64_t& totalSum) const
{
    freeSum = 0;
    totalSum = 0;
    const int n = std::min(count, rowCount());
    for (int i = 0; i < n; ++i) {
        if (!selection.empty() && std::find(selection.begin(), selection.end(), i) == selection.end())
            continue;
        freeSum += rows[i]->freeBytes;
        totalSum += rows[i]->totalBytes;
    }
}

void DriveTable::updateTotalsRow(const RowSelection& selection)
{
    if (rows.empty())
        return;
    const int n = rowCount() - 1;
    uint64_t freeSum = 0, totalSum = 0;
    sumDriveRows(n, selection, freeSum, totalSum);
    setSums(*rows[n], freeSum, totalSum);
}

const char* driveColumnHeading(DriveColumn column)
{
    switch (column) {
    case DriveColumn::Drive:
        return "Drive";
    case DriveColumn::ClusterSize:
        return "Cluster Size";
    case DriveColumn::UsedSpace:
        return "Used Space";
    case DriveColumn::FreeSpace:
        return "Free Space";
    case DriveColumn::TotalSpace:
        return "Total Space";
    }
    return "";
}

std::string driveCellText(const DriveRow& row, DriveColumn column, const NumberOptions& options)
{
    const SizeFormatter formatter = formatterFor(options);
    const bool base1024 = options.sizeDefinition != 0;
    switch (column) {
    case DriveColumn::Drive:
        return row.driveNumber > 0 ? "    " + row.rootPath : "Totals";
    case DriveColumn::ClusterSize:
        return row.clusterSize == 0 ? std::string() : formatter.formatSize(row.clusterSize, true, false);
    case DriveColumn::UsedSpace:
        return formatter.formatSize(row.usedBytes, base1024, true);
    case DriveColumn::FreeSpace:
        return formatter.formatSize(row.freeBytes, base1024, true);
    case DriveColumn::TotalSpace:
        return formatter.formatSize(row.totalBytes, base1024, true);
    }
    return {};
}
