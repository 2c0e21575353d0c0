// SPDX-License-Identifier: GPL-3.0-or-later
// `brimvale measure PATH`: the measurement as text or JSON, with progress
// on standard error and the folders that could not be read.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Json.h"

#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"
#include "core/measure/FileTypes.h"
#include "core/measure/FolderSource.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "core/measure/SizeTable.h"
#include "core/measure/TargetModel.h"
#include "core/scan/ScanFigures.h"
#include "core/scan/ScanFile.h"
#include "core/volume/DriveTable.h"
#include "core/volume/MountTable.h"
#include "core/volume/VolumeQuery.h"
#include "platform/Console.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace {
// Shows the counts so far on standard error until stopped, then clears them.
class ProgressLine {
public:
    ProgressLine(const MeasureProgress& walkProgress, const SizeFormatter& sizeFormatter, bool base1024,
                 std::ostream& stream)
        : progress(walkProgress), formatter(sizeFormatter), kilo1024(base1024), err(stream), worker([this] { run(); })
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
            err << "\r\033[K" << formatter.formatCount(progress.folders) << " folders, "
                << formatter.formatCount(progress.files) << " files, "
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

// What `measure` was asked.
struct MeasureRequest {
    std::vector<std::string> paths;   // as given, for messages
    bool total = false;   // --total: a sum of them all after them
    bool oneFileSystem = false;   // -x
    std::vector<std::string> excluded;   // --exclude, shell patterns on names
    uint32_t clusterSize = 0;   // 0: the drive's (or all six with allSizes)
    bool allSizes = false;
    bool includeSubfolders = true;
    unsigned threads = 0;
    bool json = false;
    bool showProgress = false;
    std::optional<int> depth;   // --depth: the breakdown to this many levels below PATH
    std::optional<int> top;   // --top: the folders (and files) that take most
    bool topFiles = false;   // --files
    Rank rank = Rank::Size;   // --sort: the figure (--size-by) or slack
    Figure figure = Figure::DiskUse;   // --size-by
    bool byType = false;   // --by-type
    bool wantsTree() const { return depth || top || byType; }
    std::optional<std::string> targetPath;   // --target: the drive holding it
    std::optional<TargetKind> targetKind;   // --target-fs TYPE[:SIZE]
    uint32_t targetClusterSize = 0;   // 0: the --target drive's
    std::optional<std::string> exportTo;   // --export FILE ("-": standard output)
    std::optional<std::string> importFrom;   // --import FILE: a saved scan, not a walk
};

// A prediction's filesystem, and the drive it is for (--target).
struct Target {
    TargetFs fs;
    std::string mountPoint;   // empty without --target
    uint64_t freeBytes = 0;
};

MeasureRequest parseRequest(Arguments& args)
{
    MeasureRequest request;
    const std::optional<std::string> clusterText = args.value("--cluster-size");
    const bool driveMode = args.flag("--drive");
    request.allSizes = args.flag("--all-sizes");
    request.includeSubfolders = !args.flag("--no-subfolders");
    const std::optional<int> threads = args.count("--threads", 1024, " (0: every core)");
    request.json = args.flag("--json");
    const bool progressOn = args.flag("--progress");
    const bool progressOff = args.flag("--no-progress");
    request.depth = args.count("--depth", 1000);
    request.top = args.count("--top", 1000000);
    request.topFiles = args.flag("--files");
    const std::optional<std::string> sortText = args.value("--sort");
    const std::optional<std::string> sizeByText = args.value("--size-by");
    request.byType = args.flag("--by-type");
    request.targetPath = args.value("--target");
    const std::optional<std::string> targetFsText = args.value("--target-fs");
    request.total = args.flag("--total");
    // Both spellings are taken, so that neither is left over as unknown.
    const bool shortOneFileSystem = args.flag("-x");
    const bool longOneFileSystem = args.flag("--one-file-system");
    request.oneFileSystem = shortOneFileSystem || longOneFileSystem;
    request.excluded = args.values("--exclude");
    request.exportTo = args.value("--export");
    request.importFrom = args.value("--import");
    request.paths = args.rest();
    if ((clusterText ? 1 : 0) + (driveMode ? 1 : 0) + (request.allSizes ? 1 : 0) > 1)
        throw UsageError{"choose one of --cluster-size, --drive and --all-sizes"};
    if (request.importFrom) {
        if (!request.paths.empty())
            throw UsageError{"give a PATH to walk or --import a scan, not both"};
        if (request.importFrom->empty())
            throw UsageError{"--import needs a file"};
        const char* walkOnly = driveMode ? "--drive"
            : request.oneFileSystem      ? "-x"
            : !request.excluded.empty()  ? "--exclude"
            : !request.includeSubfolders ? "--no-subfolders"
            : threads                    ? "--threads"
                                         : nullptr;
        if (walkOnly)
            throw UsageError{std::string(walkOnly) + " goes with a walk, not --import"};
        if (request.total)
            throw UsageError{"--total adds up several PATHs, not --import"};
    } else if (request.paths.empty()) {
        throw UsageError{"measure needs a PATH (or --import FILE)"};
    }
    if (request.exportTo && (request.exportTo->empty() || request.paths.size() > 1 || request.total))
        throw UsageError{request.exportTo->empty() ? "--export needs a file ('-' for standard output)"
                                                   : "--export saves the walk of one PATH"};
    if (request.exportTo && *request.exportTo == "-" && request.json)
        throw UsageError{"--export - writes the scan to standard output: --json has no room there"};
    if (std::any_of(request.paths.begin(), request.paths.end(), [](const std::string& path) { return path.empty(); }))
        throw UsageError{"PATH is empty"};
    if (std::any_of(request.excluded.begin(), request.excluded.end(),
                    [](const std::string& pattern) { return pattern.empty(); }))
        throw UsageError{"--exclude needs a pattern"};
    if (clusterText && (request.clusterSize = parseClusterSize(*clusterText)) == 0)
        throw UsageError{"the cluster size must be a power of two from 512 to 64M, not '" + printable(*clusterText) +
                         "'"};
    request.threads = static_cast<unsigned>(threads.value_or(0));
    if ((request.depth ? 1 : 0) + (request.top ? 1 : 0) + (request.byType ? 1 : 0) > 1)
        throw UsageError{"choose one of --depth, --top and --by-type"};
    if (request.wantsTree() && request.allSizes)
        throw UsageError{std::string(request.depth     ? "--depth"
                                         : request.top ? "--top"
                                                       : "--by-type") +
                         " takes one cluster size, not --all-sizes"};
    if (request.topFiles && !request.top)
        throw UsageError{"--files goes with --top"};
    if (sizeByText) {
        if (!request.wantsTree())
            throw UsageError{"--size-by goes with --depth, --top or --by-type"};
        request.figure = parseSizeBy(*sizeByText);
    }
    if (sortText) {
        if (!request.depth && !request.top)
            throw UsageError{"--sort goes with --depth or --top"};
        if (*sortText == "slack")
            request.rank = Rank::Slack;
        else if (*sortText != "disk-use")
            throw UsageError{"--sort takes disk-use or slack, not '" + printable(*sortText) + "'"};
    }
    if (request.targetPath && request.targetPath->empty())
        throw UsageError{"--target needs a path"};
    if (targetFsText) {
        const size_t colon = targetFsText->find(':');
        request.targetKind = targetKindNamed(std::string_view(*targetFsText).substr(0, colon));
        if (!request.targetKind)
            throw UsageError{"--target-fs takes fat32, exfat, ntfs or ext4 and a cluster size (exfat:128K), not '" +
                             printable(*targetFsText) + "'"};
        if (colon != std::string::npos) {
            request.targetClusterSize = parseClusterSize(targetFsText->substr(colon + 1));
            if (!allowsClusterSize(*request.targetKind, request.targetClusterSize))
                throw UsageError{std::string(targetName(*request.targetKind)) + " cannot have clusters of '" +
                                 printable(targetFsText->substr(colon + 1)) + "'"};
        } else if (!request.targetPath) {
            throw UsageError{"--target-fs needs a cluster size (" + std::string(targetName(*request.targetKind)) +
                             ":4K) unless --target names the drive"};
        }
    }
    if ((request.targetPath || request.targetKind) && request.allSizes)
        throw UsageError{"--target takes one cluster size, not --all-sizes"};
    request.showProgress = progressOn || (!progressOff && standardErrorIsTerminal());
    return request;
}

// A PATH as the system takes it: absolute against `current` when relative,
// "." and repeated '/' dropped (a trailing '/' kept), and ".." left to the
// system, so that after a link it goes where du and ls go (the parent of
// the link's target). None without a current folder.
std::optional<std::string> absolutePath(const std::string& given, const std::string& current)
{
    if (!given.starts_with('/') && !current.starts_with('/'))
        return std::nullopt;
    const std::string joined = given.starts_with('/') ? given : current + "/" + given;
    std::string path;
    for (size_t start = 0; start < joined.size();) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string_view part = std::string_view(joined).substr(start, end - start);
        if (!part.empty() && part != ".")
            (path += '/') += part;
        start = end + 1;
    }
    if (path.empty() || (given.size() > 1 && given.ends_with('/')))
        path += '/';
    return path;
}

