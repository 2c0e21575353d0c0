// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/DriveTable.h"

#include "core/format/SizeFormatter.h"
#include "core/format/Translate.h"
#include "core/volume/VolumeQuery.h"

#include <cmath>

#include <algorithm>
#include <new>

std::vector<Drive> SystemDriveSource::listDrives()
{
    return listSystemDrives();
}

std::optional<VolumeFigures> SystemDriveSource::queryVolume(const std::string& mountPoint)
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::queryVolume(mountPoint);
}

// Fixed drives pass whatever the flags say, and NotADrive is refused whatever they say; the other
// kinds each depend on their own flag. A value outside the enumerators falls through the switch
// and is admitted.
bool DriveFilter::admits(DriveKind kind) const
{
    switch (kind) {
    case DriveKind::NotADrive:
        return false;
    case DriveKind::Removable:
        return includeRemovable;
    case DriveKind::Fixed:
        return true;
    case DriveKind::Remote:
        return includeNetwork;
    case DriveKind::CdDvd:
        return includeCdDvd;
    case DriveKind::RamDisk:
        return includeRamDisks;
    }
    return true;
}

namespace {
// Whether row `index` counts: every row does when nothing is selected.
bool inSelection(const RowSelection& selection, int index)
{
    return selection.empty() || std::find(selection.begin(), selection.end(), index) != selection.end();
}

// Used space is derived here, so the three figures of a row agree: 100 total and 30 free give 70
// used. The subtraction is unsigned, so freeSum must not exceed totalSum.
void setSums(DriveRow& row, uint64_t freeSum, uint64_t totalSum)
{
    row.freeBytes = freeSum;
    row.totalBytes = totalSum;
    row.usedBytes = totalSum - freeSum;
}
}   // namespace

void DriveTable::assemble(const std::vector<Drive>& drives, const DriveFilter& filter,
                          const std::function<DriveFigures(const std::string& rootPath)>& figuresOf)
{
    rows.clear();
    int32_t driveNumber = 0;
    for (const Drive& drive : drives) {
        // Counted before any drive is skipped, so a drive keeps its place in the listing: with the
        // second of three filtered out, the rows carry 1 and 3. Counting starts at 1 because
        // driveCellText takes 0 for the totals row.
        ++driveNumber;
        if (!filter.admits(drive.kind))
            continue;
        // Asked only for drives the filter admits, so a drive kept out costs no query.
        const DriveFigures known = figuresOf(drive.rootPath);
        if (known.state != DriveFigures::State::Known && known.state != DriveFigures::State::Late)
            continue;
        // Unmounted since it was listed: the filesystem below answered for
        // it, and its figures are not this drive's. The next listing drops it.
        if (known.state == DriveFigures::State::Known && !answeredByListedFilesystem(known.figures, drive.deviceNumber))
            continue;
        auto row = std::make_unique<DriveRow>();
        row->driveNumber = driveNumber;
        row->late = known.state == DriveFigures::State::Late;
        // A late row keeps the default figures, and sumDriveRows leaves it out.
        if (!row->late) {
            row->clusterSize = known.figures.clusterSize;
            setSums(*row, known.figures.freeBytes, known.figures.totalBytes);
            row->sizeBytes = known.figures.sizeBytes;
            row->inodesTotal = known.figures.inodesTotal;
            row->inodesFree = known.figures.inodesFree;
        }
        row->rootPath = drive.rootPath;
        row->device = drive.device;
        row->fsType = drive.fsType;
        row->kind = drive.kind;
        rows.push_back(std::move(row));
    }
    // The totals row must be in place, and last, before updateTotalsRow writes to it; it is there
    // even when no drive was admitted.
    rows.push_back(std::make_unique<DriveRow>());
    updateTotalsRow({});
}

// The totals keep their old sums after a row is erased, inserted or replaced, until
// updateTotalsRow is called.
void DriveTable::eraseRow(int index)
{
    rows.erase(rows.begin() + index);
}

// An index of rowCount() would put the row behind the totals, and the next updateTotalsRow would
// overwrite it as the last row.
void DriveTable::insertRow(int index, const DriveRow& row)
{
    rows.insert(rows.begin() + index, std::make_unique<DriveRow>(row));
}

