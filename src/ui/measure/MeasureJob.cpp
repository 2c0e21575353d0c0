// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/measure/MeasureJob.h"
#include "ui/breakdown/MimeFileTypes.h"

#include "core/measure/FolderSource.h"
#include "core/volume/VolumeQuery.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

// What the walk's thread and the job share; the thread holds its own share,
// so it may outlive the job.
struct MeasureJob::Run {
    std::atomic<bool> stop{false};
    MeasureProgress progress;
    std::mutex mutex;   // guards what follows
    Result result;
    // Posts the result to the job; cleared, under the mutex, by the job's
    // destructor, so it never runs once the job is gone.
    std::function<void()> arrived;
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
    if (!request.allSizes && clusterSize == 0) {
        // The drive's, asked here: a stalled mount holds this thread, never the window.
        const std::optional<VolumeFigures> volume = queryVolume(request.path);
        if (!volume || volume->clusterSize == 0) {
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

MeasureJob::~MeasureJob()
{
    run->stop = true;
    const std::lock_guard lock(run->mutex);
    run->arrived = nullptr;
}

void MeasureJob::start()
{
    run->arrived = [this] { QMetaObject::invokeMethod(this, &MeasureJob::deliver, Qt::QueuedConnection); };
    progressTimer.start();
    // The thread gets the request by value and the shared run; nothing of
    // the job itself.
    const auto body = [what = request](const std::shared_ptr<Run>& shared) {
        const Result result = walk(what, shared->progress, shared->stop);
        const std::lock_guard lock(shared->mutex);
        shared->result = result;
        if (shared->arrived)
            shared->arrived();
    };
    try {
        std::thread(body, run).detach();
    } catch (const std::system_error&) {
        body(run);   // no thread to be had: walk here; the result still comes queued
    }
}

void MeasureJob::deliver()
{
    progressTimer.stop();
    const Result result = [this] {
        const std::lock_guard lock(run->mutex);
        return run->result;
    }();
    emit finished(result);
}
