// SPDX-License-Identifier: GPL-3.0-or-later
// `brimvale drives`: the drive table as text, JSON or CSV.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Json.h"

#include "core/volume/DriveTable.h"
#include "core/volume/VolumeQueries.h"
#include "core/format/Utf8.h"

#include <algorithm>
#include <array>
#include <map>
#include <ostream>

namespace {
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
    DriveFilter filter;
    enum class Output { Table, Json, Csv } output = Output::Table;
    bool si = false;   // 1000 bytes per kilobyte, whatever the profile says
    bool bytes = false;   // whole bytes in the table
};

DrivesRequest parseDrivesRequest(Arguments& args)
{
    DrivesRequest request;
    const bool all = args.flag("--all");
    request.filter.includeRemovable = args.flag("--removable") || all;
    request.filter.includeNetwork = args.flag("--network") || all;
    request.filter.includeCdDvd = args.flag("--cd-dvd") || all;
    request.filter.includeRamDisks = args.flag("--ram") || all;
    const bool json = args.flag("--json");
    const bool csv = args.flag("--csv");
    request.si = args.flag("--si");
    request.bytes = args.flag("--bytes");
    if (!args.rest().empty())
        throw UsageError{"drives takes no arguments"};
    if (json && csv)
        throw UsageError{"--json and --csv cannot be used together"};
    request.output = json ? DrivesRequest::Output::Json
        : csv             ? DrivesRequest::Output::Csv
                          : DrivesRequest::Output::Table;
    return request;
}

// The drive table with a totals row. Each drive answers on a thread of its
// own, as in the window: one that has not answered in time (a stopped FUSE
// server, a lost network server) is late rather than holding the command.
// Its thread is abandoned; the process ends without waiting for it.
DriveTable gatherDrives(const std::shared_ptr<DriveSource>& source, const DriveFilter& filter)
{
    const std::vector<Drive> listed = source->listDrives();
    VolumeQueries queries([source](const std::string& mountPoint) { return source->queryVolume(mountPoint); }, [] {});
    for (const Drive& drive : listed)
        if (filter.admits(drive.kind))
            queries.ask(drive.rootPath);
    queries.waitForAnswers(kVolumeQueryLate);
    std::map<std::string, DriveFigures> known;
    for (const VolumeQueries::Answer& answer : queries.takeAnswers())
        known[answer.mountPoint] = DriveFigures::answered(answer.figures);
    DriveTable table(*source);
    table.assemble(listed, filter, [&](const std::string& rootPath) {
        const auto it = known.find(rootPath);
        return it != known.end() ? it->second : DriveFigures{DriveFigures::State::Late, {}};
    });
    return table;
}

void printJson(const DriveTable& table, std::ostream& out)
{
    const int drives = table.rowCount() - 1;
    const auto figure = [](const DriveRow& row, uint64_t value) { return row.late ? Json() : Json(value); };
    Json list = Json::array();
    for (int i = 0; i < drives; ++i) {
        const DriveRow& row = table.row(i);
        list.push_back({
            {"mountPoint", utf8Text(row.rootPath)},
            {"device", utf8Text(row.device)},
            {"fsType", utf8Text(row.fsType)},
            {"kind", kindName(row.kind)},
            {"clusterSize", figure(row, row.clusterSize)},
            {"used", figure(row, row.usedBytes)},
            {"free", figure(row, row.freeBytes)},
            {"total", figure(row, row.totalBytes)},
            {"fsSize", figure(row, row.sizeBytes)},
            {"late", row.late},
        });
    }
    const DriveRow& totals = table.row(drives);
    Json document;
    document["drives"] = std::move(list);
    document["totals"] = {{"used", totals.usedBytes}, {"free", totals.freeBytes}, {"total", totals.totalBytes}};
    out << jsonDocument(document);
}

void printCsv(const DriveTable& table, std::ostream& out)
{
    const auto figure = [](const DriveRow& row, uint64_t value) {
        return row.late ? std::string() : std::to_string(value);
    };
    out << "mount_point,device,fs_type,kind,cluster_size,used,free,total,fs_size,late\n";
    for (int i = 0; i < table.rowCount() - 1; ++i) {
        const DriveRow& row = table.row(i);
        out << csvField(utf8Text(row.rootPath)) << ',' << csvField(utf8Text(row.device)) << ','
            << csvField(utf8Text(row.fsType)) << ',' << kindName(row.kind) << ',' << figure(row, row.clusterSize) << ','
            << figure(row, row.usedBytes) << ',' << figure(row, row.freeBytes) << ',' << figure(row, row.totalBytes)
            << ',' << figure(row, row.sizeBytes) << ',' << (row.late ? "true" : "false") << '\n';
    }
}

// A table as the main window shows it: headings, a line per drive, Totals.
void printTable(const DriveTable& table, const NumberOptions& numbers, bool bytes, std::ostream& out)
{
    std::vector<std::array<std::string, kDriveColumnCount>> lines;
    std::array<std::string, kDriveColumnCount> headings;
    for (int c = 0; c < kDriveColumnCount; ++c)
        headings[c] = driveColumnHeading(static_cast<DriveColumn>(c));
    lines.push_back(headings);
    for (int i = 0; i < table.rowCount(); ++i) {
        const DriveRow& row = table.row(i);
        std::array<std::string, kDriveColumnCount> cells;
        cells[0] = row.driveNumber > 0 ? printable(row.rootPath) : "Totals";
        if (bytes && !row.late) {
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
    std::array<size_t, kDriveColumnCount> widths{};
    for (const auto& cells : lines)
        for (int c = 0; c < kDriveColumnCount; ++c)
            widths[c] = std::max(widths[c], displayWidth(cells[c]));
    for (const auto& cells : lines) {
        std::string line = cells[0] + std::string(widths[0] - displayWidth(cells[0]), ' ');
        for (int c = 1; c < kDriveColumnCount; ++c)
            line += "  " + std::string(widths[c] - displayWidth(cells[c]), ' ') + cells[c];
        out << line << '\n';
    }
}
}   // namespace

int runDrives(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
              std::ostream& err)
{
    const DrivesRequest request = parseDrivesRequest(args);
    NumberOptions numbers = loadSettings(profile).numbers;
    if (request.si)
        numbers.sizeDefinition = 0;
    const DriveTable table = gatherDrives(source, request.filter);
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
        printTable(table, numbers, request.bytes, out);
        break;
    }
    return kExitOk;
}
