// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/WorkPool.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

void StatBatch::read(FolderSource& source, const std::atomic<bool>& stop)
{
    isRead = true;
    entries.reserve(kNames);
    for (size_t at = 0; at < names.size() && !stop.load(std::memory_order_relaxed);) {
        const ListedName listed{names.c_str() + at, false, ListedName::Other};
        at += std::strlen(listed.name) + 1;
        FolderEntry entry;
        if (source.readEntry(folder, listed, folderDevices, entry))
            entries.push_back(entry);
    }
}

bool WorkPool::hasTask()
{
    const std::lock_guard lock(mutex);
    return !tasks.empty();
}

void WorkPool::offer(Task task)
{
    {
        const std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    taskOrEnd.notify_one();
}

void WorkPool::learnFromHandedOver(uint64_t entries)
{
    // A subtree handed over that held fewer entries than this cost more to
    // hand over than to list.
    constexpr uint64_t kSmallTask = 64;
    constexpr uint32_t kMostFoldersBetweenOffers = 4096;
    const uint32_t now = foldersBetweenOffers.load(std::memory_order_relaxed);
    foldersBetweenOffers.store(entries < kSmallTask ? std::min(now * 2, kMostFoldersBetweenOffers) : 1,
                               std::memory_order_relaxed);
}

void WorkPool::handOut(StatBatch& batch)
{
    {
        const std::lock_guard lock(mutex);
        batches.push_back(&batch);
    }
    taskOrEnd.notify_one();
}

void WorkPool::settle(StatBatch& batch)
{
    std::unique_lock lock(mutex);
    if (batch.state == StatBatch::State::Queued) {
        std::erase(batches, &batch);
        batch.state = StatBatch::State::Done;
    }
    batchDone.wait(lock, [&batch] { return batch.state == StatBatch::State::Done; });
}

void WorkPool::fail(const std::string& why)
{
    {
        const std::lock_guard lock(mutex);
        if (failureText.empty())
            failureText = why;
    }
    stop = true;
}

std::string WorkPool::failure()
{
    const std::lock_guard lock(mutex);
    return failureText;
}

// Under the mutex: the walk ends once every worker is idle and no task is
// left (a lister waiting for its batches is not idle).
void WorkPool::endWhenAllIdle()
{
    if (idle != workers || !tasks.empty())
        return;
    finished = true;
    taskOrEnd.notify_all();
    ended.notify_all();
}

// Takes tasks and batches until the walk ends.
void WorkPool::serve(const Walker& walker)
{
    for (;;) {
        Task task;
        StatBatch* batch = nullptr;
        {
            std::unique_lock lock(mutex);
            idleWorkers = ++idle;
            endWhenAllIdle();
            taskOrEnd.wait(lock, [&] { return !batches.empty() || !tasks.empty() || finished; });
            if (!batches.empty()) {
                batch = batches.front();
                batches.pop_front();
                batch->state = StatBatch::State::Taken;
            } else if (tasks.empty()) {
                return;
            } else {
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            idleWorkers = --idle;
        }
        if (batch != nullptr) {
            batch->read(source, stop);
            {
                const std::lock_guard lock(mutex);
                batch->state = StatBatch::State::Done;
            }
            batchDone.notify_all();
            continue;
        }
        walker(std::move(task));
    }
}

bool WorkPool::startWorker(std::vector<std::thread>& threads, const std::function<Walker()>& newWalker)
{
    try {
        threads.emplace_back([this, walker = newWalker()] { serve(walker); });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

namespace {
// How long the first worker walks alone before the others start.
constexpr auto kFirstAlone = std::chrono::microseconds(1500);
}   // namespace

bool WorkPool::run(Task root, unsigned mostWorkers, const std::function<bool()>& shouldStop,
                   const std::function<Walker()>& newWalker)
{
    tasks.push_back(std::move(root));
    const unsigned asked = workers;
    if (asked == 1) {
        alone = true;
        serve(newWalker());
        return true;
    }
    // One worker first: a walk that ends within kFirstAlone (a small
    // folder) never pays for starting the others.
    std::vector<std::thread> threads;
    workers = 1;
    if (!startWorker(threads, newWalker)) {
        source.close(tasks.front().folder);
        tasks.clear();
        return false;
    }
    {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, kFirstAlone, [&] { return finished; })) {
            workers += asked - 1;   // before they start, so the walk cannot end without them
            lock.unlock();
            for (unsigned i = 1; i < asked; ++i) {
                if (!startWorker(threads, newWalker)) {
                    // Fewer threads than asked: the ones running do all the work.
                    const std::lock_guard again(mutex);
                    workers -= asked - i;
                    endWhenAllIdle();   // they may all be waiting already
                    mostWorkers = workers;
                    break;
                }
            }
        }
    }
    watch(mostWorkers, shouldStop, threads, newWalker);
    for (std::thread& thread : threads)
        thread.join();
    return true;
}

namespace {
using Clock = std::chrono::steady_clock;
// How a pool grows while the disk holds its workers back: looked at every
// kGrowthPeriod after the first (the start-up's own); when the busy workers
// (not idle) used less than kWaitingShare of their time on the CPU, and not
// because they waited for a CPU (other programs on the same CPUs: more
// workers would only take CPU time from them), they were mostly waiting for
// the disk (entries not cached; a warm walk keeps them at 0.9 to 1.0, a
// cold one at 0.4 to 0.8 here), and as many workers again join, up to the
// most the walk allows: the busy ones hand them work as they pass between
// folders. Unless they also waited for a CPU more than kQueuedAtMost of
// their time: then others hold the CPUs, and a worker that seems blocked
// waits for one that was preempted holding what it needs (its folder's
// handoff), which more workers would only make worse.
constexpr auto kGrowthPeriod = std::chrono::milliseconds(20);
constexpr double kWaitingShare = 0.75;
constexpr double kQueuedAtMost = 0.15;
}   // namespace

// On the calling thread while the pool walks: asks shouldStop every 10 ms
// and grows the pool.
void WorkPool::watch(unsigned mostWorkers, const std::function<bool()>& shouldStop, std::vector<std::thread>& threads,
                     const std::function<Walker()>& newWalker)
{
    std::unique_lock lock(mutex);
    Clock::time_point lastLook = Clock::now();
    double lastCpu = processCpuSeconds();
    double lastQueued = processWaitToRunSeconds();
    unsigned busySamples = 0, samples = 0;   // busy workers seen at each tick since the last look
    bool started = false;   // the first period, the pool's start-up, is not judged
    while (!ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return finished; })) {
        const unsigned running = workers;
        busySamples += running - idle;
        ++samples;
        lock.unlock();
        if (!stop && shouldStop && shouldStop())
            stop = true;
        const Clock::time_point now = Clock::now();
        if (running < mostWorkers && now - lastLook >= kGrowthPeriod) {
            const double cpu = processCpuSeconds();
            const double queued = processWaitToRunSeconds();
            const double busy = std::max(1.0, static_cast<double>(busySamples) / samples);
            const double span = std::chrono::duration<double>(now - lastLook).count() * busy;
            const double busyShare = (cpu - lastCpu) / span;
            const double queuedShare = (queued - lastQueued) / span;
            if (started && busyShare + queuedShare < kWaitingShare && queuedShare < kQueuedAtMost) {
                const unsigned more = std::min(running, mostWorkers - running);
                lock.lock();
                const bool grows = !finished;
                if (grows)
                    workers += more;   // before they start, so the walk cannot end without them
                lock.unlock();
                for (unsigned i = 0; grows && i < more; ++i) {
                    if (!startWorker(threads, newWalker)) {
                        lock.lock();
                        workers -= more - i;
                        endWhenAllIdle();
                        mostWorkers = 0;   // no more threads to be had
                        lock.unlock();
                        break;
                    }
                }
            }
            lastLook = now;
            lastCpu = cpu;
            lastQueued = queued;
            busySamples = samples = 0;
            started = true;
        }
        lock.lock();
    }
}
