// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/DriveTable.h"

#include "support/FakeDriveSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Checks the table of drives: which drives get a row, how rows are numbered and summed, and what
// text a cell shows. The drives come from a FakeDriveSource or a hand-made list; assemble()
// filters them, asks for the figures of those admitted and puts a totals row last. Rows keep plain
// byte counts, and driveCellText() turns them into text only when a cell is wanted, so the tests
// look at numbers and texts separately. Sizes here are powers of ten, while cells by default
// divide by powers of 1024.
constexpr uint64_t GB = 1000000000;

FakeDriveSource threeDrives()
{
    // The fields are root path, kind, whether a query succeeds, cluster size, free bytes and total
    // bytes, with free before total. Together the three have 131 GB free of 588 GB.
    return FakeDriveSource({
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 4096, 100 * GB, 500 * GB},
        {"/media/usb", DriveKind::Removable, true, 32768, 1 * GB, 8 * GB},
    });
}

std::vector<std::string> column(const DriveTable& table, DriveColumn column)
{
    std::vector<std::string> out;
    // The totals row is included, so the expected lists end with its cell.
    for (int i = 0; i < table.rowCount(); ++i)
        out.push_back(driveCellText(table.row(i), column, NumberOptions{}));
    return out;
}

// The table from every drive of `source`, each answering as it does.
void build(DriveTable& table, DriveSource& source, const DriveFilter& filter)
{
    // The callback is where a test sees which drives are asked: the source counts the queries made
    // through it.
    table.assemble(source.listDrives(), filter, [&source](const std::string& rootPath) {
        return DriveFigures::answered(source.queryVolume(rootPath));
    });
}

TEST(DriveTable, FiltersAdmitKindsAndTotalsFollow)
{
    FakeDriveSource source({
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/cd", DriveKind::CdDvd, true, 2048, 0, 1 * GB},
        {"/net", DriveKind::Remote, true, 65536, 5 * GB, 10 * GB},
        {"/ram", DriveKind::RamDisk, true, 4096, 1 * GB, 2 * GB},
        {"/usb", DriveKind::Removable, true, 4096, 3 * GB, 4 * GB},
    });
    DriveTable table;
    const struct {
        // The four flags admit removable, remote, CD and RAM drives, in that order. Fixed drives
        // need no flag, so "/" is in each expected list.
        DriveFilter filter;
        std::vector<std::string> drives;
    } cases[] = {
        {{}, {"    /", "Totals"}},
        {{true, false, false, false}, {"    /", "    /usb", "Totals"}},
        {{false, true, false, false}, {"    /", "    /net", "Totals"}},
        {{false, false, true, false}, {"    /", "    /cd", "Totals"}},
        {{false, false, false, true}, {"    /", "    /ram", "Totals"}},
        {{true, true, true, true}, {"    /", "    /cd", "    /net", "    /ram", "    /usb", "Totals"}},
    };
    const std::vector<std::string> all = {"/", "/cd", "/net", "/ram", "/usb"};
    for (const auto& c : cases) {
        // The same table is filled again for each filter, so rows left from the case before would
        // show as extra drives.
        build(table, source, c.filter);
        EXPECT_EQ(column(table, DriveColumn::Drive), c.drives);
        // Drive numbers follow the full drive list, whatever the filter:
        // "/usb" is drive 5 also when it is the second row.
        for (int i = 0; i + 1 < table.rowCount(); ++i) {
            const auto at = std::find(all.begin(), all.end(), table.row(i).rootPath);
            EXPECT_EQ(table.row(i).driveNumber, at - all.begin() + 1) << table.row(i).rootPath;
        }
    }
    // A kind that is filtered out is not even asked for its space.
    EXPECT_EQ(source.spaceQueries("/usb"), 2);

    build(table, source, {true, true, true, true});
    const DriveRow& totals = table.row(table.rowCount() - 1);
    // Number 0 marks the totals row; drives are numbered from 1.
    EXPECT_EQ(totals.driveNumber, 0);
    EXPECT_EQ(totals.clusterSize, 0u);
    // 30 + 0 + 5 + 1 + 3 = 39 free and 80 + 1 + 10 + 2 + 4 = 97 in all, which leaves 58 used.
    EXPECT_EQ(totals.freeBytes, 39 * GB);
    EXPECT_EQ(totals.totalBytes, 97 * GB);
    EXPECT_EQ(totals.usedBytes, 58 * GB);
    EXPECT_EQ(table.row(1).driveNumber, 2);
    EXPECT_EQ(table.row(4).driveNumber, 5);
}

