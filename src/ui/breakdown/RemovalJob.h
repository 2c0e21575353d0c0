// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving items to the trash or deleting them, off the UI thread: a large
// folder's deletion takes minutes. The job reports how many entries went so
// far about ten times a second, then each item's outcome once, by queued
// signals on the thread that made it.
//
// Destroying the job (or stop()) tells a deletion to stop between entries;
// nobody waits for it, and its thread owns what it shares with the job.

#include "core/actions/Removal.h"
#include "ui/widgets/Handoff.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class RemovalJob : public QObject {
    Q_OBJECT
public:
    RemovalJob(Removal removal, std::vector<RemovalItem> items, std::string measuredRoot, QObject* parent = nullptr);
    ~RemovalJob() override;

    Removal removal() const { return kind; }
    // Starts the work; call once.
    void start();
    void stop();

signals:
    void progressed(uint64_t removed);
    // One outcome per item, in the order given.
    void finished(const std::vector<RemovalOutcome>& outcomes);

private:
    // What the job's thread reads and the job sets, shared with the thread.
    struct Run;

    Removal kind;
    std::vector<RemovalItem> items;
    std::string root;
    std::shared_ptr<Run> run;
    QTimer progressTimer;
    Handoff<std::vector<RemovalOutcome>> handoff;
};
