// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/RemovalJob.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

// What the job's thread and the job share; the thread holds its own share.
struct RemovalJob::Run {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> removed{0};
    std::mutex mutex;   // guards what follows
    std::vector<RemovalOutcome> outcomes;
    // Posts the outcomes to the job; cleared by its destructor.
    std::function<void()> arrived;
};

RemovalJob::RemovalJob(Removal removal, std::vector<RemovalItem> what, std::string measuredRoot, QObject* parent)
    : QObject(parent), kind(removal), items(std::move(what)), root(std::move(measuredRoot)),
      run(std::make_shared<Run>())
{
    progressTimer.setInterval(100);
    connect(&progressTimer, &QTimer::timeout, this, [this] { emit progressed(run->removed.load()); });
}

RemovalJob::~RemovalJob()
{
    run->stop = true;
    const std::lock_guard lock(run->mutex);
    run->arrived = nullptr;
}

void RemovalJob::start()
{
    run->arrived = [this] { QMetaObject::invokeMethod(this, &RemovalJob::deliver, Qt::QueuedConnection); };
    progressTimer.start();
    const auto body = [removal = kind, what = items, measured = root](const std::shared_ptr<Run>& shared) {
        std::vector<RemovalOutcome> outcomes;
        const std::function<bool()> shouldStop = [&shared] { return shared->stop.load(); };
        for (const RemovalItem& item : what) {
            if (shared->stop.load()) {
                RemovalOutcome skipped;
                skipped.state = RemovalOutcome::Failed;
                outcomes.push_back(std::move(skipped));
                continue;
            }
            outcomes.push_back(removeItem(removal, item, measured, shouldStop, shared->removed));
        }
        const std::lock_guard lock(shared->mutex);
        shared->outcomes = std::move(outcomes);
        if (shared->arrived)
            shared->arrived();
    };
    try {
        std::thread(body, run).detach();
    } catch (const std::system_error&) {
        body(run);   // no thread to be had: the work is done here, the outcomes still come queued
    }
}

void RemovalJob::stop()
{
    run->stop = true;
}

void RemovalJob::deliver()
{
    progressTimer.stop();
    std::vector<RemovalOutcome> outcomes;
    {
        const std::lock_guard lock(run->mutex);
        outcomes = run->outcomes;
    }
    emit finished(outcomes);
}