// The filesystem to predict for: --target-fs, or the drive holding --target
// (its type, probed from the device when the mount says only "fuseblk", its
// cluster size and free space). A problem is said on `err`.
std::optional<Target> resolveTarget(const MeasureRequest& request, DriveSource& drives, const std::string& current,
                                    std::ostream& err)
{
    Target target;
    if (request.targetKind)
        target.fs = {*request.targetKind, request.targetClusterSize};
    if (!request.targetPath)
        return target;
    const std::string given = printable(*request.targetPath);
    const std::optional<std::string> full = absolutePath(*request.targetPath, current);
    std::error_code missing;
    if (!full || !std::filesystem::exists(*full, missing)) {
        err << "brimvale: cannot use --target '" << given << "': no such file or folder\n";
        return std::nullopt;
    }
    const std::vector<Drive> listed = drives.listDrives();
    const Drive* holder = driveHolding(listed, *full);
    if (holder == nullptr) {
        err << "brimvale: cannot use --target '" << given << "': it is on no drive (a system or virtual filesystem)\n";
        return std::nullopt;
    }
    target.mountPoint = holder->rootPath;
    if (!request.targetKind) {
        const std::optional<TargetKind> kind = targetKindOfDrive(holder->fsType, holder->device);
        if (!kind) {
            err << "brimvale: cannot use --target '" << given << "': no model for its filesystem ("
                << printable(holder->fsType) << "); name one with --target-fs\n";
            return std::nullopt;
        }
        target.fs.kind = *kind;
    }
    const std::optional<VolumeFigures> figures = drives.queryVolume(holder->rootPath);
    if (!figures) {
        err << "brimvale: cannot use --target '" << given << "': its drive did not answer\n";
        return std::nullopt;
    }
    target.freeBytes = figures->freeBytes;
    if (request.targetClusterSize == 0) {
        if (!allowsClusterSize(target.fs.kind, figures->clusterSize)) {
            err << "brimvale: cannot use --target '" << given << "': its cluster size is not known; give it with "
                << "--target-fs " << targetName(target.fs.kind) << ":SIZE\n";
            return std::nullopt;
        }
        target.fs.clusterSize = figures->clusterSize;
    }
    return target;
}

