// `brimvale measure PATH`: the measurement as text or JSON, with progress
// on standard error and the folders that could not be read.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Json.h"

#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"
#include "core/measure/FolderListing.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "core/measure/SizeTable.h"
#include "core/volume/VolumeQuery.h"
#include "platform/Console.h"

#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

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

// Figures by cluster size: {"4096": 12288, ...}.
Json sizeKeyed(const uint64_t* values, const uint32_t* sizes, int count)
{
    Json figures = Json::object();
    for (int i = 0; i < count; ++i)
        figures[std::to_string(sizes[i])] = values[i];
    return figures;
}

// What `measure` was asked.
struct MeasureRequest {
    std::string given;   // PATH as given, for messages
    uint32_t clusterSize = 0;   // 0: the drive's (or all six with allSizes)
    bool allSizes = false;
    bool includeSubfolders = true;
    unsigned threads = 0;
    bool json = false;
    bool showProgress = false;
    std::optional<int> depth;   // --depth: the breakdown to this many levels below PATH
};

MeasureRequest parseRequest(Arguments& args)
{
    MeasureRequest request;
    const std::optional<std::string> clusterText = args.value("--cluster-size");
    const bool driveMode = args.flag("--drive");
    request.allSizes = args.flag("--all-sizes");
    request.includeSubfolders = !args.flag("--no-subfolders");
    const std::optional<std::string> threadsText = args.value("--threads");
    request.json = args.flag("--json");
    const bool progressOn = args.flag("--progress");
    const bool progressOff = args.flag("--no-progress");
    const std::optional<std::string> depthText = args.value("--depth");
    const std::vector<std::string> paths = args.rest();
    if ((clusterText ? 1 : 0) + (driveMode ? 1 : 0) + (request.allSizes ? 1 : 0) > 1)
        throw UsageError{"choose one of --cluster-size, --drive and --all-sizes"};
    if (paths.size() != 1)
        throw UsageError{paths.empty() ? "measure needs a PATH" : "measure takes one PATH"};
    if (paths[0].empty())
        throw UsageError{"PATH is empty"};
    request.given = paths[0];
    if (clusterText && (request.clusterSize = parseClusterSize(*clusterText)) == 0)
        throw UsageError{"the cluster size must be a power of two from 512 to 64M, not '" + printable(*clusterText) +
                         "'"};
    if (threadsText) {
        const std::optional<int32_t> n = parseProfileInt(*threadsText);
        if (!n || *n < 0 || *n > 1024)
            throw UsageError{"--threads takes a number from 0 (every core) to 1024"};
        request.threads = static_cast<unsigned>(*n);
    }
    if (depthText) {
        const std::optional<int32_t> n = parseProfileInt(*depthText);
        if (!n || *n < 0 || *n > 1000)
            throw UsageError{"--depth takes a number from 0 to 1000"};
        if (request.allSizes)
            throw UsageError{"--depth takes one cluster size, not --all-sizes"};
        request.depth = *n;
    }
    request.showProgress = progressOn || (!progressOff && standardErrorIsTerminal());
    return request;
}

// What a walk gave: the figures at one size or at six, and what it could not read.
struct MeasureOutcome {
    std::optional<FolderUse> use;
    std::optional<FolderUseTable> table;
    MeasureReport report;
    double seconds = 0;
    FolderTree tree;   // with --depth
};

// Like du: each folder that could not be read is named on standard error
// (the first few), the rest counted.
void tellUnreadable(const MeasureReport& report, std::ostream& err)
{
    size_t told = 0;
    for (const MeasureReport::Unreadable& folder : report.unreadable) {
        if (told == kUnreadableShown)
            break;
        err << "brimvale: cannot read '" << printable(folder.path) << "': " << folder.reason << '\n';
        ++told;
    }
    if (report.unreadableFolders > told)
        err << "brimvale: " << report.unreadableFolders - told << " more folders could not be read\n";
}

