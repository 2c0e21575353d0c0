// SPDX-License-Identifier: GPL-3.0-or-later
// `brimvale drives`: the drive table as text, JSON or CSV.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Json.h"

#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"
#include "core/volume/DriveTable.h"
#include "core/volume/MountTable.h"
#include "core/volume/VolumeQueries.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <ostream>

namespace {
// The words for the "kind" column of JSON and CSV, which scripts may compare against. The switch
// has no default, so a compiler can warn when a new DriveKind has no case; what falls out of it is
// "none".
std::string kindName(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable:
        return "removable";
    case DriveKind::Fixed:
        return "fixed";
    case DriveKind::Remote:
        return "network";
    case DriveKind::CdDvd:
        return "cd-dvd";
    case DriveKind::RamDisk:
        return "ram";
    case DriveKind::NotADrive:
        break;
    }
    return "none";
}

// Quotes a field if it holds a comma, a quote or a line break, and doubles the quotes inside: a"b
// becomes "a""b". Other text is returned bare.
std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// What `drives` was asked.
struct DrivesRequest {
    // Which kinds of drive are listed; runDrives replaces it with one that admits all four
    // optional kinds when paths are named.
    DriveFilter filter;
    enum class Output { Table, Json, Csv } output = Output::Table;
    bool si = false;   // 1000 bytes per kilobyte, whatever the profile says
    bool bytes = false;   // whole bytes in the table
    bool inodes = false;   // the table of file slots instead of space
    std::vector<std::string> paths;   // only the drives holding these, as df PATH...
};

// Turns the arguments into a request and throws UsageError for combinations that contradict each
// other, before any drive is asked.
DrivesRequest parseDrivesRequest(Arguments& args)
{
    DrivesRequest request;
    const bool all = args.flag("--all");
    // The flag is asked for before `|| all`, so that the call is made even when --all is given.
    // The other way round, || would skip it and leave the option unasked.
    request.filter.includeRemovable = args.flag("--removable") || all;
    request.filter.includeNetwork = args.flag("--network") || all;
    request.filter.includeCdDvd = args.flag("--cd-dvd") || all;
    request.filter.includeRamDisks = args.flag("--ram") || all;
    const bool json = args.flag("--json");
    const bool csv = args.flag("--csv");
    request.si = args.flag("--si");
    request.bytes = args.flag("--bytes");
    request.inodes = args.flag("--inodes");
    // Taken after the options have been asked for: what remains is read as paths.
    request.paths = args.rest();
    for (const std::string& path : request.paths)
        if (path.empty())
            throw UsageError{"PATH is empty"};
    if (json && csv)
        throw UsageError{"--json and --csv cannot be used together"};
    if (request.inodes && (json || csv))
        throw UsageError{"--inodes is for the table; --json and --csv always hold the inode figures"};
    request.output = json ? DrivesRequest::Output::Json
        : csv             ? DrivesRequest::Output::Csv
                          : DrivesRequest::Output::Table;
    return request;
}

// The drive table with a totals row. Each drive answers on a thread of its
// own, as in the window: one that has not answered in time (a stopped FUSE
// server, a lost network server) is late rather than holding the command.
// Its thread is abandoned; the process ends without waiting for it.
DriveTable gatherDrives(const std::shared_ptr<DriveSource>& source, const DriveFilter& filter,
                        const std::vector<Drive>& listed)
{
    // The query holds its own copy of the shared_ptr, so the source stays alive for a thread that
    // is still waiting on a drive after this function has returned. The second callback does
    // nothing, because the answers are fetched below after the wait.
    VolumeQueries queries([source](const std::string& mountPoint) { return source->queryVolume(mountPoint); }, [] {});
    for (const Drive& drive : listed)
        if (filter.admits(drive.kind))
            queries.ask(drive.rootPath);
    queries.waitForAnswers(kVolumeQueryLate);
    // Answers are matched to drives by mount point, so the order in which they arrive does not
    // matter.
    std::map<std::string, DriveFigures> known;
    for (const VolumeQueries::Answer& answer : queries.takeAnswers())
        known[answer.mountPoint] = DriveFigures::answered(answer.figures);
    DriveTable table;
    table.assemble(listed, filter, [&](const std::string& rootPath) {
        const auto it = known.find(rootPath);
        // A drive with no answer by now gets the Late state and empty figures; the printers test
        // for that state before they show numbers.
        return it != known.end() ? it->second : DriveFigures{DriveFigures::State::Late, {}};
    });
    return table;
}