// What a walk gave: the figures at one size or at six, and what it could not read.
struct MeasureOutcome {
    std::string path;   // absolute
    uint32_t clusterSize = 0;   // with `use`
    std::optional<FolderUse> use;
    std::optional<FolderUse> table;
    MeasureReport report;
    double seconds = 0;
    FolderTree tree;   // with --depth
    std::optional<Target> target;
};

// Like du: each folder that could not be read, and each file whose status
// could not be, is named on standard error (the first few), the rest counted.
void tellUnreadable(const MeasureReport& report, std::ostream& err)
{
    const auto tell = [&err](const std::vector<MeasureReport::Unreadable>& kept, uint64_t count, const char* verb,
                             const char* more) {
        size_t told = 0;
        for (const MeasureReport::Unreadable& item : kept) {
            if (told == kUnreadableShown)
                break;
            err << "brimvale: cannot " << verb << " '" << printable(item.path) << "': " << item.reason << '\n';
            ++told;
        }
        if (count > told)
            err << "brimvale: " << count - told << more << '\n';
    };
    tell(report.unreadable, report.unreadableFolders, "read", " more folders could not be read");
    tell(report.unexamined, report.unexaminedFiles, "examine", " more files could not be examined");
}

// A figure's name in JSON.
const char* figureKey(Figure figure)
{
    return figure == Figure::Allocated ? "allocated_bytes" : figure == Figure::Size ? "total_bytes" : "disk_use";
}

// A folder's figures: disk use, size, slack and counts.
Json figuresJson(const FolderTree& tree, const FolderFigures& figures)
{
    return {{"disk_use", bytesJson(figures.diskUse[0])},
            {"allocated_bytes", bytesJson(figures.allocatedBytes)},
            {"total_bytes", bytesJson(figures.totalBytes)},
            {"slack", bytesJson(tree.slack(figures, 0))},
            {"files", figures.files},
            {"folders", figures.folders}};
}

// jq (1.6) reads at most 256 levels of nesting, three to a folder of the
// breakdown: below this many folders the breakdown goes on as one list.
constexpr int kNestedFolders = 64;

// The folders below `index`, `depth` levels down, in the breakdown's order,
// each with its path from there ("a/b").
void addDeeper(const FolderTree& tree, uint32_t index, int depth, Rank rank, Figure figure, const std::string& prefix,
               Json& deeper)
{
    for (uint32_t child : tree.childrenRanked(tree.nodes[index], 0, rank, figure)) {
        const std::string path = prefix + utf8Text(tree.nodes[child].name);
        Json folder = {{"path", path}};
        folder.update(figuresJson(tree, tree.nodes[child].subtree));
        deeper.push_back(std::move(folder));
        if (depth > 1)
            addDeeper(tree, child, depth - 1, rank, figure, path + "/", deeper);
    }
}

// A folder and, `depth` levels down, its subfolders, highest rank first:
// nested as "children", and past kNestedFolders levels as "deeper".
Json breakdownJson(const FolderTree& tree, uint32_t index, int depth, Rank rank, Figure figure, int level = 1)
{
    const FolderNode& node = tree.nodes[index];
    Json folder = {{"name", utf8Text(node.name)}};
    folder.update(figuresJson(tree, node.subtree));
    if (depth > 0 && level == kNestedFolders) {
        Json deeper = Json::array();
        addDeeper(tree, index, depth, rank, figure, "", deeper);
        folder["deeper"] = std::move(deeper);
    } else if (depth > 0) {
        Json children = Json::array();
        for (uint32_t child : tree.childrenRanked(node, 0, rank, figure))
            children.push_back(breakdownJson(tree, child, depth - 1, rank, figure, level + 1));
        folder["children"] = std::move(children);
    }
    return folder;
}

// The folders whose own files take most (and the files), as --top lists them.
Json topJson(const FolderTree& tree, const MeasureRequest& request)
{
    Json top = {{"ranked_by", request.rank == Rank::Slack ? "slack" : figureKey(request.figure)}};
    Json folders = Json::array();
    for (uint32_t index : tree.topFolders(static_cast<size_t>(*request.top), 0, request.rank, request.figure)) {
        Json folder = {{"path", utf8Text(tree.pathOf(index))}};
        folder.update(figuresJson(tree, tree.ownFigures(index)));
        folders.push_back(std::move(folder));
    }
    top["folders"] = std::move(folders);
    if (request.topFiles) {
        Json files = Json::array();
        for (const LargeFile& file : tree.largestFiles)
            files.push_back({{"path", utf8Text(file.path)},
                             {"disk_use", file.diskUse[0]},
                             {"allocated_bytes", file.allocatedBytes},
                             {"total_bytes", file.size},
                             {"slack", file.diskUse[0] - file.size}});
        top["files"] = std::move(files);
    }
    return top;
}

