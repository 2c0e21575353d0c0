// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One measurement of a folder, off the UI thread. The job hands the walk to a
// thread of its own and reports on the thread that made it, by queued
// signals: the counts so far ten times a second, then the result once.
//
// Destroying the job abandons the walk: it is told to stop and nobody waits
// for it (ui/widgets/Handoff.h).

#include "core/measure/Measurement.h"
#include "ui/widgets/Handoff.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class MeasureJob : public QObject {
    Q_OBJECT
public:
    struct Request {
        std::string path;   // as the OS takes it, raw bytes
        bool includeSubfolders = true;
        bool allSizes = false;   // all six table sizes; else clusterSize
        uint32_t clusterSize = 0;   // 0: the drive's (asked on the walk's thread)
        std::optional<TargetFs> target;   // predict for the reference drive's filesystem
    };
    // One of the two, as the request asked; neither when the walk gave no
    // figure (the folder could not be opened, or memory ran out).
    struct Result {
        std::optional<FolderUse> use;
        std::optional<FolderUse> table;
        // Every folder's figures, at the size or sizes measured, with the
        // largest files; set whenever a figure is.
        std::shared_ptr<const FolderTree> tree;
        // Why the folder could not be read at all, when it could not: then
        // there is no figure.
        std::string problem;
        // What could not be read below it (the figures are then at least
        // what they say): how many folders and files, and the first few.
        uint64_t unreadFolders = 0;
        uint64_t unexaminedFiles = 0;
        std::vector<MeasureReport::Unreadable> firstUnread;
    };

    explicit MeasureJob(Request request, QObject* parent = nullptr);
    ~MeasureJob() override;

    // Starts the walk; call once.
    void start();

signals:
    void progressed(uint64_t folders, uint64_t files, uint64_t totalBytes);
    void finished(const MeasureJob::Result& result);

private:
    // What the walk's thread reads and the job sets, shared with the thread.
    struct Run;

    Request request;
    std::shared_ptr<Run> run;
    QTimer progressTimer;
    Handoff<Result> handoff;
};
