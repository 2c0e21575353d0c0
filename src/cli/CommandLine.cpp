#include "cli/CommandLine.h"

#include "Version.h"
#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"
#include "core/measure/FolderListing.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "core/measure/SizeTable.h"
#include "core/volume/DriveTable.h"
#include "core/volume/VolumeQueries.h"
#include "core/volume/VolumeQuery.h"
#include "platform/Console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

namespace {

const char* const kHelp =
    "Usage: brimvale [COMMAND [OPTIONS]]\n"
    "Without a command, opens the Brimvale window.\n"
    "\n"
    "Commands:\n"
    "  drives [--removable] [--network] [--cd-dvd] [--ram] [--all] [--json | --csv] [--si] [--bytes]\n"
    "      Each mounted filesystem (fixed ones always; the options add the other kinds)\n"
    "      with its cluster size and used, free and total space, then a Totals line.\n"
    "      --si: 1000 bytes per kilobyte; --bytes: whole bytes; --json, --csv: raw bytes\n"
    "      for programs.\n"
    "      A drive that has not answered within 2 seconds shows \"…\" (null figures and\n"
    "      \"late\": true in JSON and CSV) and is left out of the Totals.\n"
    "      Total Space is Used + Free: the space available to you. The filesystem's\n"
    "      own size (df's Size, with the blocks reserved for root) is fsSize in JSON\n"
    "      and fs_size in CSV.\n"
    "  measure PATH [--cluster-size N | --drive | --all-sizes] [--no-subfolders]\n"
    "               [--threads N] [--json] [--progress | --no-progress]\n"
    "      The disk space the files below PATH take once each is rounded up to whole\n"
    "      clusters: of the filesystem holding PATH (--drive, the default), of N bytes\n"
    "      (a power of two from 512 to 64M; K and M suffixes: 64K), or of all six sizes\n"
    "      of the size table (--all-sizes). Also what the filesystem allocated, and the\n"
    "      figures with every hard-linked file counted once. --threads 0 (the default)\n"
    "      uses every core. --progress (the default on a terminal) shows the counts so\n"
    "      far on standard error. Folders that cannot be read are named on standard\n"
    "      error (the first 20) and counted in JSON as unreadableFolders; the figures\n"
    "      then leave them out and the exit status is 1.\n"
    "\n"
    "Options:\n"
    "  -h, --help     this text\n"
    "  -v, --version  the program's version\n"
    "  --             ends the options: what follows is PATH\n"
    "\n"
    "Exit status: 0 done, 1 PATH cannot be measured or some of it could not be\n"
    "read, or the output could not be written, 2 usage error, 130 interrupted.\n";

struct UsageError {
    std::string message;
};

// The command's arguments: flags, options with a value, and the rest.
class Arguments {
public:
    // Everything after "--" is positional, whatever it looks like.
    explicit Arguments(const std::vector<std::string>& args)
    {
        const auto end = std::find(args.begin(), args.end(), std::string("--"));
        items.assign(args.begin(), end);
        if (end != args.end())
            operands.assign(std::next(end), args.end());
    }

    bool flag(const std::string& name)
    {
        const auto it = std::find(items.begin(), items.end(), name);
        if (it == items.end())
            return false;
        items.erase(it);
        return true;
    }

    // "--name VALUE" or "--name=VALUE".
    std::optional<std::string> value(const std::string& name)
    {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it == name) {
                if (std::next(it) == items.end())
                    throw UsageError{name + " needs a value"};
                std::string found = *std::next(it);
                items.erase(it, std::next(it, 2));
                return found;
            }
            if (it->starts_with(name + "=")) {
                std::string found = it->substr(name.size() + 1);
                items.erase(it);
                return found;
            }
        }
        return std::nullopt;
    }

    // What no option took: positional arguments; an unknown option is an error.
    std::vector<std::string> rest() const
    {
        for (const std::string& item : items)
            if (item.size() > 1 && item[0] == '-')
                throw UsageError{"unknown option '" + printable(item) + "'"};
        std::vector<std::string> all = items;
        all.insert(all.end(), operands.begin(), operands.end());
        return all;
    }

private:
    std::vector<std::string> items;
    std::vector<std::string> operands;
};