// Each type of file with its figures and share of the whole by the figure
// chosen, largest first, with its largest extensions.
constexpr size_t kExtensionsPerType = 5;
Json typesJson(const FolderTree& tree, Figure figure)
{
    const uint64_t whole = FolderTree::amount(tree.nodes[0].subtree, 0, figure);
    const auto figures = [&](const FolderFigures& f) {
        Json json = figuresJson(tree, f);
        json.erase("folders");
        json["share"] = std::round(10000 * shareOf(FolderTree::amount(f, 0, figure), whole)) / 10000;
        return json;
    };
    Json types = Json::array();
    for (const TypeRow& row : typeTable(tree, 0, figure, kExtensionsPerType)) {
        Json type = {{"type", fileTypeKey(row.type)}};
        type.update(figures(row.figures));
        Json extensions = Json::array();
        for (const ExtensionRow& extension : row.extensions) {
            Json one = {{"extension", utf8Text(extension.extension)}};
            one.update(figures(extension.figures));
            extensions.push_back(std::move(one));
        }
        type["extensions"] = std::move(extensions);
        types.push_back(std::move(type));
    }
    return types;
}

// Lines of cells, the last one left-aligned (a path), the others right-aligned.
using Cells = std::vector<std::string>;
void printColumns(const std::vector<Cells>& lines, std::ostream& out)
{
    std::vector<size_t> widths(lines.front().size() - 1);
    for (const Cells& cells : lines)
        for (size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(cells[c]));
    for (const Cells& cells : lines) {
        for (size_t c = 0; c < widths.size(); ++c)
            out << std::string(widths[c] - displayWidth(cells[c]), ' ') << cells[c] << "  ";
        out << cells.back() << '\n';
    }
}

// Disk use, size and slack, then the counts when `counts`, as text.
Cells figureCells(const FolderTree& tree, const FolderFigures& figures, const NumberOptions& numbers)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    return {formatter.formatSize(figures.diskUse[0], base1024, true),
            formatter.formatSize(figures.allocatedBytes, base1024, true),
            formatter.formatSize(figures.totalBytes, base1024, true),
            formatter.formatSize(tree.slack(figures, 0), base1024, true),
            formatter.formatCount(figures.files),
            formatter.formatCount(figures.folders)};
}

// Like du -d N, with the cluster figures: a line per folder to `depth`
// levels below PATH, each folder's subfolders highest rank first.
void printBreakdown(const FolderTree& tree, int depth, Rank rank, Figure figure, const NumberOptions& numbers,
                    std::ostream& out)
{
    std::vector<Cells> lines{{"Disk Use", "Allocated", "Size", "Slack", "Files", "Folders", "Folder"}};
    const auto add = [&](const auto& self, uint32_t index, int left) -> void {
        Cells cells = figureCells(tree, tree.nodes[index].subtree, numbers);
        cells.push_back(printable(tree.pathOf(index)));
        lines.push_back(std::move(cells));
        if (left > 0)
            for (uint32_t child : tree.childrenRanked(tree.nodes[index], 0, rank, figure))
                self(self, child, left - 1);
    };
    add(add, 0, depth);
    printColumns(lines, out);
}

// The folders whose own files take most disk use (or waste most), and with
// --files the files.
void printTop(const FolderTree& tree, const MeasureRequest& request, const NumberOptions& numbers, std::ostream& out)
{
    std::vector<Cells> folders{{"Disk Use", "Allocated", "Size", "Slack", "Files", "Folders", "Folder"}};
    for (uint32_t index : tree.topFolders(static_cast<size_t>(*request.top), 0, request.rank, request.figure)) {
        Cells cells = figureCells(tree, tree.ownFigures(index), numbers);
        cells.push_back(printable(tree.pathOf(index)));
        folders.push_back(std::move(cells));
    }
    printColumns(folders, out);
    if (!request.topFiles)
        return;
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    std::vector<Cells> files{{"Disk Use", "Allocated", "Size", "Slack", "File"}};
    for (const LargeFile& file : tree.largestFiles)
        files.push_back({formatter.formatSize(file.diskUse[0], base1024, true),
                         formatter.formatSize(file.allocatedBytes, base1024, true),
                         formatter.formatSize(file.size, base1024, true),
                         formatter.formatSize(file.diskUse[0] - file.size, base1024, true), printable(file.path)});
    out << '\n';
    printColumns(files, out);
}

// The types of file, largest first, each followed by its largest extensions.
void printTypes(const FolderTree& tree, Figure figure, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const uint64_t whole = FolderTree::amount(tree.nodes[0].subtree, 0, figure);
    std::vector<Cells> lines{{"Disk Use", "Allocated", "Size", "Slack", "Files", "Share", "Type"}};
    const auto add = [&](const FolderFigures& figures, std::string name) {
        Cells cells = figureCells(tree, figures, numbers);
        cells.pop_back();   // no folders
        cells.push_back(formatter.formatDecimal(100 * shareOf(FolderTree::amount(figures, 0, figure), whole)) + "%");
        cells.push_back(std::move(name));
        lines.push_back(std::move(cells));
    };
    for (const TypeRow& row : typeTable(tree, 0, figure, kExtensionsPerType)) {
        add(row.figures, std::string(fileTypeKey(row.type)));
        for (const ExtensionRow& extension : row.extensions)
            add(extension.figures,
                extension.extension.empty() ? "  (no extension)" : "  ." + printable(extension.extension));
    }
    printColumns(lines, out);
}