// A folder and, `depth` levels down, its subfolders, most disk use first.
Json breakdownJson(const FolderTree& tree, uint32_t index, int depth)
{
    const FolderNode& node = tree.nodes[index];
    Json folder = {
        {"name", utf8Text(node.name)},           {"diskUse", node.subtree.diskUse[0]},
        {"totalBytes", node.subtree.totalBytes}, {"slack", tree.slack(node.subtree, 0)},
        {"files", node.subtree.files},           {"folders", node.subtree.folders},
    };
    if (depth > 0) {
        Json children = Json::array();
        for (uint32_t child : tree.childrenByDiskUse(node, 0))
            children.push_back(breakdownJson(tree, child, depth - 1));
        folder["children"] = std::move(children);
    }
    return folder;
}

// Like du -d N, with the cluster figures: a line per folder to `depth`
// levels below PATH, each folder's subfolders most disk use first.
void printBreakdown(const FolderTree& tree, int depth, const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    std::vector<std::array<std::string, 6>> lines{{"Disk Use", "Size", "Slack", "Files", "Folders", "Folder"}};
    const auto add = [&](const auto& self, uint32_t index, const std::string& path, int left) -> void {
        const FolderNode& node = tree.nodes[index];
        const FolderFigures& sub = node.subtree;
        lines.push_back({formatter.formatSize(sub.diskUse[0], base1024, true),
                         formatter.formatSize(sub.totalBytes, base1024, true),
                         formatter.formatSize(tree.slack(sub, 0), base1024, true), formatter.formatCount64(sub.files),
                         formatter.formatCount64(sub.folders), printable(path)});
        if (left > 0)
            for (uint32_t child : tree.childrenByDiskUse(node, 0))
                self(self, child, path + "/" + tree.nodes[child].name, left - 1);
    };
    std::string rootPath = tree.nodes[0].name;
    while (rootPath.size() > 1 && rootPath.back() == '/')
        rootPath.pop_back();
    add(add, 0, rootPath, depth);
    std::array<size_t, 5> widths{};
    for (const auto& cells : lines)
        for (size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(cells[c]));
    for (const auto& cells : lines) {
        for (size_t c = 0; c < widths.size(); ++c)
            out << std::string(widths[c] - displayWidth(cells[c]), ' ') << cells[c] << "  ";
        out << cells[5] << '\n';
    }
}

void printJson(const std::string& path, const MeasureRequest& request, const MeasureOutcome& outcome, std::ostream& out)
{
    const std::optional<FolderUse>& use = outcome.use;
    const std::optional<FolderUseTable>& table = outcome.table;
    const uint32_t one[] = {request.clusterSize};
    const uint32_t* sizes = use ? one : kTableClusterSizes;
    const int count = use ? 1 : 6;
    const FolderExtras extras = use ? use->extras : table->extras;
    Json document;
    document["path"] = utf8Text(path);
    document["includeSubfolders"] = request.includeSubfolders;
    document["folders"] = use ? use->folders : table->folders;
    document["files"] = use ? use->files : table->files;
    document["totalBytes"] = use ? use->totalBytes : table->totalBytes;
    document["diskUse"] = sizeKeyed(use ? &use->diskUse : table->diskUse, sizes, count);
    document["allocatedBytes"] = extras.allocatedBytes;
    document["hardLinksCountedOnce"] = {
        {"files", extras.linkedOnceFiles},
        {"totalBytes", extras.linkedOnceBytes},
        {"diskUse", sizeKeyed(use ? &use->linkedOnceDiskUse : table->linkedOnceDiskUse, sizes, count)},
    };
    document["unreadableFolders"] = outcome.report.unreadableFolders;
    document["seconds"] = std::round(outcome.seconds * 1000) / 1000;   // to the millisecond
    if (request.depth && !outcome.tree.nodes.empty())
        document["breakdown"] = breakdownJson(outcome.tree, 0, *request.depth);
    out << jsonDocument(document);
}