std::string hexByte(unsigned char c)
{
    const char* digits = "0123456789abcdef";
    return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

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

int runDrives(Arguments& args, ProfileStore& profile, DriveSource& source, std::ostream& out, std::ostream& err)
{
    DriveFilter filter;
    const bool all = args.flag("--all");
    filter.includeRemovable = args.flag("--removable") || all;
    filter.includeNetwork = args.flag("--network") || all;
    filter.includeCdDvd = args.flag("--cd-dvd") || all;
    filter.includeRamDisks = args.flag("--ram") || all;
    const bool json = args.flag("--json");
    const bool csv = args.flag("--csv");
    const bool si = args.flag("--si");
    const bool bytes = args.flag("--bytes");
    if (!args.rest().empty())
        throw UsageError{"drives takes no arguments"};
    if (json && csv)
        throw UsageError{"--json and --csv cannot be used together"};

    StartupOptions startup;
    NumberOptions numbers;
    loadSettings(profile, startup, numbers);
    if (si)
        numbers.sizeDefinition = 0;

    // Each drive answers on a thread of its own, as in the window: one that
    // has not answered in time (a stopped FUSE server, a lost network
    // server) is shown late rather than holding the command. Its thread is
    // abandoned; the process ends without waiting for it.
    const std::vector<Drive> listed = source.listDrives();
    VolumeQueries queries([&source](const std::string& mountPoint) { return source.queryVolume(mountPoint); }, [] {});
    for (const Drive& drive : listed)
        if (filter.admits(drive.kind))
            queries.ask(drive.rootPath);
    queries.waitForAnswers(kVolumeQueryLate);
    std::map<std::string, DriveFigures> known;
    for (const VolumeQueries::Answer& answer : queries.takeAnswers())
        known[answer.mountPoint] = DriveFigures::answered(answer.figures);
    DriveTable table(source);
    table.assemble(listed, filter, [&](const std::string& rootPath) {
        const auto it = known.find(rootPath);
        return it != known.end() ? it->second : DriveFigures{DriveFigures::State::Late, {}};
    });
    const int drives = table.rowCount() - 1;
    const DriveRow& totals = table.row(drives);
    for (int i = 0; i < drives; ++i)
        if (table.row(i).late)
            err << "brimvale: '" << printable(table.row(i).rootPath) << "' has not answered in "
                << kVolumeQueryLate.count() / 1000 << " seconds; its figures are left out\n";
    const auto figure = [](const DriveRow& row, uint64_t value) {
        return row.late ? std::string("null") : std::to_string(value);
    };
    const auto csvFigure = [](const DriveRow& row, uint64_t value) {
        return row.late ? std::string() : std::to_string(value);
    };

    if (json) {
        out << "{\n  \"drives\": [";
        for (int i = 0; i < drives; ++i) {
            const DriveRow& row = table.row(i);
            out << (i == 0 ? "\n" : ",\n") << "    {\"mountPoint\": " << jsonString(row.rootPath)
                << ", \"device\": " << jsonString(row.device) << ", \"fsType\": " << jsonString(row.fsType)
                << ", \"kind\": \"" << kindName(row.kind) << "\", \"clusterSize\": " << figure(row, row.clusterSize)
                << ", \"used\": " << figure(row, row.usedBytes) << ", \"free\": " << figure(row, row.freeBytes)
                << ", \"total\": " << figure(row, row.totalBytes) << ", \"fsSize\": " << figure(row, row.sizeBytes)
                << ", \"late\": " << (row.late ? "true" : "false") << "}";
        }
        out << (drives > 0 ? "\n  ],\n" : "],\n") << "  \"totals\": {\"used\": " << totals.usedBytes
            << ", \"free\": " << totals.freeBytes << ", \"total\": " << totals.totalBytes << "}\n}\n";
        return kExitOk;
    }
    if (csv) {
        out << "mount_point,device,fs_type,kind,cluster_size,used,free,total,fs_size,late\n";
        for (int i = 0; i < drives; ++i) {
            const DriveRow& row = table.row(i);
            out << csvField(utf8Text(row.rootPath)) << ',' << csvField(utf8Text(row.device)) << ','
                << csvField(utf8Text(row.fsType)) << ',' << kindName(row.kind) << ',' << csvFigure(row, row.clusterSize)
                << ',' << csvFigure(row, row.usedBytes) << ',' << csvFigure(row, row.freeBytes) << ','
                << csvFigure(row, row.totalBytes) << ',' << csvFigure(row, row.sizeBytes) << ','
                << (row.late ? "true" : "false") << '\n';
        }
        return kExitOk;
    }

    // A table as the main window shows it: headings, a line per drive, Totals.
    std::vector<std::array<std::string, kDriveColumnCount>> lines;
    std::array<std::string, kDriveColumnCount> headings;
    for (int c = 0; c < kDriveColumnCount; ++c)
        headings[c] = driveColumnHeading(static_cast<DriveColumn>(c));
    lines.push_back(headings);
    for (int i = 0; i <= drives; ++i) {
        const DriveRow& row = table.row(i);
        std::array<std::string, kDriveColumnCount> cells;
        cells[0] = row.driveNumber > 0 ? printable(row.rootPath) : "Totals";
        if (bytes && row.late) {
            for (int c = 1; c < kDriveColumnCount; ++c)
                cells[c] = driveCellText(row, static_cast<DriveColumn>(c), numbers);
        } else if (bytes) {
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
    return kExitOk;
}

// Shows the counts so far on standard error until stopped, then clears them.
class ProgressLine {
public:
    ProgressLine(const MeasureProgress& walkProgress, const SizeFormatter& sizeFormatter, bool base1024,
                 std::ostream& stream)
        : progress(walkProgress), formatter(sizeFormatter), kilo1024(base1024), err(stream),
          worker([this] { run(); })
    {
    }
    ~ProgressLine()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        worker.join();
        err << "\r\033[K" << std::flush;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return done; }))
            err << "\r\033[K" << formatter.formatCount64(progress.folders) << " folders, "
                << formatter.formatCount64(progress.files) << " files, "
                << formatter.formatSize(progress.totalBytes, kilo1024, true) << std::flush;
    }

    const MeasureProgress& progress;
    const SizeFormatter& formatter;
    const bool kilo1024;
    std::ostream& err;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread worker;
};

