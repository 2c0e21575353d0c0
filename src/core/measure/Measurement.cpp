#include "core/measure/Measurement.h"

#include "core/measure/FolderListing.h"
#include "core/volume/MountTable.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

std::string MeasureProgress::currentFolder() const
{
    const std::lock_guard lock(mutex);
    return current;
}

void MeasureProgress::setCurrentFolder(const std::string& path)
{
    const std::lock_guard lock(mutex);
    current = path;
}

namespace {

using Clock = std::chrono::steady_clock;

// Powers of two: add the cluster less one and clear the low bits.
uint64_t roundToTableSize(uint64_t size, int i)
{
    return (size + kTableClusterSizes[i] - 1) & ~uint64_t{kTableClusterSizes[i] - 1};
}

// What one worker counts, at one cluster size or at all six; the workers'
// figures are added up when the walk ends. Counts wrap at 2^32 and sums at
// 2^64 whatever the order, so the totals do not depend on the scheduling.
struct OneSize {
    uint32_t clusterSize = 0;
    FolderUse use{};

    void folder() { ++use.folders; }
    void file(uint64_t size, uint64_t allocated)
    {
        ++use.files;
        use.totalBytes += size;
        use.diskUse += roundToClusters(size, clusterSize);
        use.extras.allocatedBytes += allocated;
    }
    void add(const OneSize& other)
    {
        use.folders += other.use.folders;
        use.files += other.use.files;
        use.totalBytes += other.use.totalBytes;
        use.diskUse += other.use.diskUse;
        use.extras.allocatedBytes += other.use.extras.allocatedBytes;
    }
    // `repeats`: the sizes of the files met again through another hard link.
    void countLinksOnce(const std::vector<uint64_t>& repeats)
    {
        use.extras.linkedOnceFiles = use.files;
        use.extras.linkedOnceBytes = use.totalBytes;
        use.linkedOnceDiskUse = use.diskUse;
        for (uint64_t size : repeats) {
            --use.extras.linkedOnceFiles;
            use.extras.linkedOnceBytes -= size;
            use.linkedOnceDiskUse -= roundToClusters(size, clusterSize);
        }
    }
};

struct AllSizes {
    FolderUseTable table{};

