// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/ScanJob.h"
#include "ui/breakdown/MimeFileTypes.h"

#include "core/measure/FileTypes.h"
#include "core/scan/ScanCache.h"
#include "platform/ScanFiles.h"
#include "ui/app/QtProfileStore.h"

#include <QFileInfo>

#include <functional>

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
        assignFileTypes(*tree, typeOfExtensionByMime);
        result.tree = std::move(tree);
        result.info = read.info;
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
        if (const std::string why = saveScanFile(*tree, writing); !why.empty()) {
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
    handoff.start(this, std::move(work), [this](const Result& result) { emit finished(result); });
}