// Folders named on standard error when some could not be read; the rest are counted.
constexpr size_t kUnreadableShown = 20;

std::string sizeKeyedJson(const uint64_t* values, const uint32_t* sizes, int count)
{
    std::ostringstream json;
    json << '{';
    for (int i = 0; i < count; ++i)
        json << (i ? ", " : "") << '"' << sizes[i] << "\": " << values[i];
    json << '}';
    return json.str();
}

int runMeasure(Arguments& args, ProfileStore& profile, std::ostream& out, std::ostream& err)
{
    const std::optional<std::string> clusterText = args.value("--cluster-size");
    const bool driveMode = args.flag("--drive");
    const bool allSizes = args.flag("--all-sizes");
    const bool noSubfolders = args.flag("--no-subfolders");
    const std::optional<std::string> threadsText = args.value("--threads");
    const bool json = args.flag("--json");
    const bool progressOn = args.flag("--progress");
    const bool progressOff = args.flag("--no-progress");
    const std::vector<std::string> paths = args.rest();
    if ((clusterText ? 1 : 0) + (driveMode ? 1 : 0) + (allSizes ? 1 : 0) > 1)
        throw UsageError{"choose one of --cluster-size, --drive and --all-sizes"};
    if (paths.size() != 1)
        throw UsageError{paths.empty() ? "measure needs a PATH" : "measure takes one PATH"};
    if (paths[0].empty())
        throw UsageError{"PATH is empty"};
    uint32_t clusterSize = 0;
    if (clusterText && (clusterSize = parseClusterSize(*clusterText)) == 0)
        throw UsageError{"the cluster size must be a power of two from 512 to 64M, not '" + printable(*clusterText) +
                         "'"};
    unsigned threads = 0;
    if (threadsText) {
        const std::optional<int32_t> n = parseProfileInt(*threadsText);
        if (!n || *n < 0 || *n > 1024)
            throw UsageError{"--threads takes a number from 0 (every core) to 1024"};
        threads = static_cast<unsigned>(*n);
    }

    StartupOptions startup;
    NumberOptions numbers;
    loadSettings(profile, startup, numbers);
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.sizeDefinition != 0;

    const char* home = std::getenv("HOME");
    std::error_code noFolder;
    const std::string current = std::filesystem::current_path(noFolder).string();
    std::string path;
    if (!makeFullPath(paths[0], current, home ? home : "", path)) {
        err << "brimvale: cannot measure '" << printable(paths[0]) << "': could not understand the folder name\n";
        return kExitCannotMeasure;
    }
    if (const std::string problem = folderProblem(path); !problem.empty()) {
        err << "brimvale: cannot measure '" << printable(paths[0]) << "': " << problem << '\n';
        return kExitCannotMeasure;
    }
    if (!allSizes && clusterSize == 0) {
        const std::optional<VolumeFigures> figures = queryVolume(path);
        if (!figures || figures->clusterSize == 0) {
            err << "brimvale: cannot measure '" << printable(paths[0])
                << "': the cluster size of its filesystem was not determined (give --cluster-size)\n";
            return kExitCannotMeasure;
        }
        clusterSize = figures->clusterSize;
    }

    const bool showProgress = progressOn || (!progressOff && standardErrorIsTerminal());
    const std::atomic<bool>& interrupted = watchInterrupt(showProgress);
    MeasureProgress progress;
    MeasureReport report;
    MeasureOptions options;
    options.report = &report;
    options.includeSubfolders = !noSubfolders;
    options.threads = threads;
    options.progress = &progress;
    options.shouldStop = [&interrupted] { return interrupted.load(); };

    const auto start = std::chrono::steady_clock::now();
    std::optional<FolderUse> use;
    std::optional<FolderUseTable> table;
    {
        std::optional<ProgressLine> line;
        if (showProgress)
            line.emplace(progress, formatter, base1024, err);
        if (allSizes)
            table = measureFolderAllSizes(path, options);
        else
            use = measureFolder(path, clusterSize, options);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (interrupted)
        return kExitInterrupted;
    if (!use && !table) {
        err << "brimvale: cannot measure '" << printable(paths[0])
            << "': " << (report.failure.empty() ? "out of memory" : report.failure) << "\n";
        return kExitCannotMeasure;
    }
    // Like du: the figures of what could be read, each folder that could
    // not be named on standard error, and a status that says so.
    const int status = report.unreadableFolders > 0 ? kExitCannotMeasure : kExitOk;
    const auto tellUnreadable = [&] {
        size_t told = 0;
        for (const MeasureReport::Unreadable& folder : report.unreadable) {
            if (told == kUnreadableShown)
                break;
            err << "brimvale: cannot read '" << printable(folder.path) << "': " << folder.reason << '\n';
            ++told;
        }
        if (report.unreadableFolders > told)
            err << "brimvale: " << report.unreadableFolders - told << " more folders could not be read\n";
    };

    const uint32_t one[] = {clusterSize};
    const uint32_t folders = use ? use->folders : table->folders;
    const uint32_t files = use ? use->files : table->files;
    const uint64_t totalBytes = use ? use->totalBytes : table->totalBytes;
    const FolderExtras extras = use ? use->extras : table->extras;
    if (json) {
        const uint32_t* sizes = use ? one : kTableClusterSizes;
        const int count = use ? 1 : 6;
        out << "{\n  \"path\": " << jsonString(path) << ",\n  \"includeSubfolders\": "
            << (noSubfolders ? "false" : "true") << ",\n  \"folders\": " << folders << ",\n  \"files\": " << files
            << ",\n  \"totalBytes\": " << totalBytes << ",\n  \"diskUse\": "
            << sizeKeyedJson(use ? &use->diskUse : table->diskUse, sizes, count)
            << ",\n  \"allocatedBytes\": " << extras.allocatedBytes
            << ",\n  \"hardLinksCountedOnce\": {\"files\": " << extras.linkedOnceFiles
            << ", \"totalBytes\": " << extras.linkedOnceBytes << ", \"diskUse\": "
            << sizeKeyedJson(use ? &use->linkedOnceDiskUse : table->linkedOnceDiskUse, sizes, count)
            << "},\n  \"unreadableFolders\": " << report.unreadableFolders
            << ",\n  \"seconds\": " << std::fixed << std::setprecision(3) << seconds << "\n}\n";
        tellUnreadable();
        return status;
    }

    if (table) {
        // The size table's lines, as the export file has them.
        const SizeTableTexts texts = makeSizeTableTexts(printable(path), *table, numbers);
        for (int row = 0; row < kSizeTableRows; ++row) {
            std::string line = exportLine(row, texts[row]);
            line.erase(line.size() - 2);   // CR LF
            out << line << '\n';
        }
    } else {
        out << "Folder:\t\t\t" << printable(path) << '\n'
            << "Cluster Size:\t\t" << formatter.formatSize(clusterSize, true, false) << '\n'
            << "Subfolders:\t\t" << formatter.formatCount64(folders) << '\n'
            << "Files:\t\t\t" << formatter.formatCount64(files) << '\n'
            << "Total File Size:\t" << formatter.formatSizeAndBytes(totalBytes, base1024) << '\n'
            << "Disk Use:\t\t" << formatter.formatSizeAndBytes(use->diskUse, base1024) << '\n';
    }
    out << "Allocated:\t\t" << formatter.formatSizeAndBytes(extras.allocatedBytes, base1024) << '\n'
        << "Hard links once:\t" << formatter.formatCount64(extras.linkedOnceFiles) << " files, "
        << formatter.formatSizeAndBytes(extras.linkedOnceBytes, base1024);
    if (use)
        out << ", disk use " << formatter.formatSize(use->linkedOnceDiskUse, base1024, true);
    out << '\n' << measureTimeText(formatter, seconds) << '\n';
    tellUnreadable();
    return status;
}

}  // namespace

