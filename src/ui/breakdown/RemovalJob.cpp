// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/RemovalJob.h"

#include <atomic>
#include <functional>

// Removes items one after another on another thread and reports through signals. The thread works
// on copies of the items and the root, and shares ownership of Run, whose two atomics carry the
// wish to stop one way and the count of removed entries the other. A timer polls that count until
// the outcomes arrive.
struct RemovalJob::Run {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> removed{0};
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
    handoff.cancel();
}

void RemovalJob::start()
{
    progressTimer.start();
    handoff.start(
        this,
        [removal = kind, what = items, measured = root, shared = run] {
            std::vector<RemovalOutcome> outcomes;
            const std::function<bool()> shouldStop = [&shared] { return shared->stop.load(); };
            for (const RemovalItem& item : what) {
                // After a stop the loop still runs to the end, so outcomes match items by
                // position: five items stopped before the third give five outcomes, the last three
                // failed and marked as stopped.
                if (shared->stop.load()) {
                    RemovalOutcome skipped;
                    skipped.state = RemovalOutcome::Failed;
                    skipped.stopped = true;
                    outcomes.push_back(std::move(skipped));
                    continue;
                }
                outcomes.push_back(removeItem(removal, item, measured, shouldStop, shared->removed));
            }
            return outcomes;
        },
        [this](const std::vector<RemovalOutcome>& outcomes) {
            progressTimer.stop();
            emit finished(outcomes);
        });
}

void RemovalJob::stop()
{
    run->stop = true;
}