// Writes the drives as a list and the totals as an object of their own. A late drive keeps its
// names and kind, but its figures are null, so a reader cannot mistake them for zero.
void printJson(const DriveTable& table, std::ostream& out)
{
    // The last row of the table is Totals, so the drives are the rows before it, and with no
    // drives row 0 is the totals.
    const int drives = table.rowCount() - 1;
    const auto figure = [](const DriveRow& row, uint64_t value) { return row.late ? Json() : Json(value); };
    const auto percent = [](std::optional<uint32_t> value) { return value ? Json(*value) : Json(); };
    Json list = Json::array();
    for (int i = 0; i < drives; ++i) {
        const DriveRow& row = table.row(i);
        // A total of 0 means that the filesystem does not count inodes; the three figures are then
        // null instead of 0.
        const bool inodes = !row.late && row.inodesTotal > 0;
        Json drive;
        putName(drive, "mount_point", row.rootPath);
        putName(drive, "device", row.device);
        putName(drive, "fs_type", row.fsType);
        drive.update({
            {"kind", kindName(row.kind)},
            {"cluster_size", figure(row, row.clusterSize)},
            {"used", figure(row, row.usedBytes)},
            {"free", figure(row, row.freeBytes)},
            {"total", figure(row, row.totalBytes)},
            {"fs_size", figure(row, row.sizeBytes)},
            {"use_percent", row.late ? Json() : percent(usePercent(row.usedBytes, row.freeBytes))},
            {"inodes_total", inodes ? Json(row.inodesTotal) : Json()},
            {"inodes_used", inodes ? Json(row.inodesTotal - row.inodesFree) : Json()},
            {"inodes_free", inodes ? Json(row.inodesFree) : Json()},
            {"late", row.late},
        });
        list.push_back(std::move(drive));
    }
    const DriveRow& totals = table.row(drives);
    Json document;
    document["drives"] = std::move(list);
    document["totals"] = {{"used", totals.usedBytes},
                          {"free", totals.freeBytes},
                          {"total", totals.totalBytes},
                          {"use_percent", percent(usePercent(totals.usedBytes, totals.freeBytes))}};
    out << jsonDocument(document);
}

// One record of fourteen fields per drive, without a totals row. A figure that is not known is
// left empty between its commas, so the later columns keep their position.
void printCsv(const DriveTable& table, std::ostream& out)
{
    const auto figure = [](const DriveRow& row, uint64_t value) {
        return row.late ? std::string() : std::to_string(value);
    };
    // New columns go at the end, so that scripts reading by position keep working.
    out << "mount_point,device,fs_type,kind,cluster_size,used,free,total,fs_size,late,use_percent,inodes_total,"
           "inodes_used,inodes_free\n";
    for (int i = 0; i < table.rowCount() - 1; ++i) {
        const DriveRow& row = table.row(i);
        const std::optional<uint32_t> percent = row.late ? std::nullopt : usePercent(row.usedBytes, row.freeBytes);
        const bool inodes = !row.late && row.inodesTotal > 0;
        // Escaping comes before quoting: utf8Text makes the bytes valid text, then csvField looks
        // at the result. A line break in a name is valid UTF-8, so it stays as it is and ends up
        // inside the quotes.
        out << csvField(utf8Text(row.rootPath)) << ',' << csvField(utf8Text(row.device)) << ','
            << csvField(utf8Text(row.fsType)) << ',' << kindName(row.kind) << ',' << figure(row, row.clusterSize) << ','
            << figure(row, row.usedBytes) << ',' << figure(row, row.freeBytes) << ',' << figure(row, row.totalBytes)
            << ',' << figure(row, row.sizeBytes) << ',' << (row.late ? "true" : "false") << ','
            << (percent ? std::to_string(*percent) : std::string()) << ','
            << (inodes ? std::to_string(row.inodesTotal) : std::string()) << ','
            << (inodes ? std::to_string(row.inodesTotal - row.inodesFree) : std::string()) << ','
            << (inodes ? std::to_string(row.inodesFree) : std::string()) << '\n';
    }
}

