// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/ScanJob.h"
#include "ui/breakdown/MimeFileTypes.h"

#include "core/measure/FileTypes.h"
#include "core/scan/ScanCache.h"
#include "ui/app/QtProfileStore.h"

#include <functional>

// Reads, compares and saves scans away from the caller, one piece of work for each job. The static
// functions create the job, start it at once and return it, and the outcome comes with finished(),
// as an error text or as the data asked for. The work captures copies and shared pointers and not
// the job itself, so trees stay alive as long as it needs them.
ScanJob::ScanJob(QObject* parent) : QObject(parent)
{
}

ScanJob* ScanJob::read(const std::string& path, const std::vector<uint32_t>& clusterSizes, QObject* parent)
{
    auto* job = new ScanJob(parent);
    job->start([path, clusterSizes] {
        Result result;
        auto tree = std::make_shared<FolderTree>();
        const ScanRead read = readScanFile(path, clusterSizes, *tree);
        if (!read.ok) {
            result.error = QString::fromStdString(read.error);
            return result;
        }
        // Done within the job's work, so whoever receives the tree finds the file types already
        // filled in.
        assignFileTypes(*tree, typeOfExtensionByMime);
        result.tree = std::move(tree);
        result.info = read.info;
        return result;
    });
    return job;
}

ScanJob* ScanJob::compare(const std::string& path, std::shared_ptr<const FolderTree> newer, Figure figure,
                          size_t sizeIndex, size_t mostRows, QObject* parent)
{
    auto* job = new ScanJob(parent);
    job->start([path, newer = std::move(newer), figure, sizeIndex, mostRows] {
        Result result;
        FolderTree older;
        // The older scan is read at the newer tree's cluster sizes, so that sizeIndex means the
        // same size in both.
        const ScanRead read = readScanFile(path, newer->clusterSizes, older);
        if (!read.ok) {
            result.error = QString::fromStdString(read.error);
            return result;
        }
        result.info = read.info;
        result.changes =
            std::make_shared<const DisplayedChanges>(compareForDisplay(older, *newer, figure, sizeIndex, mostRows));
        // Handed back with the changes, so the receiver can tell which tree they were worked out
        // against.
        result.newer = newer;
        return result;
    });
    return job;
}

ScanJob* ScanJob::save(std::shared_ptr<const FolderTree> tree, const std::string& path, QObject* parent)
{
    auto* job = new ScanJob(parent);
    job->start([tree = std::move(tree), path] {
        Result result;
        result.error = QString::fromStdString(saveScanFile(*tree, path));
        return result;
    });
    return job;
}

ScanJob* ScanJob::remember(std::shared_ptr<const FolderTree> tree, QObject* parent)
{
    QtProfileStore store;
    // No job is made for a null or empty tree or when scans are not to be remembered, so callers
    // must expect null. The setting is read here, before any work starts.
    if (!tree || tree->nodes.empty() || !remembersScans(store))
        return nullptr;
    auto* job = new ScanJob(parent);
    job->start([tree = std::move(tree)] {
        Result result;
        result.error = QString::fromStdString(rememberScan(*tree));
        return result;
    });
    return job;
}

void ScanJob::start(std::function<Result()> work)
{
    handoff.start(this, std::move(work), [this](const Result& result) { emit finished(result); });
}
