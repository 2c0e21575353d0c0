// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/Measurement.h"

#include "core/measure/FolderListing.h"
#include "core/volume/MountTable.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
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

// What one worker counts, at N cluster sizes at once (one for a plain
// measurement, the six of the size table); the workers' figures are added
// up when the walk ends. Counts wrap at 2^32 and sums at 2^64 whatever the
// order, so the totals do not depend on the scheduling.
template <size_t N>
struct SizeCounter {
    std::array<uint32_t, N> clusterSizes{};
    uint32_t folders = 0;
    uint32_t files = 0;
    uint64_t totalBytes = 0;
    std::array<uint64_t, N> diskUse{};
    FolderExtras extras{};
    std::array<uint64_t, N> linkedOnceDiskUse{};

    // A power of two (every size but a filesystem's odd one) is rounded by
    // masking, which is what keeps six sizes per file cheap.
    uint64_t rounded(uint64_t size, size_t i) const
    {
        const uint32_t cluster = clusterSizes[i];
        return (cluster & (cluster - 1)) == 0 ? (size + cluster - 1) & ~uint64_t{cluster - 1}
                                              : roundToClusters(size, cluster);
    }
    void folder() { ++folders; }
    void file(uint64_t size, uint64_t allocated)
    {
        ++files;
        totalBytes += size;
        for (size_t i = 0; i < N; ++i)
            diskUse[i] += rounded(size, i);
        extras.allocatedBytes += allocated;
    }
    void add(const SizeCounter& other)
    {
        folders += other.folders;
        files += other.files;
        totalBytes += other.totalBytes;
        for (size_t i = 0; i < N; ++i)
            diskUse[i] += other.diskUse[i];
        extras.allocatedBytes += other.extras.allocatedBytes;
        extras.targetBytes += other.extras.targetBytes;
        extras.targetTooLarge += other.extras.targetTooLarge;
    }
    // `repeats`: the sizes of the files met again through another hard link.
    void countLinksOnce(const std::vector<uint64_t>& repeats)
    {
        extras.linkedOnceFiles = files;
        extras.linkedOnceBytes = totalBytes;
        linkedOnceDiskUse = diskUse;
        for (uint64_t size : repeats) {
            --extras.linkedOnceFiles;
            extras.linkedOnceBytes -= size;
            for (size_t i = 0; i < N; ++i)
                linkedOnceDiskUse[i] -= rounded(size, i);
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

// Work for a worker: a folder and its path. The walk's root is listed by
// the worker that takes it; a task handed over by another worker is a folder
// already listed and some of its subfolders (`names`), which the taker walks.
// Alone, the walk's root comes open; in a pool every task's folder is opened
// by its taker, from the root by its path (workers have descriptors of their
// own), and must still be on the filesystem it was found on.
struct Task {
    FolderHandle folder = FolderHandle::None;
    uint64_t device = 0;
    std::string path;   // ends with '/'
    uint64_t record = kNoParent;   // with a tree wanted: the root's parent's record, or the listed folder's
    bool handedOver = false;
    std::string names;   // handed over: the subfolders to walk, each ending in '\0'
};

// A subtree handed over to an idle worker that holds fewer entries than this
// cost more to hand over than to list.
constexpr uint64_t kSmallTask = 64;
constexpr uint32_t kMostFoldersBetweenOffers = 4096;

// Names of one large folder whose entries another worker reads (their
// status: the costly part of a listing), for the worker listing it to count.
// The reader opens the folder by its path; what it could not read (the
// folder moved meanwhile, or no descriptor to be had), the lister reads.
struct StatBatch {
    enum class State { Queued, Taken, Done };
    std::string path;   // the folder's, ending with '/'
    uint64_t device = 0;   // the folder's filesystem, which the reader must find at `path`
    bool folderDevices = false;
    std::string names;   // each ending in '\0'
    std::vector<FolderEntry> entries;   // read; their names point into `names`
    bool isRead = false;
    State state = State::Queued;   // under the walk's mutex

    // Read in the open folder `folder`.
    void read(FolderHandle folder, const std::atomic<bool>& stop)
    {
        isRead = true;
        entries.reserve(kStatBatchNames);
        for (size_t at = 0; at < names.size() && !stop.load(std::memory_order_relaxed);) {
            const ListedName listed{names.c_str() + at, false, ListedName::Other};
            at += std::strlen(listed.name) + 1;
            FolderEntry entry;
            if (readEntry(folder, listed, folderDevices, entry))
                entries.push_back(entry);
        }
    }
    static constexpr size_t kStatBatchNames = 1024;
};
// A listing shares its names with idle workers once it has this many entries.
constexpr uint64_t kLargeListing = 4096;

// A worker's list of folders it could not list, and how many there were.
struct UnreadableList {
    uint64_t count = 0;
    std::vector<MeasureReport::Unreadable> kept;

    void add(std::string path, FolderError error)
    {
        ++count;
        if (kept.size() < MeasureReport::kMaxUnreadableKept)
            kept.push_back({std::move(path), errorText(error)});
    }
};

// Descriptors: a running worker may always hold three (its subtree's top,
// the folder it lists and the subfolder it opens), and a queued task is
// promised three for when a worker takes it. `committed` is that
// promise summed, plus whatever workers keep open beyond three to spare
// themselves reopening; it never passes `capacity`, what the process could
// open when the walk began. So no worker ever waits for a descriptor that
// another worker holds while waiting itself.
constexpr size_t kEssentialDescriptors = 3;

// What the workers of one walk share.
struct Shared {
    Shared(const MeasureOptions& walkOptions, std::vector<uint64_t> kernel, unsigned workerCount, size_t descriptors)
        : options(walkOptions), kernelDevices(std::move(kernel)), workers(workerCount), capacity(descriptors)
    {
    }

    const MeasureOptions& options;
    const std::vector<uint64_t> kernelDevices;   // sorted
    // Fewer than asked only when threads could not be started; more when the
    // pool grows (changed under the mutex, read anywhere).
    std::atomic<unsigned> workers;
    const size_t capacity;
    // In a pool: the root, open on the calling thread while the walk lasts,
    // from which workers open by path what other workers found.
    FolderHandle root = FolderHandle::None;
    size_t rootLength = 0;   // the root's path's, with its '/'
    std::atomic<size_t> committed{kEssentialDescriptors};   // the root task's
    bool onCallingThread = false;   // one worker, on the caller's thread, asking shouldStop itself
    std::atomic<bool> stop{false};   // asked for, out of memory or of descriptors: no result either way
    std::atomic<unsigned> idleWorkers{0};   // read without the lock, to decide whether to share
    // Folders a worker enters between offers to an idle worker. Each subtree
    // handed over that turns out small (the side folders of a deep chain)
    // doubles it, a large one sets it back to one: handing over never costs
    // more than the walk it shares, and a wide tree is shared at once.
    std::atomic<uint32_t> foldersBetweenOffers{1};

    std::mutex mutex;
    std::condition_variable taskOrEnd;   // workers wait here
    std::condition_variable ended;   // the calling thread waits here
    std::deque<Task> tasks;
    std::deque<StatBatch*> batches;   // taken before tasks: a lister waits for them
    std::condition_variable batchDone;   // listers wait here for their batches
    unsigned idle = 0;
    bool finished = false;
    std::string failure;   // under the mutex

    // A folder on a kernel filesystem (proc, sysfs, ...) mounted below the
    // root is counted but not entered: the filesystem tells, not the path.
    bool isKernelMount(uint64_t device, uint64_t parentDevice) const
    {
        return device != parentDevice && std::binary_search(kernelDevices.begin(), kernelDevices.end(), device);
    }

    bool reserve(size_t count)
    {
        size_t now = committed.load(std::memory_order_relaxed);
        do {
            if (now + count > capacity)
                return false;
        } while (!committed.compare_exchange_weak(now, now + count, std::memory_order_relaxed));
        return true;
    }
    void release(size_t count) { committed.fetch_sub(count, std::memory_order_relaxed); }

    // Under the mutex: the walk ends once every worker is idle and no task
    // is left (a lister waiting for its batches is not idle).
    void endWhenAllIdle()
    {
        if (idle != workers || !tasks.empty())
            return;
        finished = true;
        taskOrEnd.notify_all();
        ended.notify_all();
    }

    void learnFromHandedOver(uint64_t entries)
    {
        const uint32_t now = foldersBetweenOffers.load(std::memory_order_relaxed);
        foldersBetweenOffers.store(entries < kSmallTask ? std::min(now * 2, kMostFoldersBetweenOffers) : 1,
                                   std::memory_order_relaxed);
    }

    // A batch handed out, no worker's when this returns: taken back when
    // none took it, else waited for.
    void settle(StatBatch& batch)
    {
        std::unique_lock lock(mutex);
        if (batch.state == StatBatch::State::Queued) {
            std::erase(batches, &batch);
            batch.state = StatBatch::State::Done;
        }
        batchDone.wait(lock, [&batch] { return batch.state == StatBatch::State::Done; });
    }

    // A pool's worker reads a batch another worker found.
    void readFound(StatBatch& batch)
    {
        const OpenedFolder folder = openFound(batch.path, batch.device);
        if (folder.folder == FolderHandle::None)
            return;
        batch.read(folder.folder, stop);
        closeFolder(folder.folder);
    }

    // The folder a worker found at `path` on filesystem `device`, opened
    // from the root; ENOENT when a folder of another filesystem is there now
    // (mounted since: never walked in its place). Inode numbers are not
    // compared: on FAT, exFAT and many FUSE filesystems they are made up
    // afresh when the folder is read again, so a folder would look replaced.
    OpenedFolder openFound(const std::string& path, uint64_t device) const
    {
        OpenedFolder opened = openFolderBelow(root, std::string_view(path).substr(rootLength));
        if (opened.folder != FolderHandle::None && folderDevice(opened.folder) != device) {
            closeFolder(opened.folder);
            opened = {FolderHandle::None, ENOENT};
        }
        return opened;
    }

    void fail(const std::string& why)
    {
        {
            const std::lock_guard lock(mutex);
            if (failure.empty())
                failure = why;
        }
        stop = true;
    }
};

// One folder on a worker's path from its subtree's top to the folder it is
// in: its open descriptor (or None while closed to save descriptors) and the
// names of its subfolders not yet visited.
struct Frame {
    FolderHandle folder = FolderHandle::None;
    uint64_t device = 0;
    std::string name;   // in its parent; empty for the subtree's top
    std::string pending;   // names, each ending in '\0'
    size_t next = 0;
    uint64_t record = kNoParent;   // with a tree wanted, once listed
    size_t pathLength = 0;   // its path's length in the worker's `path`, with its '/'

    bool hasPending() const { return next < pending.size(); }
    const char* peekName() const { return pending.c_str() + next; }
    std::string takeName()
    {
        std::string taken(peekName());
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

using Clock = std::chrono::steady_clock;
// How long a worker waits for the system to give back descriptors that
// something outside the walk took, before the walk fails.
constexpr auto kDescriptorPatience = std::chrono::seconds(2);

// A depth-first walk over one subtree at a time. It holds the chain of
// folders from the subtree's top to the one it lists, with at most `budget`
// of them open (fewer when descriptors run short); a closed one is opened
// again from the nearest open one above it when the walk comes back to it,
// so any tree costs about one open per folder and the walk never follows a
// path through a link.
template <typename Counter>
class Worker {
public:
    Worker(Shared& walkShared, Counter initial, size_t openBudget, uint32_t recordLot)
        : counter(initial), shared(walkShared), budget(std::max<size_t>(openBudget, 2)), lot(recordLot)
    {
    }

    void walk(Task task)
    {
        const bool handedOver = task.handedOver;
        entriesInTask = 0;
        try {
            walkTree(std::move(task));
        } catch (const std::bad_alloc&) {
            shared.stop = true;
        }
        if (handedOver)
            shared.learnFromHandedOver(entriesInTask);
        for (Frame& frame : chain)
            if (frame.folder != FolderHandle::None)
                closeHeld(frame.folder);
        chain.clear();
        shared.release(kEssentialDescriptors);   // the task's promise
    }

    Counter counter;
    std::vector<LinkedFile> linked;   // files with more than one hard link, as met
    UnreadableList unreadable;
    // With a tree wanted: each listed folder's record (in a deque, which
    // grows without copying), and this worker's largest files (a heap, the
    // smallest of them in front).
    RecordLot records;
    std::vector<LargeFile> largest;

private:
    void walkTree(Task task)
    {
        chain.clear();
        top = std::move(task.path);
        path = top;
        firstPending = 0;
        topParent = task.record;
        held = 0;
        firstHeld = 1;
        if (task.folder == FolderHandle::None) {
            const OpenedFolder opened = openHeld([&] { return shared.openFound(top, task.device); }, 0);
            if (opened.folder == FolderHandle::None) {
                if (opened.error != 0)
                    unreadable.add(top, opened.error);
                return;
            }
            task.folder = opened.folder;
        } else {
            held = 1;
        }
        chain.push_back({task.folder, task.device, {}, {}, 0});
        chain.back().pathLength = path.size();
        if (task.handedOver) {
            // Listed by the worker that handed it over: only its subfolders are new.
            chain.back().pending = std::move(task.names);
            chain.back().record = task.record;
        } else {
            list(chain.back());
        }
        betweenFolders();
        while (!chain.empty() && !shared.stop.load(std::memory_order_relaxed)) {
            if (!chain.back().hasPending()) {
                if (chain.back().folder != FolderHandle::None)
                    closeHeld(chain.back().folder);
                chain.pop_back();
                firstHeld = std::min(firstHeld, std::max<size_t>(chain.size(), 1));
                firstPending = std::min(firstPending, chain.size());
                continue;
            }
            if (shared.workers > 1 && shared.idleWorkers.load(std::memory_order_relaxed) > 0 &&
                ++sinceOffered >= shared.foldersBetweenOffers.load(std::memory_order_relaxed)) {
                sinceOffered = 0;
                share();
            }
            const size_t parent = chain.size() - 1;
            if (!chain[parent].hasPending())
                continue;
            const FolderHandle parentFolder = reopen(parent);
            if (parentFolder == FolderHandle::None) {
                if (shared.stop.load(std::memory_order_relaxed))
                    break;
                // Gone since it was listed: its subfolders were counted and
                // cannot be listed.
                betweenFolders();
                continue;
            }
            std::string name = chain[parent].takeName();
            uint64_t device = 0;
            const OpenedFolder child = enter(parentFolder, chain[parent].device, name, device, parent);
            if (child.folder == FolderHandle::None) {
                if (child.error != 0)
                    unreadable.add(pathOf(parent) + name, child.error);
                betweenFolders();
                continue;
            }
            path.resize(chain[parent].pathLength);
            path += name;
            path += '/';
            chain.push_back({child.folder, device, std::move(name), {}, 0});
            chain.back().pathLength = path.size();
            keepWithinBudget();
            list(chain.back());
            betweenFolders();
        }
    }

    void list(Frame& frame)
    {
        const bool keepTree = shared.options.tree != nullptr;
        const Counter before = keepTree ? counter : Counter{};
        const MeasureOptions& options = shared.options;
        listing.start(frame.folder, options.oneFileSystem);
        FolderEntry entry;
        uint64_t folders = 0, files = 0, bytes = 0, entries = 0;
        const bool subfolders = shared.options.includeSubfolders;
        const TargetFs* target = options.target ? &*options.target : nullptr;
        FolderEntries names;
        const auto count = [&](const FolderEntry& listed) {
            if (listed.isFolder) {
                if (!subfolders || listed.isDots)
                    return;
                // Another filesystem's mount point (0: its device could not be read).
                if (options.oneFileSystem && listed.device != 0 && listed.device != frame.device)
                    return;
                counter.folder();
                ++folders;
                const size_t nameLength = std::strlen(listed.name);
                frame.pending.append(listed.name, nameLength + 1);
                if (target)
                    names.add(std::string_view(listed.name, nameLength));
            } else {
                counter.file(listed.size, listed.allocated);
                if (listed.links > 1)
                    linked.push_back({listed.device, listed.inode, listed.size});
                ++files;
                bytes += listed.size;
                if (keepTree)
                    offerLargeFile(listed);
                if (target)
                    predictFor(*target, listed, names);
            }
        };
        // A large listing's statuses are read by idle workers too, when the
        // order of its names does not matter (a prediction numbers them).
        const bool mayShare = shared.workers > 1 && !target;
        while (!(mayShare && entries >= kLargeListing && shared.idleWorkers.load(std::memory_order_relaxed) > 0) &&
               listing.next(entry)) {
            // A huge folder still stops promptly; what it had counted no
            // longer matters then.
            if ((++entries & 4095) == 0) {
                betweenFolders();
                if (shared.stop.load(std::memory_order_relaxed))
                    return;
            }
            if (!options.excludedNames.empty() && !entry.isDots && isExcluded(entry.name))
                continue;
            count(entry);
        }
        if (mayShare && entries >= kLargeListing && !listShared(frame, entries, count))
            return;
        entriesInTask += entries;
        if (target)
            counter.extras.targetBytes += predictFolder(*target, names, utf16Length(folderName(frame)));
        if (keepTree)
            record(frame, figuresSince(before));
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

    // The rest of a large listing: its names in batches, each read by an
    // idle worker when there is one (here otherwise), then counted here in
    // any order, since sums do not depend on it. False when the walk stops.
    template <typename Count>
    bool listShared(Frame& frame, uint64_t& entries, const Count& count)
    {
        const MeasureOptions& options = shared.options;
        std::vector<std::unique_ptr<StatBatch>> handedOut;
        // However this ends, no batch is left with a worker that still reads
        // the folder: the queued ones are taken back, the taken ones awaited.
        struct Collect {
            Shared& shared;
            std::vector<std::unique_ptr<StatBatch>>& batches;
            ~Collect()
            {
                for (auto& batch : batches)
                    shared.settle(*batch);
            }
        } collect{shared, handedOut};
        const std::string folderPath = pathOf(chain.size() - 1);
        const auto fresh = [&] {
            auto made = std::make_unique<StatBatch>();
            made->path = folderPath;
            made->device = frame.device;
            made->folderDevices = options.oneFileSystem;
            return made;
        };
        const auto countRead = [&](const StatBatch& read) {
            for (const FolderEntry& one : read.entries)
                count(one);
        };
        std::unique_ptr<StatBatch> batch = fresh();
        size_t inBatch = 0;
        ListedName listed;
        FolderEntry entry;
        while (listing.nextName(listed)) {
            if ((++entries & 4095) == 0) {
                betweenFolders();
                if (shared.stop.load(std::memory_order_relaxed))
                    return false;
            }
            if (!options.excludedNames.empty() && !listed.isDots && isExcluded(listed.name))
                continue;
            if (listed.kind != ListedName::Other) {
                // Folders (and names of no known kind) keep their place here.
                if (readEntry(frame.folder, listed, options.oneFileSystem, entry))
                    count(entry);
                continue;
            }
            batch->names.append(listed.name, std::strlen(listed.name) + 1);
            if (++inBatch < StatBatch::kStatBatchNames)
                continue;
            if (shared.idleWorkers.load(std::memory_order_relaxed) == 0) {
                batch->read(frame.folder, shared.stop);   // nobody to take it
                countRead(*batch);
            } else {
                {
                    const std::lock_guard lock(shared.mutex);
                    shared.batches.push_back(batch.get());
                }
                shared.taskOrEnd.notify_one();
                handedOut.push_back(std::move(batch));
            }
            batch = fresh();
            inBatch = 0;
        }
        batch->read(frame.folder, shared.stop);
        countRead(*batch);
        for (auto& out : handedOut) {
            shared.settle(*out);
            if (!out->isRead)
                out->read(frame.folder, shared.stop);
            countRead(*out);
        }
        return !shared.stop.load(std::memory_order_relaxed);
    }

    bool isExcluded(const char* name) const
    {
        return std::any_of(shared.options.excludedNames.begin(), shared.options.excludedNames.end(),
                           [name](const std::string& pattern) { return nameMatchesPattern(pattern, name); });
    }

    // Subfolder `name` of chain[parent], opened to be listed, with its
    // device; None when it cannot be opened (with the reason) or is a kernel
    // filesystem's mount point (counted by its parent, not entered; no
    // reason), or when the walk stops for lack of descriptors.
    OpenedFolder enter(FolderHandle parentFolder, uint64_t parentDevice, const std::string& name, uint64_t& device,
                       size_t parent)
    {
        const OpenedFolder child = openHeld([&] { return openSubfolder(parentFolder, name.c_str()); }, parent);
        if (child.folder == FolderHandle::None)
            return child;
        device = folderDevice(child.folder);
        if (shared.isKernelMount(device, parentDevice)) {
            closeHeld(child.folder);
            return {};
        }
        return child;
    }

    // Opens a folder with `open` as one of this worker's descriptors.
    // When the walk or the system has none to spare, closes the open folders
    // of the chain below `keep` (they can be opened again) and, when none is
    // left to close, waits for the rest of the walk or the program to give
    // some back. None with the reason when the folder itself cannot be opened;
    // None without one when the walk stops.
    template <typename Open>
    OpenedFolder openHeld(const Open& open, size_t keep)
    {
        Clock::time_point waitingSince{};
        for (;;) {
            const bool extra = held >= kEssentialDescriptors;
            if (extra && !shared.reserve(1)) {
                if (closeOne(keep))
                    continue;
                // Nothing left to close: counted past the promise all the
                // same, so that closing it later gives back what was taken.
                shared.committed.fetch_add(1, std::memory_order_relaxed);
            }
            const OpenedFolder opened = open();
            if (opened.folder != FolderHandle::None) {
                ++held;
                return opened;
            }
            if (extra)
                shared.release(1);
            if (!isOutOfDescriptors(opened.error))
                return opened;
            // The system has none: something outside the walk holds them.
            if (closeOne(keep))
                continue;
            if (shared.stop.load(std::memory_order_relaxed))
                return {};   // stopped while waiting: no failure of the walk's own
            const Clock::time_point now = Clock::now();
            if (waitingSince == Clock::time_point{})
                waitingSince = now;
            if (now - waitingSince > kDescriptorPatience) {
                shared.fail(errorText(opened.error));
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void closeHeld(FolderHandle folder)
    {
        closeFolder(folder);
        if (held-- > kEssentialDescriptors)
            shared.release(1);
    }

    // Closes the open folder nearest the top of the chain above index `keep`
    // (never the top itself, which nothing could open again); false when
    // there is none.
    bool closeOne(size_t keep)
    {
        while (firstHeld < chain.size() && chain[firstHeld].folder == FolderHandle::None)
            ++firstHeld;
        if (firstHeld >= keep || firstHeld >= chain.size())
            return false;
        closeHeld(chain[firstHeld].folder);
        chain[firstHeld].folder = FolderHandle::None;
        return true;
    }

    // With one worker the caller's callback is asked right here, after every
    // folder and every few thousand entries, as a single-threaded walk always did.
    void betweenFolders()
    {
        if (shared.onCallingThread && shared.options.shouldStop && shared.options.shouldStop())
            shared.stop = true;
    }

    // The open descriptor of chain[index], opening it and the closed ones
    // above it again from the nearest open one; None when that fails (the
    // folder that failed is reported and its pending subfolders dropped) or
    // the walk stops.
    FolderHandle reopen(size_t index)
    {
        if (chain[index].folder != FolderHandle::None)
            return chain[index].folder;
        size_t from = index;
        while (from > 0 && chain[from].folder == FolderHandle::None)
            --from;
        if (chain[from].folder == FolderHandle::None)
            return FolderHandle::None;
        for (size_t k = from + 1; k <= index; ++k) {
            const OpenedFolder opened =
                openHeld([&] { return openSubfolder(chain[k - 1].folder, chain[k].name.c_str()); }, k - 1);
            if (opened.folder == FolderHandle::None) {
                if (opened.error != 0)
                    unreadable.add(pathOf(k), opened.error);
                for (size_t gone = k; gone <= index; ++gone)
                    chain[gone].dropPending();
                return FolderHandle::None;
            }
            chain[k].folder = opened.folder;
            firstHeld = std::min(firstHeld, k);
            keepWithinBudget();
        }
        return chain[index].folder;
    }

    // Closes the open folders nearest the top (never the top itself, nor the
    // last) until at most `budget` are open.
    void keepWithinBudget()
    {
        while (held > budget && closeOne(chain.size() - 1)) { }
    }

    // Another worker is idle and nothing is queued: hand over half the
    // subfolders not yet visited of the folder nearest the top that has any
    // (the ones most likely to hold the most work; a folder of thousands of
    // small subfolders is shared as a whole, not one at a time), when the
    // walk can promise the new task its descriptors. The taker opens the
    // folder by its path.
    void share()
    {
        {
            const std::lock_guard lock(shared.mutex);
            if (!shared.tasks.empty())
                return;
        }
        for (size_t i = firstPending; i < chain.size(); ++i) {
            Frame& frame = chain[i];
            if (!frame.hasPending()) {
                // A frame's names only ever run out: never looked at again.
                if (i == firstPending)
                    ++firstPending;
                continue;
            }
            // Where the names left start (the later half goes).
            std::vector<size_t> starts;
            for (size_t at = frame.next; at < frame.pending.size(); at = frame.pending.find('\0', at) + 1)
                starts.push_back(at);
            // The last subfolder of the folder being listed stays: the
            // worker would only go idle itself.
            if (i == chain.size() - 1 && starts.size() == 1)
                return;
            if (!shared.reserve(kEssentialDescriptors))
                return;
            const size_t split = starts[starts.size() - std::max<size_t>(starts.size() / 2, 1)];
            Task task{FolderHandle::None, frame.device, pathOf(i), frame.record, true, frame.pending.substr(split)};
            frame.pending.resize(split);
            {
                const std::lock_guard lock(shared.mutex);
                shared.tasks.push_back(std::move(task));
            }
            shared.taskOrEnd.notify_one();
            return;
        }
    }

    // What the counter gained since `before`: one folder's own figures.
    FolderFigures figuresSince(const Counter& before) const
    {
        FolderFigures own;
        own.folders = counter.folders - before.folders;
        own.files = counter.files - before.files;
        own.totalBytes = counter.totalBytes - before.totalBytes;
        own.allocatedBytes = counter.extras.allocatedBytes - before.extras.allocatedBytes;
        for (size_t i = 0; i < counter.diskUse.size(); ++i)
            own.diskUse[i] = counter.diskUse[i] - before.diskUse[i];
        return own;
    }

    // A frame's name; a subtree's top has only its path: its last name.
    std::string folderName(const Frame& frame) const
    {
        if (&frame != &chain.front())
            return frame.name;
        const std::string_view topPath(top.data(), top.size() - 1);   // without its last '/'
        return std::string(topPath.substr(topPath.rfind('/') + 1));
    }

    // The listed folder's record: its name, its parent's record (the one
    // above it in the chain, or the one its subtree was handed over from).
    void record(Frame& frame, const FolderFigures& own)
    {
        const bool isTop = &frame == &chain.front();
        frame.record = recordId(lot, records.size());
        records.push_back({isTop && topParent == kNoParent ? std::string() : folderName(frame),
                           isTop ? topParent : chain[chain.size() - 2].record, own});
    }

    // A file's share of the target: its own clusters, and its name in the folder.
    void predictFor(const TargetFs& target, const FolderEntry& entry, FolderEntries& names)
    {
        counter.extras.targetBytes += predictFile(target, entry.size, names.add(entry.name));
        if (entry.size > largestFile(target.kind))
            ++counter.extras.targetTooLarge;
    }

    // Keeps the file among this worker's largest when it is one of them.
    void offerLargeFile(const FolderEntry& entry)
    {
        const FolderTree& tree = *shared.options.tree;
        const size_t wanted = tree.largestFilesWanted;
        const FileOrder order{tree.fileRank};
        // Most files lose to the last kept on their key alone: no path built.
        const auto key = [&order](uint64_t size, uint64_t diskUse) {
            return order.rank == Rank::Size ? size : diskUse - size;
        };
        if (wanted == 0 ||
            (largest.size() == wanted &&
             key(entry.size, counter.rounded(entry.size, 0)) < key(largest.front().size, largest.front().diskUse[0])))
            return;
        LargeFile file{pathOf(chain.size() - 1) + entry.name, entry.size, entry.allocated, {}};
        for (size_t i = 0; i < counter.clusterSizes.size(); ++i)
            file.diskUse[i] = counter.rounded(entry.size, i);
        if (largest.size() == wanted) {
            if (!order(file, largest.front()))
                return;
            std::pop_heap(largest.begin(), largest.end(), order);
            largest.pop_back();
        }
        largest.push_back(std::move(file));
        std::push_heap(largest.begin(), largest.end(), order);
    }

    // The path of chain[index], ending with '/': a prefix of `path`, so a
    // deep chain costs one copy, not a name at a time.
    std::string pathOf(size_t index) const
    {
        return path.substr(0, chain[std::min(index, chain.size() - 1)].pathLength);
    }

    Shared& shared;
    const size_t budget;
    std::vector<Frame> chain;
    size_t held = 0;   // open descriptors in the chain
    size_t firstHeld = 1;   // no open one above this index but the top
    std::string top;   // the subtree's path
    std::string path;   // the path of the folder last entered; every frame's is a prefix of it
    uint64_t entriesInTask = 0;   // listed since the task began
    uint32_t sinceOffered = 0;   // folders entered since the last offer to an idle worker
    size_t firstPending = 0;   // no frame above this index has subfolders left to hand over
    uint64_t topParent = kNoParent;   // the record of the folder holding it
    const uint32_t lot;   // this worker's records' lot
    FolderListing listing;
    Clock::time_point lastPublished{};
};

// Takes tasks until every worker is idle and none is left.
template <typename Counter>
void serve(Shared& shared, Worker<Counter>& worker)
{
    useOwnDescriptors(shared.root);
    for (;;) {
        Task task;
        StatBatch* batch = nullptr;
        {
            std::unique_lock lock(shared.mutex);
            shared.idleWorkers = ++shared.idle;
            shared.endWhenAllIdle();
            shared.taskOrEnd.wait(lock,
                                  [&] { return !shared.batches.empty() || !shared.tasks.empty() || shared.finished; });
            if (!shared.batches.empty()) {
                batch = shared.batches.front();
                shared.batches.pop_front();
                batch->state = StatBatch::State::Taken;
            } else if (shared.tasks.empty()) {
                return;
            } else {
                task = std::move(shared.tasks.front());
                shared.tasks.pop_front();
            }
            shared.idleWorkers = --shared.idle;
        }
        if (batch != nullptr) {
            shared.readFound(*batch);
            {
                const std::lock_guard lock(shared.mutex);
                batch->state = StatBatch::State::Done;
            }
            shared.batchDone.notify_all();
            continue;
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

// Descriptors left for the rest of the program while a walk runs.
constexpr size_t kDescriptorsForOthers = 2;

void fillReport(MeasureReport* report, std::vector<UnreadableList>& lists, const std::string& failure)
{
    if (report == nullptr)
        return;
    report->failure = failure;
    report->unreadableFolders = 0;
    report->unreadable.clear();
    for (UnreadableList& list : lists) {
        report->unreadableFolders += list.count;
        for (auto& item : list.kept)
            report->unreadable.push_back(std::move(item));
    }
    std::sort(report->unreadable.begin(), report->unreadable.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    if (report->unreadable.size() > MeasureReport::kMaxUnreadableKept)
        report->unreadable.resize(MeasureReport::kMaxUnreadableKept);
}

// What the workers counted, brought together.
template <typename Counter>
struct Gathered {
    Counter total;
    std::vector<LinkedFile> linked;
    std::vector<UnreadableList> unreadable;
    std::vector<RecordLot> lots;
    std::vector<LargeFile> largest;
};

// One worker, on the calling thread: it asks shouldStop itself.
template <typename Counter>
Gathered<Counter> walkAlone(Shared& shared, const Counter& empty, size_t budget, Task rootTask)
{
    shared.onCallingThread = true;
    Worker<Counter> worker(shared, empty, budget, 0);
    worker.walk(std::move(rootTask));
    Gathered<Counter> gathered{worker.counter, std::move(worker.linked), {}, {}, std::move(worker.largest)};
    gathered.unreadable.push_back(std::move(worker.unreadable));
    gathered.lots.push_back(std::move(worker.records));
    return gathered;
}

// How a pool grows while the disk holds its workers back: looked at every
// kGrowthPeriod after the first (the start-up's own); when the busy workers
// (not idle) used less than kWaitingShare of their time on the CPU, they
// were mostly waiting for the disk (entries not cached; a warm walk keeps
// them at 0.9 to 1.0, a cold one at 0.4 to 0.8 here), and as many workers
// again join, up to the most the walk allows: the busy ones hand them work
// as they pass between folders.
constexpr auto kGrowthPeriod = std::chrono::milliseconds(20);
constexpr double kWaitingShare = 0.75;
constexpr size_t kMostWorkers = 16;

// `workers` threads that hand each other subtrees, growing to `mostWorkers`
// while they wait on the disk, while the calling thread asks shouldStop every
// 10 ms; joined before it returns. None (the root closed again) when not one
// thread could be started.
template <typename Counter>
std::optional<Gathered<Counter>> walkInPool(Shared& shared, const Counter& empty, size_t budget, Task rootTask,
                                            unsigned workers, unsigned mostWorkers, const MeasureOptions& options)
{
    std::vector<std::unique_ptr<Worker<Counter>>> pool;
    std::vector<std::thread> threads;
    // A worker and its thread; false when no thread could be started.
    const auto start = [&] {
        pool.push_back(std::make_unique<Worker<Counter>>(shared, empty, budget, static_cast<uint32_t>(pool.size())));
        Worker<Counter>* worker = pool.back().get();
        try {
            threads.emplace_back([&shared, worker] { serve(shared, *worker); });
            return true;
        } catch (const std::system_error&) {
            pool.pop_back();
            return false;
        }
    };
    // The root stays open here; the worker taking it opens it again.
    shared.root = std::exchange(rootTask.folder, FolderHandle::None);
    shared.rootLength = rootTask.path.size();
    struct CloseRoot {
        Shared& shared;
        ~CloseRoot() { closeFolder(shared.root); }
    } closeRoot{shared};
    shared.tasks.push_back(std::move(rootTask));
    for (unsigned i = 0; i < workers; ++i)
        if (!start())
            break;
    if (threads.empty())
        return std::nullopt;
    std::unique_lock lock(shared.mutex);
    if (threads.size() < workers) {
        // Fewer threads than asked: the ones running do all the work.
        shared.workers = static_cast<unsigned>(threads.size());
        shared.endWhenAllIdle();   // they may all be waiting already
        mostWorkers = shared.workers;
    }
    Clock::time_point lastLook = Clock::now();
    double lastCpu = processCpuSeconds();
    unsigned busySamples = 0, samples = 0;   // busy workers seen at each tick since the last look
    bool started = false;   // the first period, the pool's start-up, is not judged
    while (!shared.ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return shared.finished; })) {
        const unsigned running = shared.workers;
        busySamples += running - shared.idle;
        ++samples;
        lock.unlock();
        if (!shared.stop && options.shouldStop && options.shouldStop())
            shared.stop = true;
        const Clock::time_point now = Clock::now();
        if (running < mostWorkers && now - lastLook >= kGrowthPeriod) {
            const double cpu = processCpuSeconds();
            const double busy = std::max(1.0, static_cast<double>(busySamples) / samples);
            const double busyShare = (cpu - lastCpu) / (std::chrono::duration<double>(now - lastLook).count() * busy);
            if (started && busyShare < kWaitingShare) {
                const unsigned more = std::min(running, mostWorkers - running);
                lock.lock();
                const bool grows = !shared.finished;
                if (grows)
                    shared.workers += more;   // before they start, so the walk cannot end without them
                lock.unlock();
                for (unsigned i = 0; grows && i < more; ++i) {
                    if (!start()) {
                        lock.lock();
                        shared.workers -= more - i;
                        shared.endWhenAllIdle();
                        mostWorkers = 0;   // no more threads to be had
                        lock.unlock();
                        break;
                    }
                }
            }
            lastLook = now;
            lastCpu = cpu;
            busySamples = samples = 0;
            started = true;
        }
        lock.lock();
    }
    lock.unlock();
    for (std::thread& thread : threads)
        thread.join();
    Gathered<Counter> gathered{empty, {}, {}, {}, {}};
    for (const auto& worker : pool) {
        gathered.total.add(worker->counter);
        gathered.linked.insert(gathered.linked.end(), worker->linked.begin(), worker->linked.end());
        gathered.unreadable.push_back(std::move(worker->unreadable));
        gathered.lots.push_back(std::move(worker->records));   // the lot keeps the worker's place
        std::move(worker->largest.begin(), worker->largest.end(), std::back_inserter(gathered.largest));
    }
    return gathered;
}

// The walk behind both measurements. nullopt when it was stopped, ran out
// of memory or of descriptors (all set the stop flag); a root that cannot be
// opened measures as empty.
template <typename Counter>
std::optional<Counter> measure(const std::string& root, Counter empty, const MeasureOptions& options)
{
    std::vector<UnreadableList> none;
    const size_t free = freeDescriptors();
    const size_t capacity = free > kDescriptorsForOthers ? free - kDescriptorsForOthers : 0;
    if (capacity < kEssentialDescriptors) {
        fillReport(options.report, none,
                   "too few file descriptors (" + std::to_string(free) + " free of " +
                       std::to_string(openFolderLimit()) + "; raise ulimit -n)");
        return std::nullopt;
    }
    const FolderHandle rootFolder = openRootFolder(root);
    if (rootFolder == FolderHandle::None) {
        if (options.shouldStop && options.shouldStop())
            return std::nullopt;
        fillReport(options.report, none, {});
        empty.countLinksOnce({});
        return empty;
    }
    std::string rootPath = root;
    if (rootPath.back() != '/')
        rootPath += '/';
    if (options.progress != nullptr)
        options.progress->setCurrentFolder(rootPath);

    // More workers than the descriptors can keep busy would only wait.
    const unsigned workers =
        static_cast<unsigned>(std::min<size_t>(workerCount(options.threads), capacity / kEssentialDescriptors));
    Shared shared(options, options.includeSubfolders ? listKernelFilesystemDevices() : std::vector<uint64_t>{}, workers,
                  capacity);
    // Every worker may keep this many folders open when descriptors allow.
    const size_t budget = std::clamp<size_t>(capacity / (2 * workers + 1), kEssentialDescriptors, 256);
    Task rootTask{rootFolder, folderDevice(rootFolder), rootPath};

    std::optional<Gathered<Counter>> gathered;
    if (workers == 1) {
        gathered = walkAlone(shared, empty, budget, std::move(rootTask));
    } else {
        // Only a pool of the default size grows: a thread count asked for is kept.
        const unsigned most = options.threads == 0
            ? static_cast<unsigned>(std::min<size_t>(kMostWorkers, capacity / kEssentialDescriptors))
            : workers;
        gathered = walkInPool(shared, empty, budget, std::move(rootTask), workers, std::max(most, workers), options);
        if (!gathered) {
            // No thread at all: walk on this one.
            MeasureOptions alone = options;
            alone.threads = 1;
            return measure(root, empty, alone);
        }
    }
    fillReport(options.report, gathered->unreadable, shared.failure);
    if (options.report != nullptr)
        options.report->workers = shared.workers;
    if (shared.stop)
        return std::nullopt;
    try {
        gathered->total.countLinksOnce(repeatedSizes(gathered->linked));
        if (FolderTree* tree = options.tree) {
            tree->clusterSizes.assign(empty.clusterSizes.begin(), empty.clusterSizes.end());
            buildFolderTree(*tree, std::move(gathered->lots), root, std::move(gathered->largest));
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return gathered->total;
}

}   // namespace

std::optional<FolderUse> measureFolder(const std::string& root, uint32_t clusterSize, const MeasureOptions& options)
{
    if (clusterSize == 0)
        return std::nullopt;
    SizeCounter<1> empty;
    empty.clusterSizes = {clusterSize};
    const std::optional<SizeCounter<1>> c = measure(root, empty, options);
    if (!c)
        return std::nullopt;
    return FolderUse{c->folders, c->files, c->totalBytes, c->diskUse[0], c->extras, c->linkedOnceDiskUse[0]};
}

std::optional<FolderUseTable> measureFolderAllSizes(const std::string& root, const MeasureOptions& options)
{
    SizeCounter<6> empty;
    std::copy(std::begin(kTableClusterSizes), std::end(kTableClusterSizes), empty.clusterSizes.begin());
    const std::optional<SizeCounter<6>> c = measure(root, empty, options);
    if (!c)
        return std::nullopt;
    FolderUseTable table{c->folders, c->files, c->totalBytes, {}, c->extras, {}};
    std::copy(c->diskUse.begin(), c->diskUse.end(), table.diskUse);
    std::copy(c->linkedOnceDiskUse.begin(), c->linkedOnceDiskUse.end(), table.linkedOnceDiskUse);
    return table;
}