using Cells = std::vector<std::string>;

// Lines of cells printed in columns: the first left-aligned, the others right.
void printColumns(const std::vector<Cells>& lines, std::ostream& out)
{
    // The first line sets the number of columns: there must be at least one line, and none may
    // have more cells than the first.
    std::vector<size_t> widths(lines.front().size(), 0);
    for (const Cells& cells : lines)
        for (size_t c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(cells[c]));
    for (const Cells& cells : lines) {
        std::string line = cells[0] + std::string(widths[0] - displayWidth(cells[0]), ' ');
        // Two spaces separate the columns and the padding stands before the text: under "Used
        // Inodes", 11 wide, "120" gets 2 + 8 spaces in front. The last column thus leaves no
        // trailing blanks.
        for (size_t c = 1; c < cells.size(); ++c)
            line += "  " + std::string(widths[c] - displayWidth(cells[c]), ' ') + cells[c];
        out << line << '\n';
    }
}

// A table as the main window shows it: headings, a line per drive, Totals.
void printTable(const DriveTable& table, const NumberOptions& numbers, bool bytes, std::ostream& out)
{
    std::vector<Cells> lines;
    Cells headings;
    for (int c = 0; c < kDriveColumnCount; ++c)
        headings.push_back(driveColumnHeading(static_cast<DriveColumn>(c)));
    lines.push_back(headings);
    for (int i = 0; i < table.rowCount(); ++i) {
        const DriveRow& row = table.row(i);
        Cells cells(kDriveColumnCount);
        // A driveNumber of 0 marks the totals row, which has no mount point to print.
        cells[0] = row.driveNumber > 0 ? printable(row.rootPath) : "Totals";
        // Whole bytes are filled in by hand, so indexes 1 to 4 must follow the order of
        // DriveColumn. Late rows take the other branch even with --bytes, since their zeros would
        // look like real figures.
        if (bytes && !row.late) {
            // Totals has no cluster size of its own, and a size of 0 is not worth printing; both
            // leave the cell blank.
            cells[1] = row.driveNumber > 0 && row.clusterSize > 0 ? std::to_string(row.clusterSize) : "";
            cells[2] = std::to_string(row.usedBytes);
            cells[3] = std::to_string(row.freeBytes);
            cells[4] = std::to_string(row.totalBytes);
        } else {
            for (int c = 1; c < kDriveColumnCount; ++c)
                cells[c] = driveCellText(row, static_cast<DriveColumn>(c), numbers);
        }
        lines.push_back(cells);
    }
    printColumns(lines, out);
}