void printText(const std::string& path, const MeasureRequest& request, const MeasureOutcome& outcome,
               const NumberOptions& numbers, std::ostream& out)
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const std::optional<FolderUse>& use = outcome.use;
    if (outcome.table) {
        // The size table's lines, as the export file has them.
        const SizeTableTexts texts = makeSizeTableTexts(printable(path), *outcome.table, numbers);
        for (int row = 0; row < kSizeTableRows; ++row) {
            std::string line = exportLine(row, texts[row]);
            line.erase(line.size() - 2);   // CR LF
            out << line << '\n';
        }
    } else {
        out << "Folder:\t\t\t" << printable(path) << '\n'
            << "Cluster Size:\t\t" << formatter.formatSize(request.clusterSize, true, false) << '\n'
            << "Subfolders:\t\t" << formatter.formatCount64(use->folders) << '\n'
            << "Files:\t\t\t" << formatter.formatCount64(use->files) << '\n'
            << "Total File Size:\t" << formatter.formatSizeAndBytes(use->totalBytes, base1024) << '\n'
            << "Disk Use:\t\t" << formatter.formatSizeAndBytes(use->diskUse, base1024) << '\n';
    }
    const FolderExtras extras = use ? use->extras : outcome.table->extras;
    out << "Allocated:\t\t" << formatter.formatSizeAndBytes(extras.allocatedBytes, base1024) << '\n'
        << "Hard links once:\t" << formatter.formatCount64(extras.linkedOnceFiles) << " files, "
        << formatter.formatSizeAndBytes(extras.linkedOnceBytes, base1024);
    if (use)
        out << ", disk use " << formatter.formatSize(use->linkedOnceDiskUse, base1024, true);
    out << '\n' << measureTimeText(formatter, outcome.seconds) << '\n';
}

}   // namespace

int runMeasure(Arguments& args, ProfileStore& profile, std::ostream& out, std::ostream& err)
{
    MeasureRequest request = parseRequest(args);
    NumberOptions numbers = loadSettings(profile).numbers;

    const char* home = std::getenv("HOME");
    std::error_code noFolder;
    const std::string current = std::filesystem::current_path(noFolder).string();
    const std::string given = printable(request.given);
    const std::optional<std::string> fullPath = makeFullPath(request.given, current, home ? home : "");
    if (!fullPath) {
        err << "brimvale: cannot measure '" << given << "': could not understand the folder name\n";
        return kExitCannotMeasure;
    }
    const std::string& path = *fullPath;
    if (const std::string problem = folderProblem(path); !problem.empty()) {
        err << "brimvale: cannot measure '" << given << "': " << problem << '\n';
        return kExitCannotMeasure;
    }
    if (!request.allSizes && request.clusterSize == 0) {
        const std::optional<VolumeFigures> figures = queryVolume(path);
        if (!figures || figures->clusterSize == 0) {
            err << "brimvale: cannot measure '" << given
                << "': the cluster size of its filesystem was not determined (give --cluster-size)\n";
            return kExitCannotMeasure;
        }
        request.clusterSize = figures->clusterSize;
    }

    const std::atomic<bool>& interrupted = watchInterrupt(request.showProgress);
    MeasureProgress progress;
    MeasureOutcome outcome;
    MeasureOptions options;
    options.report = &outcome.report;
    options.includeSubfolders = request.includeSubfolders;
    options.threads = request.threads;
    options.progress = &progress;
    options.shouldStop = [&interrupted] { return interrupted.load(); };
    if (request.depth)
        options.tree = &outcome.tree;

    const SizeFormatter formatter = formatterFor(numbers);   // outlives the progress line, which keeps it
    const auto start = std::chrono::steady_clock::now();
    {
        std::optional<ProgressLine> line;
        if (request.showProgress)
            line.emplace(progress, formatter, numbers.kilo1024(), err);
        if (request.allSizes)
            outcome.table = measureFolderAllSizes(path, options);
        else
            outcome.use = measureFolder(path, request.clusterSize, options);
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (interrupted)
        return kExitInterrupted;
    if (!outcome.use && !outcome.table) {
        err << "brimvale: cannot measure '" << given
            << "': " << (outcome.report.failure.empty() ? "out of memory" : outcome.report.failure) << "\n";
        return kExitCannotMeasure;
    }
    if (request.json)
        printJson(path, request, outcome, out);
    else if (request.depth)
        printBreakdown(outcome.tree, *request.depth, numbers, out);
    else
        printText(path, request, outcome, numbers, out);
    // The figures of what could be read, and a status that says when
    // something could not be.
    tellUnreadable(outcome.report, err);
    return outcome.report.unreadableFolders > 0 ? kExitCannotMeasure : kExitOk;
}
