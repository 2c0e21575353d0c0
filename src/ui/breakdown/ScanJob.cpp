// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/ScanJob.h"
#include "ui/breakdown/MimeFileTypes.h"

#include "core/measure/FileTypes.h"
#include "core/scan/ScanCache.h"
#include "ui/app/QtProfileStore.h"
#include "platform/ScanFiles.h"

#include <QFileInfo>

#include <ctime>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "Version.h"

// What the job's thread and the job share; the thread holds its own share.
struct ScanJob::Run {
    std::mutex mutex;   // guards what follows
    Result result;
    std::function<void()> arrived;   // cleared by the job's destructor
};

ScanJob::ScanJob(QObject* parent) : QObject(parent), run(std::make_shared<Run>())
{
}

ScanJob::~ScanJob()
{
    const std::lock_guard lock(run->mutex);
    run->arrived = nullptr;
}

ScanJob* ScanJob::read(const std::string& path, const std::vector<uint32_t>& clusterSizes, QObject* parent)
{
    auto* job = new ScanJob(parent);
    job->start([path, clusterSizes] {
        Result result;
        std::string why;
        const std::unique_ptr<ScanFileReader> file = openScanForReading(path, why);
        if (!file) {
            result.error = QString::fromStdString(why);
            return result;
        }
        auto tree = std::make_shared<FolderTree>();
        const ScanRead read =
            readScan([&file](char* into, size_t room) { return file->read(into, room); }, clusterSizes, *tree);
        if (!read.ok) {
            result.error = QString::fromStdString(file->error().empty() ? read.error : file->error());
            return result;
        }
        assignFileTypes(*tree, typeOfExtensionByMime);
        result.tree = std::move(tree);
        result.info = read.info;
        return result;
    });
    return job;
}

namespace {
bool writeScanFile(const FolderTree& tree, const std::string& path, std::string& why);
}

ScanJob* ScanJob::save(std::shared_ptr<const FolderTree> tree, const std::string& path, QObject* parent)
{
    auto* job = new ScanJob(parent);
    job->start([tree = std::move(tree), path] {
        Result result;
        std::string why;
        if (!writeScanFile(*tree, path, why))
            result.error = QString::fromStdString(why.empty() ? std::string("write failed") : why);
        return result;
    });
    return job;
}

namespace {
bool writeScanFile(const FolderTree& tree, const std::string& path, std::string& why)
{
    const std::unique_ptr<ScanFileWriter> file = openScanForWriting(path, why);
    if (!file)
        return false;
    const ScanInfo info{"brimvale", BRIMVALE_VERSION, static_cast<int64_t>(std::time(nullptr))};
    bool ok = writeScan(tree, info, [&file](const char* bytes, size_t size) { return file->write(bytes, size); });
    ok = file->finish() && ok;
    why = file->error();
    return ok;
}
}   // namespace

ScanJob* ScanJob::remember(std::shared_ptr<const FolderTree> tree, QObject* parent)
{
    QtProfileStore store;
    if (!tree || tree->nodes.empty() || !remembersScans(store))
        return nullptr;
    auto* job = new ScanJob(parent);
    job->start([tree = std::move(tree)] {
        Result result;
        const std::string folder = scanCacheFolder();
        if (folder.empty()) {
            result.error = "no cache folder";
            return result;
        }
        const std::string& root = tree->nodes[0].name;
        const std::string last = folder + "/" + lastScanName(root);
        // Written whole first, then in place: a scan cut short by the end of
        // the program never stands for the last one.
        const std::string writing = folder + "/" + lastScanName(root) + ".writing.json.zst";
        std::string why;
        if (!writeScanFile(*tree, writing, why)) {
            result.error = QString::fromStdString(why);
            return result;
        }
        renameScan(last, folder + "/" + previousScanName(root));
        renameScan(writing, last);
        pruneScanCache(folder, kMostCachedScans, kMostCacheBytes);
        return result;
    });
    return job;
}

std::string ScanJob::previousScanOf(const std::string& root)
{
    const std::string folder = scanCacheFolder();
    if (folder.empty())
        return {};
    const std::string previous = folder + "/" + previousScanName(root);
    return QFileInfo::exists(QString::fromStdString(previous)) ? previous : std::string();
}

void ScanJob::start(std::function<Result()> work)
{
    run->arrived = [this] { QMetaObject::invokeMethod(this, &ScanJob::deliver, Qt::QueuedConnection); };
    const auto body = [work = std::move(work)](const std::shared_ptr<Run>& shared) {
        Result result = work();
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        if (shared->arrived)
            shared->arrived();
    };
    try {
        std::thread(body, run).detach();
    } catch (const std::system_error&) {
        body(run);   // no thread to be had: the work is done here, the result still comes queued
    }
}

void ScanJob::deliver()
{
    Result result;
    {
        const std::lock_guard lock(run->mutex);
        result = run->result;
    }
    emit finished(result);
}
