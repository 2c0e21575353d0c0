// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workers of one walk and the work they hand each other: subtrees
// (tasks) and a large folder's names whose status other workers read
// (batches). The walk ends when every worker is idle and no task is left.
// A pool of one runs on the calling thread: that is the single-threaded
// walk. A default pool grows while its workers wait on the disk.

#include "core/measure/DescriptorBudget.h"
#include "core/measure/FolderSource.h"
#include "core/measure/FolderTree.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Work for a worker: an open folder and its path. The walk's root is listed
// by the worker that takes it; a task handed over by another worker is a
// folder already listed and some of its subfolders (`names`), which the
// taker walks from the folder's own handle, so a folder moved meanwhile is
// still the one listed and a hand-over costs the same at any depth.
struct Task {
    FolderHandle folder = FolderHandle::None;   // the taker's to close
    uint64_t device = 0;
    std::string path;   // ends with '/'
    uint64_t record = kNoParent;   // with a tree wanted: the root's parent's record, or the listed folder's
    bool handedOver = false;
    std::string names;   // handed over: the subfolders to walk, each ending in '\0'
    DescriptorBudget::Promise promise;   // the descriptors whoever walks it may hold: its folder's among them
    uint64_t inode = 0;   // its folder's (known for a task not handed over)
    uint64_t ownSize = 0;   // its folder's own, likewise
    uint64_t ownAllocated = 0;
    ItemDetails details;
};

// Names of one large folder whose entries another worker reads (their
// status: the costly part of a listing), for the worker listing it to count;
// read through the lister's own handle, which it keeps open until the batch
// is settled.
struct StatBatch {
    enum class State { Queued, Taken, Done };
    static constexpr size_t kNames = 1024;
    FolderHandle folder = FolderHandle::None;
    bool folderDevices = false;
    std::string names;   // each ending in '\0'
    std::vector<FolderEntry> entries;   // read; their names point into `names`
    bool isRead = false;
    State state = State::Queued;   // under the pool's mutex

    void read(FolderSource& source, const std::atomic<bool>& stop);
};

class WorkPool {
public:
    // Walks one task; each worker has its own.
    using Walker = std::function<void(Task)>;

    WorkPool(FolderSource& folders, unsigned count) : source(folders), workers(count) { }
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Asked for, out of memory or of descriptors: no result either way.
    std::atomic<bool> stop{false};
    // Read without the lock, to decide whether to share.
    std::atomic<unsigned> idleWorkers{0};
    // Folders a worker enters between offers to an idle worker. Each subtree
    // handed over that turns out small (the side folders of a deep chain)
    // doubles it, a large one sets it back to one: handing over never costs
    // more than the walk it shares, and a wide tree is shared at once.
    std::atomic<uint32_t> foldersBetweenOffers{1};

    unsigned size() const { return workers.load(std::memory_order_relaxed); }
    // One worker, on the caller's thread: it asks shouldStop itself.
    bool onCallingThread() const { return alone; }

    // Whether a task waits for a worker (then none is offered).
    bool hasTask();
    void offer(Task task);
    void learnFromHandedOver(uint64_t entries);
    // A batch for an idle worker to read.
    void handOut(StatBatch& batch);
    // A batch handed out, no worker's when this returns: taken back when
    // none took it, else waited for.
    void settle(StatBatch& batch);
    // Stops the walk with a failure of its own (the first one kept).
    void fail(const std::string& why);
    std::string failure();

    // Walks from `root` until every worker is idle and no task is left. With
    // more than one worker, threads walk while the calling thread asks
    // `shouldStop` every 10 ms and grows the pool up to `mostWorkers` while
    // the workers wait on the disk. `newWalker()` gives each worker its walker.
    // False when not one thread could be started (nothing walked; the root
    // task is given back closed to the caller's source).
    bool run(Task root, unsigned mostWorkers, const std::function<bool()>& shouldStop,
             const std::function<Walker()>& newWalker);

private:
    void serve(const Walker& walker);
    void endWhenAllIdle();
    bool startWorker(std::vector<std::thread>& threads, const std::function<Walker()>& newWalker);
    void watch(unsigned mostWorkers, const std::function<bool()>& shouldStop, std::vector<std::thread>& threads,
               const std::function<Walker()>& newWalker);

    FolderSource& source;
    // Fewer than asked only when threads could not be started; more when the
    // pool grows (changed under the mutex, read anywhere).
    std::atomic<unsigned> workers;
    bool alone = false;
    std::mutex mutex;
    std::condition_variable taskOrEnd;   // workers wait here
    std::condition_variable ended;   // the calling thread waits here
    std::condition_variable batchDone;   // listers wait here for their batches
    std::deque<Task> tasks;
    std::deque<StatBatch*> batches;   // taken before tasks: a lister waits for them
    unsigned idle = 0;
    bool finished = false;
    std::string failureText;
};