// The prediction against the --target drive's free space.
TargetFit fitOf(const Target& target, const FolderExtras& extras)
{
    return {target.fs, extras.targetBytes, extras.targetTooLarge, target.freeBytes};
}

// The prediction: the model and its parameters, the bytes, and with --target
// whether it fits.
Json targetJson(const Target& target, const FolderExtras& extras)
{
    Json json = {{"model", targetName(target.fs.kind)},
                 {"cluster_size", target.fs.clusterSize},
                 {"bytes", extras.targetBytes},
                 {"files_too_large", extras.targetTooLarge},
                 {"margin_bytes", fitOf(target, extras).margin()}};
    if (!target.mountPoint.empty()) {
        json["drive"] = utf8Text(target.mountPoint);
        json["free_bytes"] = target.freeBytes;
        json["fits"] = fitOf(target, extras).fits();
        if (extras.targetBytes <= target.freeBytes)
            json["spare_bytes"] = target.freeBytes - extras.targetBytes;
        else
            json["short_bytes"] = extras.targetBytes - target.freeBytes;
    }
    return json;
}

void printTarget(const Target& target, const FolderExtras& extras, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    out << "On " << targetTitle(target.fs, formatter) << ":\t"
        << formatter.formatSizeAndBytes(extras.targetBytes, numbers.kilo1024()) << '\n';
    if (!target.mountPoint.empty())
        out << "On " << printable(target.mountPoint) << ":\t" << fitText(fitOf(target, extras), numbers) << '\n';
    else if (extras.targetTooLarge > 0)
        out << "Cannot go there:\t" << formatter.formatCount(extras.targetTooLarge)
            << (extras.targetTooLarge == 1 ? " file is" : " files are") << " larger than " << targetName(target.fs.kind)
            << " holds\n";
}

// An outcome's figures whatever the walk gave (disk use by cluster size,
// its one or the six), or several outcomes' added up: each path's disk use
// is at its own cluster size, and paths measured at the same size add up
// under it.
struct OutcomeFigures {
    uint64_t folders = 0;
    uint64_t files = 0;
    uint64_t totalBytes = 0;
    std::map<uint32_t, uint64_t> diskUse;
    std::map<uint32_t, uint64_t> linkedOnceDiskUse;
    FolderExtras extras;

    void add(const OutcomeFigures& other)
    {
        folders += other.folders;
        files += other.files;
        addBytes(totalBytes, other.totalBytes);
        for (const auto& [size, bytes] : other.diskUse)
            addBytes(diskUse[size], bytes);
        for (const auto& [size, bytes] : other.linkedOnceDiskUse)
            addBytes(linkedOnceDiskUse[size], bytes);
        addBytes(extras.allocatedBytes, other.extras.allocatedBytes);
        extras.linkedOnceFiles += other.extras.linkedOnceFiles;
        addBytes(extras.linkedOnceBytes, other.extras.linkedOnceBytes);
        addBytes(extras.targetBytes, other.extras.targetBytes);
        extras.targetTooLarge += other.extras.targetTooLarge;
    }
};

OutcomeFigures figuresOf(const MeasureOutcome& outcome)
{
    if (const std::optional<FolderUse>& use = outcome.use)
        return {use->folders,
                use->files,
                use->totalBytes,
                {{outcome.clusterSize, use->diskUse[0]}},
                {{outcome.clusterSize, use->linkedOnceDiskUse[0]}},
                use->extras};
    const FolderUse& table = *outcome.table;
    OutcomeFigures figures{table.folders, table.files, table.totalBytes, {}, {}, table.extras};
    for (size_t i = 0; i < std::size(kTableClusterSizes); ++i) {
        figures.diskUse[kTableClusterSizes[i]] = table.diskUse[i];
        figures.linkedOnceDiskUse[kTableClusterSizes[i]] = table.linkedOnceDiskUse[i];
    }
    return figures;
}

// Figures by cluster size: {"4096": 12288, ...}.
Json keyedJson(const std::map<uint32_t, uint64_t>& figures)
{
    Json keyed = Json::object();
    for (const auto& [size, bytes] : figures)
        keyed[std::to_string(size)] = bytesJson(bytes);
    return keyed;
}

Json measurementJson(const MeasureRequest& request, const MeasureOutcome& outcome)
{
    const OutcomeFigures figures = figuresOf(outcome);
    const FolderExtras& extras = figures.extras;
    Json document;
    document["path"] = utf8Text(outcome.path);
    document["include_subfolders"] = request.includeSubfolders;
    document["folders"] = figures.folders;
    document["files"] = figures.files;
    document["total_bytes"] = bytesJson(figures.totalBytes);
    document["disk_use"] = keyedJson(figures.diskUse);
    document["allocated_bytes"] = bytesJson(extras.allocatedBytes);
    document["hard_links_counted_once"] = {
        {"files", extras.linkedOnceFiles},
        {"total_bytes", bytesJson(extras.linkedOnceBytes)},
        {"disk_use", keyedJson(figures.linkedOnceDiskUse)},
    };
    document["unreadable_folders"] = outcome.report.unreadableFolders;
    document["unexamined_files"] = outcome.report.unexaminedFiles;
    document["seconds"] = std::round(outcome.seconds * 1000) / 1000;   // to the millisecond
    if (request.depth && !outcome.tree.nodes.empty())
        document["breakdown"] = breakdownJson(outcome.tree, 0, *request.depth, request.rank, request.figure);
    if (request.top && !outcome.tree.nodes.empty())
        document["top"] = topJson(outcome.tree, request);
    if (request.byType && !outcome.tree.nodes.empty())
        document["types"] = typesJson(outcome.tree, request.figure);
    if (outcome.target)
        document["target"] = targetJson(*outcome.target, extras);
    return document;
}

