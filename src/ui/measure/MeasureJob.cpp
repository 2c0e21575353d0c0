// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/measure/MeasureJob.h"
#include "ui/breakdown/MimeFileTypes.h"

#include "core/measure/FolderSource.h"
#include "core/volume/VolumeQuery.h"

#include <atomic>
#include <functional>

// Measures a folder away from the window's thread and hands the figures back. start gives the
// thread a copy of the request and a share of this struct, which holds what both sides touch: the
// stop flag, set by the job's destructor and polled by the walk, and the progress, which a timer
// reads every 100 ms. Since it is shared, it outlives the job for as long as the walk needs it.
// The handoff brings the result back, and the job stops the timer and emits finished.
struct MeasureJob::Run {
    std::atomic<bool> stop{false};
    MeasureProgress progress;
};

namespace {
MeasureJob::Result walk(const MeasureJob::Request& request, MeasureProgress& progress, const std::atomic<bool>& stop)
{
    MeasureOptions options;
    options.includeSubfolders = request.includeSubfolders;
    options.threads = 0;
    options.progress = &progress;
    options.shouldStop = [&stop] { return stop.load(); };
    options.target = request.target;
    auto tree = std::make_shared<FolderTree>();
    tree->keepsFiles = true;   // the breakdown lists every file
    options.tree = tree.get();
    MeasureReport report;
    options.report = &report;
    MeasureJob::Result result;
    uint32_t clusterSize = request.clusterSize;
    // Zero asks for the cluster size of the folder's own filesystem; all sizes needs none.
    if (!request.allSizes && clusterSize == 0) {
        // The drive's, asked here: a stalled mount holds this thread, never the window.
        const std::optional<VolumeFigures> volume = queryVolume(request.path);
        if (!volume || volume->clusterSize == 0) {
            // The folder's own problem, if it has one, says more than a missing cluster size.
            const std::string problem = folderProblem(request.path);
            result.problem = problem.empty() ? "the cluster size of its filesystem was not determined" : problem;
            return result;
        }
        clusterSize = volume->clusterSize;
    }
    if (request.allSizes)
        result.table = measureFolderAllSizes(request.path, options);
    else
        result.use = measureFolder(request.path, clusterSize, options);
    if (!report.rootProblem.empty()) {
        // No figures for a folder that is not there or cannot be opened: an
        // empty folder's would say it is empty.
        result.problem = report.rootProblem;
        result.use.reset();
        result.table.reset();
    }
    result.unreadFolders = report.unreadableFolders;
    result.unexaminedFiles = report.unexaminedFiles;
    constexpr size_t kNamed = 5;
    // Folders come first: with 4 folders and 3 files, the 4 folders and 1 file are named. The
    // counts above stay complete.
    for (const auto* list : {&report.unreadable, &report.unexamined})
        for (size_t i = 0; i < list->size() && result.firstUnread.size() < kNamed; ++i)
            result.firstUnread.push_back((*list)[i]);
    // Without figures there is no tree either, so the dialog offers no breakdown.
    if ((result.use || result.table) && !tree->nodes.empty()) {
        assignFileTypes(*tree, typeOfExtensionByMime);
        result.tree = std::move(tree);
    }
    return result;
}
}   // namespace

MeasureJob::MeasureJob(Request what, QObject* parent)
    : QObject(parent), request(std::move(what)), run(std::make_shared<Run>())
{
    progressTimer.setInterval(100);
    connect(&progressTimer, &QTimer::timeout, this,
            [this] { emit progressed(run->progress.folders, run->progress.files, run->progress.totalBytes); });
}

// The result callback holds this job, so its delivery is cancelled here.
MeasureJob::~MeasureJob()
{
    run->stop = true;
    handoff.cancel();
}

void MeasureJob::start()
{
    progressTimer.start();
    // The thread gets the request by value and the shared run; nothing of
    // the job itself.
    handoff.start(
        this, [what = request, shared = run] { return walk(what, shared->progress, shared->stop); },
        [this](const Result& result) {
            progressTimer.stop();
            emit finished(result);
        });
}