std::string utf8Text(const std::string& bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size();) {
        const std::optional<char32_t> c = firstCodePoint(std::string_view(bytes).substr(i));
        if (!c) {
            text += hexByte(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        const std::string character = encodeUtf8(*c);   // the same bytes: only well-formed ones are read
        text += character;
        i += character.size();
    }
    return text;
}

std::string printable(const std::string& bytes)
{
    // A name with an escape sequence must not recolour or move the terminal.
    std::string text;
    for (const char c : utf8Text(bytes)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            text += hexByte(u);
        else
            text += c;
    }
    return text;
}

std::string jsonString(const std::string& bytes)
{
    const std::string text = utf8Text(bytes);
    std::string json = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            const char* digits = "0123456789abcdef";
            json += std::string("\\u00") + digits[u >> 4] + digits[u & 15];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

uint32_t parseClusterSize(const std::string& text)
{
    if (text.empty())
        return 0;
    uint64_t unit = 1;
    std::string digits = text;
    const char last = digits.back();
    if (last == 'K' || last == 'k')
        unit = 1024;
    else if (last == 'M' || last == 'm')
        unit = 1024 * 1024;
    if (unit != 1)
        digits.pop_back();
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return 0;
    const uint64_t size = std::stoull(digits) * unit;
    if (size < 512 || size > (64u << 20) || (size & (size - 1)) != 0)
        return 0;
    return static_cast<uint32_t>(size);
}

int runCommandLine(const std::vector<std::string>& argv, ProfileStore& profile, DriveSource& drives,
                   std::ostream& out, std::ostream& err)
{
    try {
        if (argv.empty())
            throw UsageError{"no command"};
        if (argv[0] == "--help" || argv[0] == "-h") {
            out << kHelp;
            return kExitOk;
        }
        if (argv[0] == "--version" || argv[0] == "-v") {
            out << "Brimvale " BRIMVALE_VERSION "\n";
            return kExitOk;
        }
        Arguments args(std::vector<std::string>(argv.begin() + 1, argv.end()));
        if (args.flag("--help") || args.flag("-h")) {
            out << kHelp;
            return kExitOk;
        }
        int status = kExitOk;
        if (argv[0] == "drives")
            status = runDrives(args, profile, drives, out, err);
        else if (argv[0] == "measure")
            status = runMeasure(args, profile, out, err);
        else
            throw UsageError{argv[0].starts_with("-") ? "unknown option '" + printable(argv[0]) + "'"
                                                      : "unknown command '" + printable(argv[0]) + "'"};
        // A full disk or a closed file is an error, not a result.
        errno = 0;
        out.flush();
        if (!out) {
            const int error = errno;
            err << "brimvale: cannot write the output: " << (error != 0 ? std::strerror(error) : "write error")
                << '\n';
            return kExitCannotMeasure;
        }
        return status;
    } catch (const UsageError& error) {
        err << "brimvale: " << error.message << ". See 'brimvale --help'.\n";
        return kExitUsage;
    }
}