void printText(const MeasureOutcome& outcome, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const std::optional<FolderUse>& use = outcome.use;
    const std::string path = printable(outcome.path);
    if (outcome.table) {
        // The size table's lines, as the export file has them.
        const SizeTableTexts texts = makeSizeTableTexts(path, *outcome.table, numbers);
        for (int row = 0; row < kSizeTableRows; ++row) {
            std::string line = exportLine(row, texts[row]);
            line.erase(line.size() - 2);   // CR LF
            out << line << '\n';
        }
    } else {
        out << "Folder:\t\t\t" << path << '\n'
            << "Cluster Size:\t\t" << formatter.formatSize(outcome.clusterSize, true, false) << '\n'
            << "Subfolders:\t\t" << formatter.formatCount(use->folders) << '\n'
            << "Files:\t\t\t" << formatter.formatCount(use->files) << '\n'
            << "Total File Size:\t" << formatter.formatSizeAndBytes(use->totalBytes, base1024) << '\n'
            << "Disk Use:\t\t" << formatter.formatSizeAndBytes(use->diskUse[0], base1024) << '\n';
    }
    const FolderExtras extras = figuresOf(outcome).extras;
    out << "Allocated:\t\t" << formatter.formatSizeAndBytes(extras.allocatedBytes, base1024) << '\n'
        << "Hard links once:\t" << formatter.formatCount(extras.linkedOnceFiles) << " files, "
        << formatter.formatSizeAndBytes(extras.linkedOnceBytes, base1024);
    if (use)
        out << ", disk use " << formatter.formatSize(use->linkedOnceDiskUse[0], base1024, true);
    out << '\n' << measureTimeText(formatter, outcome.seconds) << '\n';
}

// One PATH's result as text: the figures, the breakdown or the top list,
// and the prediction.
void printMeasurement(const MeasureRequest& request, const MeasureOutcome& outcome, const NumberOptions& numbers,
                      std::ostream& out)
{
    if (request.depth)
        printBreakdown(outcome.tree, *request.depth, request.rank, request.figure, numbers, out);
    else if (request.top)
        printTop(outcome.tree, request, numbers, out);
    else if (request.byType && !outcome.tree.nodes.empty())
        printTypes(outcome.tree, request.figure, numbers, out);
    else
        printText(outcome, numbers, out);
    if (outcome.target)
        printTarget(*outcome.target, figuresOf(outcome).extras, numbers, out);
}

// --total: every PATH's figures added up.
struct Total {
    uint64_t paths = 0;
    OutcomeFigures sum;
    uint64_t unreadableFolders = 0;
    uint64_t unexaminedFiles = 0;
    double seconds = 0;
    std::optional<Target> targetDrive;

    void add(const MeasureOutcome& outcome)
    {
        ++paths;
        sum.add(figuresOf(outcome));
        unreadableFolders += outcome.report.unreadableFolders;
        unexaminedFiles += outcome.report.unexaminedFiles;
        seconds += outcome.seconds;
        targetDrive = outcome.target;
    }
};

Json totalJson(const Total& total)
{
    const OutcomeFigures& sum = total.sum;
    Json json = {{"paths", total.paths},
                 {"folders", sum.folders},
                 {"files", sum.files},
                 {"total_bytes", sum.totalBytes},
                 {"disk_use", keyedJson(sum.diskUse)},
                 {"allocated_bytes", sum.extras.allocatedBytes},
                 {"hard_links_counted_once",
                  {{"files", sum.extras.linkedOnceFiles},
                   {"total_bytes", sum.extras.linkedOnceBytes},
                   {"disk_use", keyedJson(sum.linkedOnceDiskUse)}}},
                 {"unreadable_folders", total.unreadableFolders},
                 {"unexamined_files", total.unexaminedFiles},
                 {"seconds", std::round(total.seconds * 1000) / 1000}};
    if (total.targetDrive)
        json["target"] = targetJson(*total.targetDrive, sum.extras);
    return json;
}

void printTotal(const Total& total, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const OutcomeFigures& sum = total.sum;
    out << "Total of " << formatter.formatCount(total.paths) << (total.paths == 1 ? " path" : " paths") << '\n'
        << "Subfolders:\t\t" << formatter.formatCount(sum.folders) << '\n'
        << "Files:\t\t\t" << formatter.formatCount(sum.files) << '\n'
        << "Total File Size:\t" << formatter.formatSizeAndBytes(sum.totalBytes, base1024) << '\n';
    for (const auto& [size, bytes] : sum.diskUse) {
        out << "Disk Use";
        if (sum.diskUse.size() > 1)
            out << " (" << formatter.formatSize(size, true, false) << ')';
        out << ":\t\t" << formatter.formatSizeAndBytes(bytes, base1024) << '\n';
    }
    out << "Allocated:\t\t" << formatter.formatSizeAndBytes(sum.extras.allocatedBytes, base1024) << '\n'
        << measureTimeText(formatter, total.seconds) << '\n';
    if (total.targetDrive)
        printTarget(*total.targetDrive, sum.extras, numbers, out);
}

