// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a saved scan, or saving a tree as one, off the UI thread: a scan
// of a large disk takes seconds either way. The result comes once, by a
// queued signal on the thread that made the job. Destroying the job leaves
// the work to end on its own thread, its result going nowhere.

#include "core/scan/ScanFile.h"
#include "core/scan/TreeDiff.h"
#include "ui/widgets/Handoff.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class ScanJob : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::shared_ptr<const FolderTree> tree;   // read: the scan's tree, or null
        ScanInfo info;
        QString error;   // empty when it went well
        std::shared_ptr<const DisplayedChanges> changes;   // compare: against `newer`
        std::shared_ptr<const FolderTree> newer;   // compare: the tree it was made against
    };

    // Reads the scan at `path` into a tree at `clusterSizes`.
    static ScanJob* read(const std::string& path, const std::vector<uint32_t>& clusterSizes, QObject* parent = nullptr);
    // Reads the older scan at `path` and compares it with `newer` by
    // `figure` at `sizeIndex`, as the window shows it.
    static ScanJob* compare(const std::string& path, std::shared_ptr<const FolderTree> newer, Figure figure,
                            size_t sizeIndex, size_t mostRows, QObject* parent = nullptr);
    // Saves `tree` as a scan at `path` (compressed by its name's ending).
    static ScanJob* save(std::shared_ptr<const FolderTree> tree, const std::string& path, QObject* parent = nullptr);
    // After a walk: `tree` kept as its folder's last scan in the cache (the
    // one kept before becomes its previous), unless the settings say not
    // to (then none: null).
    static ScanJob* remember(std::shared_ptr<const FolderTree> tree, QObject* parent = nullptr);
    // The cache's previous scan of the folder at `root`; empty when it has none.

signals:
    void finished(const ScanJob::Result& result);

private:
    explicit ScanJob(QObject* parent);
    void start(std::function<Result()> work);

    Handoff<Result> handoff;
};