// Assigns into the existing row object, so pointers to it stay valid; an index out of range throws
// std::out_of_range.
void DriveTable::replaceRow(int index, const DriveRow& row)
{
    *rows.at(index) = row;
}

// Sums the first `count` rows, cut to the rows there are. A count that takes in the last row would
// add the totals to themselves, so updateTotalsRow passes one less.
DriveTable::SpaceSums DriveTable::sumDriveRows(int count, const RowSelection& selection) const
{
    SpaceSums sums;
    const int n = std::min(count, rowCount());
    for (int i = 0; i < n; ++i) {
        if (!inSelection(selection, i) || rows[i]->late)
            continue;
        sums.freeBytes += rows[i]->freeBytes;
        sums.totalBytes += rows[i]->totalBytes;
    }
    return sums;
}

// The totals are late as soon as one counted row is: a drive with 10 free of 100 and a late one
// give 10 free, 90 used, 100 total, marked late. A late row outside the selection does not mark
// them.
void DriveTable::updateTotalsRow(const RowSelection& selection)
{
    if (rows.empty())
        return;
    const int n = rowCount() - 1;
    const SpaceSums sums = sumDriveRows(n, selection);
    setSums(*rows[n], sums.freeBytes, sums.totalBytes);
    rows[n]->late = false;
    for (int i = 0; i < n; ++i)
        rows[n]->late = rows[n]->late || (rows[i]->late && inSelection(selection, i));
}

std::string driveColumnHeading(DriveColumn column)
{
    switch (column) {
    case DriveColumn::Drive:
        return translate("DriveTable", "Drive");
    case DriveColumn::ClusterSize:
        return translate("DriveTable", "Cluster Size");
    case DriveColumn::UsedSpace:
        return translate("DriveTable", "Used Space");
    case DriveColumn::FreeSpace:
        return translate("DriveTable", "Free Space");
    case DriveColumn::TotalSpace:
        return translate("DriveTable", "Total Space");
    }
    return "";
}

std::string driveCellText(const DriveRow& row, DriveColumn column, const NumberOptions& options)
{
    const SizeFormatter formatter = formatterFor(options);
    const bool base1024 = options.kilo1024();
    const bool totals = row.driveNumber == 0;
    if (column == DriveColumn::Drive)
        return totals ? translate("DriveTable", "Totals") : "    " + row.rootPath;
    const char* const lateMark = "\u2026";
    // A late drive has no figures to show, while late totals show the sum so far with the mark
    // behind it.
    if (row.late && !totals)
        return lateMark;
    const std::string mark = row.late ? std::string(" ") + lateMark : std::string();
    switch (column) {
    case DriveColumn::Drive:
        break;
    case DriveColumn::ClusterSize:
        // Passes a fixed true where the space columns pass the user's choice of kilobyte; a size
        // of 0 leaves the cell blank.
        return row.clusterSize == 0 ? std::string() : formatter.formatSize(row.clusterSize, true, false);
    case DriveColumn::UsedSpace:
        return formatter.formatSize(row.usedBytes, base1024, true) + mark;
    case DriveColumn::FreeSpace:
        return formatter.formatSize(row.freeBytes, base1024, true) + mark;
    case DriveColumn::TotalSpace:
        return formatter.formatSize(row.totalBytes, base1024, true) + mark;
    }
    return {};
}

// Rounds up, so any use at all shows as at least 1: 1 used and 2 free give (100 + 2) / 3 = 34.
// With nothing free the result is exactly 100.
std::optional<uint32_t> usePercent(uint64_t usedBytes, uint64_t freeBytes)
{
    const uint64_t whole = usedBytes + freeBytes;
    // An unsigned sum that wrapped is smaller than either part, so this catches overflow as well
    // as an empty volume, which would divide by zero.
    if (whole == 0 || whole < usedBytes)
        return std::nullopt;
    // Holds only when usedBytes * 100 + whole fits in 64 bits, so the integer formula below cannot
    // wrap.
    if (usedBytes <= (UINT64_MAX - whole) / 100)
        return static_cast<uint32_t>((usedBytes * 100 + whole - 1) / whole);
    // Beyond some 180 PB the product would wrap: in long double, exact enough.
    return static_cast<uint32_t>(
        std::ceil(100.0L * static_cast<long double>(usedBytes) / static_cast<long double>(whole)));
}
