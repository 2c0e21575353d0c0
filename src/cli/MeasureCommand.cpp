// SPDX-License-Identifier: GPL-3.0-or-later
// `brimvale measure PATH`: the measurement as text or JSON, with progress
// on standard error and the folders that could not be read.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/MeasureOutput.h"
#include "cli/MeasureRequest.h"

#include "core/format/SizeFormatter.h"
#include "core/format/Utf8.h"
#include "core/measure/AgeAndOwners.h"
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
    // Keeps references to the counts, the formatter and the stream, so all three must outlive the
    // object. The thread starts inside the initialiser list, as soon as `worker` is built.
    ProgressLine(const MeasureProgress& walkProgress, const SizeFormatter& sizeFormatter, bool base1024,
                 std::ostream& stream)
        : progress(walkProgress), formatter(sizeFormatter), kilo1024(base1024), err(stream), worker([this] { run(); })
    {
    }
    // Stops the thread in three steps: set the flag, wake the thread, wait for it to end. Only
    // then is the stream free for other messages.
    ~ProgressLine()
    {
        {
            // The flag changes under the mutex so that the worker cannot test it, find it false
            // and fall asleep just as the wake-up goes by. The block ends the lock before the
            // notify, so the woken thread can take it at once.
            const std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        // The join comes before the line is cleared: a worker still running could draw the counts
        // again after the clearing.
        worker.join();
        // "\r" goes back to the first column and "\033[K" erases from there to the end of the
        // line, so the next message starts on an empty line.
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

    // Read here while the walk is still adding to it, so the three figures on one line may come
    // from slightly different moments.
    const MeasureProgress& progress;
    const SizeFormatter& formatter;
    const bool kilo1024;
    std::ostream& err;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    // Must stay the last member. Members are built in the order they are declared, and run() uses
    // the mutex, the condition variable and `done` as soon as the thread starts.
    std::thread worker;
};

// With --changed-before or --changed-within, the outcome's tree and
// figures narrowed to the files last changed so; the files whose time is
// not known (a scan made without them), which no span takes, said on
// `err`.
void keepOnlyChanged(const MeasureRequest& request, MeasureOutcome& outcome, std::ostream& err)
{
    if (!request.changed || outcome.tree.nodes.empty())
        return;
    const auto unknown = static_cast<uint64_t>(std::count_if(outcome.tree.files.begin(), outcome.tree.files.end(),
                                                             [](const FileNode& f) { return !f.hasDetails(); }));
    if (unknown > 0)
        err << "brimvale: " << unknown << (unknown == 1 ? " file has" : " files have")
            << " no time known (a scan made without times, as ncdu without -e), and so none within the dates asked\n";
    keepFilesChanged(outcome.tree, *request.changed);
    if (outcome.table)
        outcome.table = tableOfTree(outcome.tree);
    else
        outcome.use =
            useOfTree(outcome.tree, outcome.target ? std::optional<TargetFs>(outcome.target->fs) : std::nullopt);
}

// One PATH measured (made absolute against `current`), or none when it
// cannot be (said on `err`).
std::optional<MeasureOutcome> measurePath(const MeasureRequest& request, const std::string& givenPath,
                                          const std::string& current, const std::optional<MeasureTarget>& target,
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
        outcome.tree.keepsFiles =
            request.byType || request.byAge || request.byOwner || request.changed || request.exportTo;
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
    keepOnlyChanged(request, outcome, err);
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
        // Follows links, so that two names for one folder compare as equal. The error_code form
        // leaves a folder that has vanished since the walk as an error to handle, not an
        // exception.
        std::string real = std::filesystem::canonical(outcome.path, error).string();
        if (error) {
            // The empty entry keeps `roots` in step with `outcomes`, whose positions the result is
            // read by.
            roots.emplace_back();   // not comparable: counted
            continue;
        }
        // With the slash, "/data/" is no beginning of "/database/"; without it the second folder
        // would wrongly count as inside the first.
        if (!real.ends_with('/'))
            real += '/';
        // The filesystem matters only with -x, so it is looked up only then.
        roots.emplace_back(Root{real, request.oneFileSystem ? filesystemHolding(real) : std::nullopt});
    }
    std::vector<bool> covered(outcomes.size(), false);
    for (size_t i = 0; i < roots.size(); ++i) {
        // Each folder is held against all others and stops at the first that covers it. For "/a",
        // "/a/b", "/a" the first stays, the second lies inside it and the third repeats it, so the
        // total counts one path.
        for (size_t j = 0; j < roots.size() && roots[i] && !covered[i]; ++j) {
            // A folder that is itself left out of the total cannot stand in for another, as its
            // files are not counted through it.
            if (i == j || !roots[j] || covered[j])
                continue;
            const Root& inner = *roots[i];
            const Root& outer = *roots[j];
            // Of two equal folders only the later one is covered. Without the comparison of
            // positions each would cover the other and neither would be counted.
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
std::optional<MeasureOutcome> importScan(const MeasureRequest& request, const std::optional<MeasureTarget>& target,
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
    for (const std::string& warning : read.info.warnings)
        err << "brimvale: " << printable(*request.importFrom) << ": " << printable(warning) << '\n';
    FolderTree& tree = outcome.tree;
    outcome.path = tree.nodes[0].name;
    if (request.byType)
        assignFileTypes(tree);
    if (request.allSizes)
        outcome.table = tableOfTree(tree);
    else
        outcome.use = useOfTree(tree, target ? std::optional<TargetFs>(target->fs) : std::nullopt);
    keepOnlyChanged(request, outcome, err);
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
// The outcomes as text or JSON, with their total when asked; whether any
// of them could not read everything.
bool printOutcomes(const MeasureRequest& request, const std::vector<MeasureOutcome>& outcomes,
                   const NumberOptions& numbers, std::ostream& out)
{
    // One PATH alone gives its document as it always did; several, or a
    // total, a document that holds each.
    const bool single = (request.paths.size() == 1 || request.importFrom) && !request.total;
    MeasureTotal total;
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
    return somethingUnread;
}
}   // namespace

int runMeasure(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
               std::ostream& err)
{
    const MeasureRequest request = parseMeasureRequest(args);
    const NumberOptions numbers = loadSettings(profile).numbers;

    std::error_code noFolder;
    const std::string current = std::filesystem::current_path(noFolder).string();
    std::optional<MeasureTarget> target;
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
    const bool somethingUnread = printOutcomes(request, outcomes, numbers, out);
    // The figures of what could be read, and a status that says when
    // something could not be.
    for (const MeasureOutcome& outcome : outcomes)
        tellUnreadable(outcome.report, err);
    return someFailed || somethingUnread ? kExitCannotMeasure : kExitOk;
}