TEST(DriveTable, FailingQueryAndUnknownClusterSize)
{
    FakeDriveSource source({
        {"/", DriveKind::Fixed, true, 0, 1 * GB, 2 * GB},
        {"/gone", DriveKind::Fixed, false, 4096, 5 * GB, 9 * GB},
        {"/proc", DriveKind::NotADrive, true, 4096, 5 * GB, 9 * GB},
    });
    DriveTable table;
    build(table, source, {true, true, true, true});
    // A drive whose query fails gets no row, and something that is not a drive gets none even with
    // every filter open.
    EXPECT_EQ(column(table, DriveColumn::Drive), (std::vector<std::string>{"    /", "Totals"}));
    // Cluster size 0 means unknown and shows as an empty cell, not as "0 B"; the totals row uses
    // the same value.
    EXPECT_EQ(column(table, DriveColumn::ClusterSize), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(table.row(1).totalBytes, 2 * GB);
    EXPECT_EQ(source.spaceQueries("/proc"), 0);
}

// A drive unmounted between the listing and its query is answered for by
// the filesystem below it: those figures belong to no row, and the totals
// never count the filesystem below twice.
TEST(DriveTable, FiguresOfTheFilesystemBelowAreNotTaken)
{
    // The last field is the device number from the listing, to be compared with the one in the
    // answer. 0 means it is not known, so "/old" cannot be refused for a mismatch.
    const std::vector<Drive> drives = {
        {"/", DriveKind::Fixed, "/dev/sda1", "ext4", 0x801},
        {"/mnt/ram", DriveKind::Fixed, "tmpfs", "tmpfs", 0x2a},
        {"/srv/sub", DriveKind::Fixed, "/dev/sdb1", "btrfs", 0x2b},
        {"/old", DriveKind::Fixed, "/dev/sdc1", "ext4", 0},
    };
    // Differing device numbers alone do not drop a drive: "/srv/sub" has 0x2b against 0x2c but
    // stays, as its last field is true. "/mnt/ram" differs and has false there, so it goes.
    const std::map<std::string, VolumeFigures> answers = {
        {"/", {10 * GB, 100 * GB, 4096, 110 * GB, 0x801, true}},
        {"/mnt/ram", {10 * GB, 100 * GB, 4096, 110 * GB, 0x801, false}},   // gone: the root answered
        {"/srv/sub", {1 * GB, 2 * GB, 4096, 2 * GB, 0x2c, true}},   // a subvolume's own device
        {"/old", {1 * GB, 3 * GB, 4096, 3 * GB, 0x801, false}},   // its device not known
    };
    DriveTable table;
    table.assemble(drives, {},
                   [&](const std::string& rootPath) { return DriveFigures::answered(answers.at(rootPath)); });
    EXPECT_EQ(column(table, DriveColumn::Drive),
              (std::vector<std::string>{"    /", "    /srv/sub", "    /old", "Totals"}));
    // 100 + 2 + 3 = 105; counting the answer for "/mnt/ram" would give 205.
    EXPECT_EQ(table.row(3).totalBytes, 105 * GB);
}

TEST(DriveTable, NoDrivesGivesTotalsRowOfZeros)
{
    FakeDriveSource source;
    DriveTable table;
    build(table, source, {});
    // An assert, since row 0 is read below: even without drives the totals row is there.
    ASSERT_EQ(table.rowCount(), 1);
    const std::vector<std::string> expected = {"Totals", "", "0 B", "0 B", "0 B"};
    for (int column = 0; column < kDriveColumnCount; ++column)
        EXPECT_EQ(driveCellText(table.row(0), static_cast<DriveColumn>(column), {}), expected[column]);
}

TEST(DriveTable, SelectionDecidesTotals)
{
    FakeDriveSource source = threeDrives();
    DriveTable table;
    // The removable flag is needed to get "/media/usb" in; three drives and the totals row make
    // four rows.
    build(table, source, {true, false, false, false});
    ASSERT_EQ(table.rowCount(), 4);
    const struct {
        RowSelection selection;
        uint64_t freeBytes;
        uint64_t totalBytes;
    } cases[] = {
        {{}, 131 * GB, 588 * GB},
        {{0, 1}, 130 * GB, 580 * GB},
        {{0, 1, 2}, 131 * GB, 588 * GB},   // every drive: as no selection
        {{3}, 0, 0},   // the totals row alone
        {{3, 1}, 100 * GB, 500 * GB},   // totals and one drive: that drive
        {{2, 0}, 31 * GB, 88 * GB},
    };
    for (const auto& c : cases) {
        // Recomputes the last row for the selection without assembling again. The totals row does
        // not count itself, so selecting it alone gives zero, and selecting it with a drive gives
        // that drive's figures.
        table.updateTotalsRow(c.selection);
        const DriveRow& totals = table.row(3);
        EXPECT_EQ(totals.freeBytes, c.freeBytes);
        EXPECT_EQ(totals.totalBytes, c.totalBytes);
        EXPECT_EQ(totals.usedBytes, c.totalBytes - c.freeBytes);
        EXPECT_EQ(totals.driveNumber, 0);
    }
    // With 1 as the first argument, row 1 is left out although it is selected: 30 of 80 GB, not
    // 130 of 580.
    const DriveTable::SpaceSums sums = table.sumDriveRows(1, {0, 1});
    EXPECT_EQ(sums.freeBytes, 30 * GB);
    EXPECT_EQ(sums.totalBytes, 80 * GB);
}

TEST(DriveTable, SumsWrapModulo64Bits)
{
    FakeDriveSource source({
        {"/a", DriveKind::Fixed, true, 4096, UINT64_MAX, UINT64_MAX},
        {"/b", DriveKind::Fixed, true, 4096, 2, 3},
        // Free above total (a filesystem that reports it): used wraps too.
        {"/c", DriveKind::Fixed, true, 4096, 10, 4},
    });
    DriveTable table;
    build(table, source, {});
    EXPECT_EQ(table.row(2).usedBytes, uint64_t(4) - 10);
    // UINT64_MAX acts as -1 here: -1 + 2 + 10 = 11, and for the totals below -1 + 3 + 4 = 6.
    // Unsigned arithmetic defines this wrap, so no check stops it.
    EXPECT_EQ(table.row(3).freeBytes, uint64_t(11));
    EXPECT_EQ(table.row(3).totalBytes, uint64_t(6));
}

TEST(DriveTable, CellTexts)
{
    FakeDriveSource source({{"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB}});
    DriveTable table;
    build(table, source, {});
    const DriveRow& row = table.row(0);
    EXPECT_EQ(driveCellText(row, DriveColumn::Drive, {}), "    /");
    EXPECT_EQ(driveCellText(row, DriveColumn::ClusterSize, {}), "4 KB");
    // Used is 80 - 30 = 50 GB in powers of ten; divided by 1024 three times, that is 46.57.
    EXPECT_EQ(driveCellText(row, DriveColumn::UsedSpace, {}), "46.57 GB");
    EXPECT_EQ(driveCellText(row, DriveColumn::FreeSpace, {}), "27.94 GB");
    EXPECT_EQ(driveCellText(row, DriveColumn::TotalSpace, {}), "74.51 GB");
    const char* const headings[] = {"Drive", "Cluster Size", "Used Space", "Free Space", "Total Space"};
    for (int column = 0; column < kDriveColumnCount; ++column)
        EXPECT_EQ(driveColumnHeading(static_cast<DriveColumn>(column)), headings[column]);
    NumberOptions decimal;
    decimal.sizeDefinition = 0;
    // Size definition 0 divides by 1000 instead, so 80 * 10^9 bytes are exactly 80.
    EXPECT_EQ(driveCellText(row, DriveColumn::TotalSpace, decimal), "80.00 GB");
    // Cluster sizes ignore the size definition and never show decimals.
    FakeDriveSource odd({{"/", DriveKind::Fixed, true, 1536, 0, 0}});
    DriveTable oddTable;
    build(oddTable, odd, {});
    // 1536 / 1024 is 1.5, cut to 1 and not rounded up.
    EXPECT_EQ(driveCellText(oddTable.row(0), DriveColumn::ClusterSize, decimal), "1 KB");
    NumberOptions european{3, 1, 1, U'.'};
    // With '.' grouping thousands the comma is the decimal mark: this is 74.506 with three places,
    // not seventy-four thousand.
    EXPECT_EQ(driveCellText(row, DriveColumn::TotalSpace, european), "74,506 GB");
}

TEST(DriveTable, ManyDrives)
{
    std::vector<FakeDrive> drives;
    // Starting at 1000 keeps the names equally long, so their alphabetical order is also the order
    // of their numbers.
    for (int i = 0; i < 300; ++i)
        drives.push_back({"/mnt/d" + std::to_string(1000 + i), DriveKind::Fixed, true, 4096, GB, 2 * GB});
    FakeDriveSource source(drives);
    DriveTable table;
    build(table, source, {});
    ASSERT_EQ(table.rowCount(), 301);
    EXPECT_EQ(table.row(299).driveNumber, 300);
    EXPECT_EQ(table.row(300).totalBytes, 600 * GB);
}

}   // namespace

// df's Use%: rounded up, so a drive with one byte used is not "0%".
TEST(DriveTable, UsePercentRoundsUpAsDfDoes)
{
    // The share is used / (used + free), not used / total. 1 of 1000 is 0.1% and becomes 1; the
    // fifth case is about 30.4% and becomes 31. Two halves of the 64-bit range still add up
    // without wrapping, but used * 100 would not fit, so the result must not depend on that
    // product.
    const struct {
        uint64_t used, free;
        // Empty when the sum is zero, whether both are zero or the addition wraps to it, as
        // UINT64_MAX + 1 does; dividing by it would be undefined.
        std::optional<uint32_t> percent;
    } cases[] = {
        {0, 0, std::nullopt},   // nothing to share out
        {0, 100, 0u},
        {1, 999, 1u},
        {50, 50, 50u},
        {31275520000, 71469760512, 31u},
        {100, 0, 100u},
        {UINT64_MAX / 2, UINT64_MAX / 2, 50u},   // beyond the product's range
        {UINT64_MAX, 1, std::nullopt},   // the sum wraps: no share
    };
    for (const auto& c : cases)
        EXPECT_EQ(usePercent(c.used, c.free), c.percent) << c.used << " used, " << c.free << " free";
}