    void folder() { ++table.folders; }
    void file(uint64_t size, uint64_t allocated)
    {
        ++table.files;
        table.totalBytes += size;
        for (int i = 0; i < 6; ++i)
            table.diskUse[i] += roundToTableSize(size, i);
        table.extras.allocatedBytes += allocated;
    }
    void add(const AllSizes& other)
    {
        table.folders += other.table.folders;
        table.files += other.table.files;
        table.totalBytes += other.table.totalBytes;
        for (int i = 0; i < 6; ++i)
            table.diskUse[i] += other.table.diskUse[i];
        table.extras.allocatedBytes += other.table.extras.allocatedBytes;
    }
    void countLinksOnce(const std::vector<uint64_t>& repeats)
    {
        table.extras.linkedOnceFiles = table.files;
        table.extras.linkedOnceBytes = table.totalBytes;
        for (int i = 0; i < 6; ++i)
            table.linkedOnceDiskUse[i] = table.diskUse[i];
        for (uint64_t size : repeats) {
            --table.extras.linkedOnceFiles;
            table.extras.linkedOnceBytes -= size;
            for (int i = 0; i < 6; ++i)
                table.linkedOnceDiskUse[i] -= roundToTableSize(size, i);
        }
    }
};

// A file of several hard links, to find the ones met more than once.
struct LinkedFile {
    uint64_t device;
    uint64_t inode;
    uint64_t size;
    bool operator<(const LinkedFile& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// The sizes of every meeting of a file after its first.
std::vector<uint64_t> repeatedSizes(std::vector<LinkedFile>& linked)
{
    std::sort(linked.begin(), linked.end());
    std::vector<uint64_t> repeats;
    for (size_t i = 1; i < linked.size(); ++i)
        if (linked[i].device == linked[i - 1].device && linked[i].inode == linked[i - 1].inode)
            repeats.push_back(linked[i].size);
    return repeats;
}

// A subtree for a worker: its folder, open, and its path for the progress.
struct Task {
    FolderHandle folder = -1;
    uint64_t device = 0;
    std::string path;   // ends with '/'
};

// What the workers of one walk share.
struct Shared {
    Shared(const MeasureOptions& walkOptions, std::vector<uint64_t> kernel, unsigned workerCount)
        : options(walkOptions), kernelDevices(std::move(kernel)), workers(workerCount)
    {
    }

    const MeasureOptions& options;
    const std::vector<uint64_t> kernelDevices;   // sorted
    unsigned workers;   // fewer than asked only when threads could not be started
    bool onCallingThread = false;   // one worker, on the caller's thread, asking shouldStop itself
    std::atomic<bool> stop{false};   // asked for, or out of memory: no result either way
    std::atomic<unsigned> idleWorkers{0};   // read without the lock, to decide whether to share

    std::mutex mutex;
    std::condition_variable taskOrEnd;   // workers wait here
    std::condition_variable ended;       // the calling thread waits here
    std::deque<Task> tasks;
    unsigned idle = 0;
    bool finished = false;

    // A folder on a kernel filesystem (proc, sysfs, ...) mounted below the
    // root is counted but not entered: the filesystem tells, not the path.
    bool isKernelMount(uint64_t device, uint64_t parentDevice) const
    {
        return device != parentDevice && std::binary_search(kernelDevices.begin(), kernelDevices.end(), device);
    }
};

// One folder on a worker's path from its subtree's top to the folder it is
// in: its open descriptor (or -1 while closed to stay within the budget) and
// the names of its subfolders not yet visited.
struct Frame {
    FolderHandle folder = -1;
    uint64_t device = 0;
    std::string name;      // in its parent; empty for the subtree's top
    std::string pending;   // names, each ending in '\0'
    size_t next = 0;

    bool hasPending() const { return next < pending.size(); }
    std::string takeName()
    {
        std::string taken(pending.c_str() + next);
        next += taken.size() + 1;
        return taken;
    }
    void dropPending()
    {
        pending.clear();
        pending.shrink_to_fit();
        next = 0;
    }
};

// A depth-first walk over one subtree at a time. It holds the chain of
// folders from the subtree's top to the one it lists, with at most `budget`
// of them open; a closed one is opened again from the nearest open one above
// it when the walk comes back to it, so any tree costs about one open per
// folder and the walk never follows a path through a link.
template <typename Counter>
class Worker {
public:
    Worker(Shared& walkShared, Counter initial, size_t openBudget)
        : counter(initial), shared(walkShared), budget(std::max<size_t>(openBudget, 2))
    {
    }

    void walk(Task task)
    {
        try {
            walkTree(std::move(task));
        } catch (const std::bad_alloc&) {
            shared.stop = true;
        }
        for (Frame& frame : chain)
            closeFolder(frame.folder);
        chain.clear();
        held = 0;
    }

    Counter counter;
    std::vector<LinkedFile> linked;   // files with more than one hard link, as met

private:
    void walkTree(Task task)
    {
        chain.clear();
        top = std::move(task.path);
        chain.push_back({task.folder, task.device, {}, {}, 0});
        held = 1;
        firstHeld = 1;
        list(chain.back());
        betweenFolders();
        while (!chain.empty() && !shared.stop.load(std::memory_order_relaxed)) {
            if (!chain.back().hasPending()) {
                if (chain.back().folder >= 0) {
                    closeFolder(chain.back().folder);
                    --held;
                }
                chain.pop_back();
                firstHeld = std::min(firstHeld, std::max<size_t>(chain.size(), 1));
                continue;
            }
            if (shared.workers > 1 && shared.idleWorkers.load(std::memory_order_relaxed) > 0)
                share();
            const size_t parent = chain.size() - 1;
            if (!chain[parent].hasPending())
                continue;
            std::string name = chain[parent].takeName();
            const FolderHandle parentFolder = reopen(parent);
            if (parentFolder < 0) {
                // Gone since it was listed: its subfolders were counted and add nothing.
                chain[parent].dropPending();
                betweenFolders();
                continue;
            }
            uint64_t device = 0;
            const FolderHandle child = enter(parentFolder, chain[parent].device, name, device);
            if (child < 0) {
                betweenFolders();
                continue;
            }
            chain.push_back({child, device, std::move(name), {}, 0});
            ++held;
            keepWithinBudget();
            list(chain.back());
            betweenFolders();
        }
    }

    void list(Frame& frame)
    {
        listing.start(frame.folder);
        FolderEntry entry;
        uint64_t folders = 0, files = 0, bytes = 0, entries = 0;
        const bool subfolders = shared.options.includeSubfolders;
        while (listing.next(entry)) {
            // A huge folder still stops promptly; what it had counted no
            // longer matters then.
            if ((++entries & 4095) == 0 && shared.stop.load(std::memory_order_relaxed))
                return;
            if (entry.isFolder) {
                if (!subfolders || entry.isDots)
                    continue;
                counter.folder();
                ++folders;
                frame.pending.append(entry.name, std::strlen(entry.name) + 1);
            } else {
                counter.file(entry.size, entry.allocated);
                if (entry.links > 1)
                    linked.push_back({frame.device, entry.inode, entry.size});
                ++files;
                bytes += entry.size;
            }
        }
        if (MeasureProgress* progress = shared.options.progress) {
            progress->folders.fetch_add(folders, std::memory_order_relaxed);
            progress->files.fetch_add(files, std::memory_order_relaxed);
            progress->totalBytes.fetch_add(bytes, std::memory_order_relaxed);
            const Clock::time_point now = Clock::now();
            if (now - lastPublished > std::chrono::milliseconds(50)) {
                lastPublished = now;
                progress->setCurrentFolder(pathOf(chain.size() - 1));
            }
        }
    }

    // Subfolder `name` of an open folder, opened to be listed, with its
    // device; -1 when it cannot be opened or is a kernel filesystem's mount
    // point (counted by its parent, not entered).
    FolderHandle enter(FolderHandle parent, uint64_t parentDevice, const std::string& name, uint64_t& device) const
    {
        const FolderHandle child = openSubfolder(parent, name.c_str());
        if (child < 0)
            return -1;
        device = folderDevice(child);
        if (shared.isKernelMount(device, parentDevice)) {
            closeFolder(child);
            return -1;
        }
        return child;
    }

    // With one worker the caller's callback is asked right here, after every
    // folder, as a single-threaded walk always did.
    void betweenFolders()
    {
        if (shared.onCallingThread && shared.options.shouldStop && shared.options.shouldStop())
            shared.stop = true;
    }

    // The open descriptor of chain[index], opening it and the closed ones
    // above it again from the nearest open one; -1 when that fails.
    FolderHandle reopen(size_t index)
    {
        if (chain[index].folder >= 0)
            return chain[index].folder;
        size_t from = index;
        while (from > 0 && chain[from].folder < 0)
            --from;
        if (chain[from].folder < 0)
            return -1;
        for (size_t k = from + 1; k <= index; ++k) {
            const FolderHandle folder = openSubfolder(chain[k - 1].folder, chain[k].name.c_str());
            if (folder < 0) {
                for (size_t gone = k; gone <= index; ++gone)
                    chain[gone].dropPending();
                return -1;
            }
            chain[k].folder = folder;
            ++held;
            firstHeld = std::min(firstHeld, k);
            keepWithinBudget();
        }
        return chain[index].folder;
    }

    // Closes the open folders nearest the top (never the top itself, which
    // nothing could open again) until at most `budget` are open.
    void keepWithinBudget()
    {
        while (held > budget) {
            while (firstHeld < chain.size() && chain[firstHeld].folder < 0)
                ++firstHeld;
            if (firstHeld >= chain.size() - 1)
                return;
            closeFolder(chain[firstHeld].folder);
            chain[firstHeld].folder = -1;
            --held;
        }
    }

    // Another worker is idle and nothing is queued: hand over the next
    // subfolder of the folder nearest the top, the one that most likely holds
    // the most work.
    void share()
    {
        {
            const std::lock_guard lock(shared.mutex);
            if (!shared.tasks.empty())
                return;
        }
        for (size_t i = 0; i < chain.size(); ++i) {
            Frame& frame = chain[i];
            if (!frame.hasPending() || frame.folder < 0)
                continue;
            // The last subfolder of the folder being listed stays: the
            // worker would only go idle itself.
            if (i == chain.size() - 1 && frame.pending.find('\0', frame.next) + 1 == frame.pending.size())
                return;
            const std::string name = frame.takeName();
            uint64_t device = 0;
            const FolderHandle child = enter(frame.folder, frame.device, name, device);
            if (child < 0)
                return;
            Task task{child, device, pathOf(i) + name + '/'};
            {
                const std::lock_guard lock(shared.mutex);
                shared.tasks.push_back(std::move(task));
            }
            shared.taskOrEnd.notify_one();
            return;
        }
    }

    std::string pathOf(size_t index) const
    {
        std::string path = top;
        for (size_t k = 1; k <= index && k < chain.size(); ++k) {
            path += chain[k].name;
            path += '/';
        }
        return path;
    }

    Shared& shared;
    const size_t budget;
    std::vector<Frame> chain;
    size_t held = 0;        // open descriptors in the chain
    size_t firstHeld = 1;   // no open one above this index but the top
    std::string top;        // the subtree's path
    FolderListing listing;
    Clock::time_point lastPublished{};
};

// Takes tasks until every worker is idle and none is left.
template <typename Counter>
void serve(Shared& shared, Worker<Counter>& worker)
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(shared.mutex);
            shared.idleWorkers = ++shared.idle;
            if (shared.idle == shared.workers && shared.tasks.empty()) {
                shared.finished = true;
                shared.taskOrEnd.notify_all();
                shared.ended.notify_all();
            }
            shared.taskOrEnd.wait(lock, [&] { return !shared.tasks.empty() || shared.finished; });
            if (shared.tasks.empty())
                return;
            task = std::move(shared.tasks.front());
            shared.tasks.pop_front();
            shared.idleWorkers = --shared.idle;
        }
        worker.walk(std::move(task));
    }
}