// One PATH measured (made absolute against `current`), or none when it
// cannot be (said on `err`).
std::optional<MeasureOutcome> measurePath(const MeasureRequest& request, const std::string& givenPath,
                                          const std::string& current, const std::optional<Target>& target,
                                          const NumberOptions& numbers, const std::atomic<bool>& interrupted,
                                          std::ostream& err)
{
    const std::string given = printable(givenPath);
    const std::optional<std::string> fullPath = absolutePath(givenPath, current);
    if (!fullPath) {
        err << "brimvale: cannot measure '" << given << "': the current folder cannot be found\n";
        return std::nullopt;
    }
    MeasureOutcome outcome;
    outcome.path = *fullPath;
    outcome.target = target;
    const std::string& path = outcome.path;
    if (const std::string problem = folderProblem(path); !problem.empty()) {
        err << "brimvale: cannot measure '" << given << "': " << problem << '\n';
        return std::nullopt;
    }
    outcome.clusterSize = request.clusterSize;
    if (!request.allSizes && outcome.clusterSize == 0) {
        const std::optional<VolumeFigures> figures = queryVolume(path);
        if (!figures || figures->clusterSize == 0) {
            err << "brimvale: cannot measure '" << given
                << "': the cluster size of its filesystem was not determined (give --cluster-size)\n";
            return std::nullopt;
        }
        outcome.clusterSize = figures->clusterSize;
    }

    MeasureProgress progress;
    MeasureOptions options;
    options.report = &outcome.report;
    options.includeSubfolders = request.includeSubfolders;
    options.threads = request.threads;
    options.progress = &progress;
    options.shouldStop = [&interrupted] { return interrupted.load(); };
    options.excludedNames = request.excluded;
    options.oneFileSystem = request.oneFileSystem;
    if (target)
        options.target = target->fs;
    if (request.wantsTree() || request.exportTo) {
        options.tree = &outcome.tree;
        outcome.tree.fileRank = request.rank;
        outcome.tree.fileFigure = request.figure;
        outcome.tree.keepsFiles = request.byType || request.exportTo;
        outcome.tree.largestFilesWanted = request.topFiles ? static_cast<size_t>(*request.top) : 0;
    }

    const SizeFormatter formatter = formatterFor(numbers);   // outlives the progress line, which keeps it
    const auto start = std::chrono::steady_clock::now();
    {
        std::optional<ProgressLine> line;
        if (request.showProgress)
            line.emplace(progress, formatter, numbers.kilo1024(), err);
        if (request.allSizes)
            outcome.table = measureFolderAllSizes(path, options);
        else
            outcome.use = measureFolder(path, outcome.clusterSize, options);
        // Types only for --by-type: an export has no use for them.
        if (request.byType)
            assignFileTypes(outcome.tree);
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (interrupted)
        return std::nullopt;
    if (!outcome.use && !outcome.table) {
        err << "brimvale: cannot measure '" << given
            << "': " << (outcome.report.failure.empty() ? "out of memory" : outcome.report.failure) << "\n";
        return std::nullopt;
    }
    return outcome;
}

// Which measurements the total leaves out because another one already
// counted their files, as du counts each file once across its arguments:
// the same folder given again (the first counts), or a folder inside
// another PATH's (unless --no-subfolders, or -x with the folder on another
// filesystem). Each PATH's own figures stay whole.
std::vector<bool> coveredByAnother(const MeasureRequest& request, const std::vector<MeasureOutcome>& outcomes)
{
    struct Root {
        std::string path;   // links resolved, with a '/' at the end
        std::optional<uint64_t> filesystem;
    };
    std::vector<std::optional<Root>> roots;
    for (const MeasureOutcome& outcome : outcomes) {
        std::error_code error;
        std::string real = std::filesystem::canonical(outcome.path, error).string();
        if (error) {
            roots.emplace_back();   // not comparable: counted
            continue;
        }
        if (!real.ends_with('/'))
            real += '/';
        roots.emplace_back(Root{real, request.oneFileSystem ? filesystemHolding(real) : std::nullopt});
    }
    std::vector<bool> covered(outcomes.size(), false);
    for (size_t i = 0; i < roots.size(); ++i) {
        for (size_t j = 0; j < roots.size() && roots[i] && !covered[i]; ++j) {
            if (i == j || !roots[j] || covered[j])
                continue;
            const Root& inner = *roots[i];
            const Root& outer = *roots[j];
            if (inner.path == outer.path)
                covered[i] = j < i;
            else if (request.includeSubfolders && inner.path.starts_with(outer.path))
                covered[i] = !request.oneFileSystem || inner.filesystem == outer.filesystem;
        }
    }
    return covered;
}

// The figures of a saved scan, as a walk of its folder would give them:
// at --cluster-size (4 KB unless given) or the six of --all-sizes.
std::optional<MeasureOutcome> importScan(const MeasureRequest& request, const std::optional<Target>& target,
                                         std::ostream& err)
{
    MeasureOutcome outcome;
    outcome.target = target;
    outcome.clusterSize = request.clusterSize != 0 ? request.clusterSize : 4096;
    const std::vector<uint32_t> sizes = request.allSizes
        ? std::vector<uint32_t>(std::begin(kTableClusterSizes), std::end(kTableClusterSizes))
        : std::vector<uint32_t>{outcome.clusterSize};
    const auto start = std::chrono::steady_clock::now();
    outcome.tree.fileRank = request.rank;
    outcome.tree.fileFigure = request.figure;
    outcome.tree.largestFilesWanted = request.topFiles ? static_cast<size_t>(*request.top) : 0;
    const ScanRead read = readScanFile(*request.importFrom, sizes, outcome.tree);
    if (!read.ok) {
        err << "brimvale: cannot read the scan '" << printable(*request.importFrom) << "': " << read.error << '\n';
        return std::nullopt;
    }
    FolderTree& tree = outcome.tree;
    outcome.path = tree.nodes[0].name;
    if (request.byType)
        assignFileTypes(tree);
    if (request.allSizes)
        outcome.table = tableOfTree(tree);
    else
        outcome.use = useOfTree(tree, target ? std::optional<TargetFs>(target->fs) : std::nullopt);
    // What the scan says could not be read, named as a walk names it.
    for (uint32_t i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].flag == FolderFlag::ReadError &&
            outcome.report.unreadable.size() < MeasureReport::kMaxUnreadableKept)
            outcome.report.unreadable.push_back({tree.pathOf(i), "not read when the scan was made"});
    outcome.report.unreadableFolders = static_cast<uint64_t>(std::count_if(
        tree.nodes.begin(), tree.nodes.end(), [](const FolderNode& n) { return n.flag == FolderFlag::ReadError; }));
    outcome.report.unexaminedFiles = static_cast<uint64_t>(std::count_if(
        tree.files.begin(), tree.files.end(), [](const FileNode& f) { return f.kind == FileKind::Unknown; }));
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

// Saves a walk's tree as a scan; false (said on `err`) when it cannot be.
bool exportScan(const MeasureOutcome& outcome, const std::string& path, std::ostream& err)
{
    const std::string why = saveScanFile(outcome.tree, path);
    if (!why.empty())
        err << "brimvale: cannot write the scan to '" << printable(path) << "': " << why << '\n';
    return why.empty();
}
}   // namespace