// The file slots, as df -i shows them: a line per drive (blank where the
// filesystem does not count them, "…" while it has not answered), Totals.
void printInodes(const DriveTable& table, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    std::vector<Cells> lines{{"Drive", "Inodes", "Used Inodes", "Free Inodes", "Inodes Used %"}};
    uint64_t total = 0, free = 0;
    // The table's own totals row is skipped, as the inode sums are built here from the drives that
    // count inodes. Late drives add nothing to them.
    for (int i = 0; i + 1 < table.rowCount(); ++i) {
        const DriveRow& row = table.row(i);
        Cells cells{printable(row.rootPath), "", "", "", ""};
        if (row.late) {
            cells[1] = "\u2026";
        } else if (row.inodesTotal > 0) {
            const uint64_t used = row.inodesTotal - row.inodesFree;
            cells[1] = formatter.formatCount(row.inodesTotal);
            cells[2] = formatter.formatCount(used);
            cells[3] = formatter.formatCount(row.inodesFree);
            cells[4] = std::to_string(usePercent(used, row.inodesFree).value_or(0)) + "%";
            total += row.inodesTotal;
            free += row.inodesFree;
        }
        lines.push_back(cells);
    }
    // The overall share comes from the sums, not from an average of the drives' percentages, so a
    // large filesystem weighs more than a small one. If usePercent gives no value, the cell stays
    // blank.
    const std::optional<uint32_t> percent = usePercent(total - free, free);
    lines.push_back({"Totals", formatter.formatCount(total), formatter.formatCount(total - free),
                     formatter.formatCount(free), percent ? std::to_string(*percent) + "%" : ""});
    printColumns(lines, out);
}
}   // namespace

// Parses the request, picks the drives, gathers their figures and hands the table to one printer.
// Problems with single paths or drives go to `err`, and the rest is still printed.
int runDrives(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
              std::ostream& err)
{
    DrivesRequest request = parseDrivesRequest(args);
    NumberOptions numbers = loadSettings(profile).numbers;
    // Changes this local copy of the settings; the profile is not written.
    if (request.si)
        numbers.sizeDefinition = 0;
    std::vector<Drive> listed = source->listDrives();
    int status = kExitOk;
    if (!request.paths.empty()) {
        // Only the drives holding the paths, each once, in the order named,
        // whatever their kind.
        std::vector<Drive> holding;
        for (const std::string& path : request.paths) {
            // The pointer leads into `listed`, so the drive is copied into `holding`, and `listed`
            // may be replaced only after the loop.
            const Drive* drive = driveHolding(listed, path);
            if (drive == nullptr) {
                // The status call is made for its error alone: a path that cannot be reached is
                // reported with the system's reason, while one that exists but lies on no listed
                // drive gets the other message.
                std::error_code error;
                (void)std::filesystem::status(path, error);
                err << "brimvale: '" << printable(path)
                    << "': " << (error ? error.message() : std::string("on a filesystem that is not one of the drives"))
                    << '\n';
                // The remaining paths are still handled; the exit status remembers that one
                // failed.
                status = kExitCannotMeasure;
                continue;
            }
            // Two paths on the same drive, such as /home/a and /home/b under a /home mount, give
            // one row, placed where the first was named.
            if (std::none_of(holding.begin(), holding.end(),
                             [drive](const Drive& d) { return d.rootPath == drive->rootPath; }))
                holding.push_back(*drive);
        }
        listed = std::move(holding);
        // Without this, a network or removable drive the user named would be filtered out again
        // unless its option was given too.
        request.filter = DriveFilter{true, true, true, true};
    }
    const DriveTable table = gatherDrives(source, request.filter, listed);
    // A late drive is reported but leaves the exit status as it was, so scripts should look at the
    // "late" field instead.
    for (int i = 0; i < table.rowCount() - 1; ++i)
        if (table.row(i).late)
            err << "brimvale: '" << printable(table.row(i).rootPath) << "' has not answered in "
                << kVolumeQueryLate.count() / 1000 << " seconds; its figures are left out\n";
    switch (request.output) {
    case DrivesRequest::Output::Json:
        printJson(table, out);
        break;
    case DrivesRequest::Output::Csv:
        printCsv(table, out);
        break;
    case DrivesRequest::Output::Table:
        // --inodes is tested first, so --bytes has no effect together with it.
        if (request.inodes)
            printInodes(table, numbers, out);
        else
            printTable(table, numbers, request.bytes, out);
        break;
    }
    return status;
}