unsigned workerCount(unsigned asked)
{
    if (asked != 0)
        return asked;
    return std::max(1u, std::thread::hardware_concurrency());
}

// The walk behind both measurements. nullopt when it was stopped or ran out
// of memory (both set the stop flag); a root that cannot be opened measures as empty.
template <typename Counter>
std::optional<Counter> measure(const std::string& root, Counter empty, const MeasureOptions& options)
{
    const FolderHandle rootFolder = openRootFolder(root);
    if (rootFolder < 0) {
        if (options.shouldStop && options.shouldStop())
            return std::nullopt;
        empty.countLinksOnce({});
        return empty;
    }
    std::string rootPath = root;
    if (rootPath.back() != '/')
        rootPath += '/';
    if (options.progress != nullptr)
        options.progress->setCurrentFolder(rootPath);

    const unsigned workers = workerCount(options.threads);
    Shared shared(options, options.includeSubfolders ? listKernelFilesystemDevices() : std::vector<uint64_t>{},
                  workers);
    // Every worker may keep this many folders open; a few are left for the
    // rest of the program and the tasks in the queue.
    const size_t budget = std::clamp<size_t>((std::max<size_t>(openFolderLimit(), 64) - 64) / (2 * workers + 1), 8, 256);
    Task rootTask{rootFolder, folderDevice(rootFolder), rootPath};

    Counter total = empty;
    std::vector<LinkedFile> linked;
    if (options.threads == 1) {
        shared.onCallingThread = true;
        Worker<Counter> worker(shared, empty, budget);
        worker.walk(std::move(rootTask));
        total = worker.counter;
        linked = std::move(worker.linked);
    } else {
        std::vector<std::unique_ptr<Worker<Counter>>> pool;
        for (unsigned i = 0; i < workers; ++i)
            pool.push_back(std::make_unique<Worker<Counter>>(shared, empty, budget));
        shared.tasks.push_back(std::move(rootTask));
        std::vector<std::thread> threads;
        try {
            for (auto& worker : pool)
                threads.emplace_back([&shared, &worker] { serve(shared, *worker); });
        } catch (const std::system_error&) {
            if (threads.empty()) {
                // No thread at all: walk on this one.
                closeFolder(shared.tasks.front().folder);
                return measure(root, empty, MeasureOptions{options.includeSubfolders, options.shouldStop, 1,
                                                           options.progress});
            }
            // Fewer threads than asked: the ones running do all the work.
            const std::lock_guard lock(shared.mutex);
            shared.workers = static_cast<unsigned>(threads.size());
            if (shared.idle == shared.workers && shared.tasks.empty()) {
                shared.finished = true;   // they may all be waiting already
                shared.taskOrEnd.notify_all();
            }
        }
        std::unique_lock lock(shared.mutex);
        while (!shared.ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return shared.finished; })) {
            lock.unlock();
            if (!shared.stop && options.shouldStop && options.shouldStop())
                shared.stop = true;
            lock.lock();
        }
        lock.unlock();
        for (std::thread& thread : threads)
            thread.join();
        for (const auto& worker : pool) {
            total.add(worker->counter);
            linked.insert(linked.end(), worker->linked.begin(), worker->linked.end());
        }
    }
    if (shared.stop)
        return std::nullopt;
    try {
        total.countLinksOnce(repeatedSizes(linked));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return total;
}

}  // namespace

std::optional<FolderUse> measureFolder(const std::string& root, uint32_t clusterSize, const MeasureOptions& options)
{
    if (clusterSize == 0)
        return std::nullopt;
    OneSize empty;
    empty.clusterSize = clusterSize;
    const std::optional<OneSize> result = measure(root, empty, options);
    return result ? std::optional(result->use) : std::nullopt;
}

std::optional<FolderUseTable> measureFolderAllSizes(const std::string& root, const MeasureOptions& options)
{
    const std::optional<AllSizes> result = measure(root, AllSizes{}, options);
    return result ? std::optional(result->table) : std::nullopt;
}