int runMeasure(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
               std::ostream& err)
{
    const MeasureRequest request = parseRequest(args);
    const NumberOptions numbers = loadSettings(profile).numbers;

    std::error_code noFolder;
    const std::string current = std::filesystem::current_path(noFolder).string();
    std::optional<Target> target;
    if (request.targetPath || request.targetKind) {
        target = resolveTarget(request, *source, current, err);
        if (!target)
            return kExitCannotMeasure;
    }

    // Like du: each PATH that can be measured gives its figures, the others
    // are named on standard error and make the status 1.
    const std::atomic<bool>& interrupted = watchInterrupt(request.showProgress);
    std::vector<MeasureOutcome> outcomes;
    bool someFailed = false;
    if (request.importFrom) {
        std::optional<MeasureOutcome> outcome = importScan(request, target, err);
        if (!outcome)
            return kExitCannotMeasure;
        outcomes.push_back(std::move(*outcome));
    }
    for (const std::string& given : request.paths) {
        std::optional<MeasureOutcome> outcome = measurePath(request, given, current, target, numbers, interrupted, err);
        if (interrupted)
            return kExitInterrupted;
        if (outcome)
            outcomes.push_back(std::move(*outcome));
        else
            someFailed = true;
    }

    if (request.exportTo && !outcomes.empty()) {
        if (!exportScan(outcomes.front(), *request.exportTo, err))
            return kExitCannotMeasure;
        // The scan itself is what standard output holds.
        if (*request.exportTo == "-") {
            for (const MeasureOutcome& outcome : outcomes)
                tellUnreadable(outcome.report, err);
            return someFailed ? kExitCannotMeasure : kExitOk;
        }
    }
    // One PATH alone gives its document as it always did; several, or a
    // total, a document that holds each.
    const bool single = (request.paths.size() == 1 || request.importFrom) && !request.total;
    Total total;
    const std::vector<bool> covered = coveredByAnother(request, outcomes);
    bool somethingUnread = false;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (!covered[i])
            total.add(outcomes[i]);
        somethingUnread |= outcomes[i].report.unreadableFolders > 0 || outcomes[i].report.unexaminedFiles > 0;
    }
    if (request.json) {
        if (single && !outcomes.empty()) {
            out << jsonDocument(measurementJson(request, outcomes.front()));
        } else if (!single) {
            Json measurements = Json::array();
            for (const MeasureOutcome& outcome : outcomes)
                measurements.push_back(measurementJson(request, outcome));
            Json document = {{"measurements", std::move(measurements)}};
            if (request.total)
                document["total"] = totalJson(total);
            out << jsonDocument(document);
        }
    } else {
        for (size_t i = 0; i < outcomes.size(); ++i) {
            if (i > 0)
                out << '\n';
            printMeasurement(request, outcomes[i], numbers, out);
        }
        if (request.total) {
            if (!outcomes.empty())
                out << '\n';
            printTotal(total, numbers, out);
        }
    }
    // The figures of what could be read, and a status that says when
    // something could not be.
    for (const MeasureOutcome& outcome : outcomes)
        tellUnreadable(outcome.report, err);
    return someFailed || somethingUnread ? kExitCannotMeasure : kExitOk;
}
