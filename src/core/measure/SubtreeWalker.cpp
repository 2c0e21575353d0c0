// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/SubtreeWalker.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>

namespace {
// How long a worker waits for the system to give back descriptors that
// something outside the walk took, before the walk fails.
constexpr auto kDescriptorPatience = std::chrono::seconds(2);
}   // namespace

bool WalkContext::isKernelMount(uint64_t device, uint64_t parentDevice) const
{
    return device != parentDevice && std::binary_search(kernelDevices.begin(), kernelDevices.end(), device);
}

template <typename Counter>
std::string SubtreeWalker<Counter>::Frame::takeName()
{
    std::string taken(pending.c_str() + next);
    next += taken.size() + 1;
    return taken;
}

template <typename Counter>
void SubtreeWalker<Counter>::Frame::dropPending()
{
    pending.clear();
    pending.shrink_to_fit();
    next = 0;
}

template <typename Counter>
SubtreeWalker<Counter>::SubtreeWalker(WalkContext& walkContext, Counter empty, size_t openBudget, uint32_t lot)
    : sinks(walkContext.options, empty, lot), context(walkContext), budget(std::max<size_t>(openBudget, 2)),
      reader(walkContext.source.reader()), extraPromise(walkContext.budget.none())
{
}

template <typename Counter>
void SubtreeWalker<Counter>::walk(Task task)
{
    const bool handedOver = task.handedOver;
    entriesInTask = 0;
    taskPromise = std::move(task.promise);
    try {
        walkTree(task);
    } catch (const std::bad_alloc&) {
        context.pool.stop = true;
    }
    if (handedOver)
        context.pool.learnFromHandedOver(entriesInTask);
    for (Frame& frame : chain)
        if (frame.folder != FolderHandle::None)
            closeHeld(frame.folder);
    chain.clear();
    taskPromise = {};
}

template <typename Counter>
void SubtreeWalker<Counter>::walkTree(Task& task)
{
    chain.clear();
    top = std::move(task.path);
    path = top;
    firstPending = 0;
    topParent = task.record;
    held = 1;   // the task's folder
    firstHeld = 1;
    chain.push_back({std::exchange(task.folder, FolderHandle::None), task.device, {}, {}, 0});
    chain.back().pathLength = path.size();
    chain.back().inode = task.inode;
    chain.back().ownSize = task.ownSize;
    chain.back().ownAllocated = task.ownAllocated;
    chain.back().details = task.details;
    if (task.handedOver) {
        // Listed by the worker that handed it over: only its subfolders are new.
        chain.back().pending = std::move(task.names);
        chain.back().record = task.record;
    } else {
        list(chain.back());
    }
    betweenFolders();
    const WorkPool& pool = context.pool;
    while (!chain.empty() && !pool.stop.load(std::memory_order_relaxed)) {
        if (!chain.back().hasPending()) {
            if (chain.back().folder != FolderHandle::None)
                closeHeld(chain.back().folder);
            chain.pop_back();
            firstHeld = std::min(firstHeld, std::max<size_t>(chain.size(), 1));
            firstPending = std::min(firstPending, chain.size());
            continue;
        }
        if (pool.size() > 1 && pool.idleWorkers.load(std::memory_order_relaxed) > 0 &&
            ++sinceOffered >= pool.foldersBetweenOffers.load(std::memory_order_relaxed)) {
            sinceOffered = 0;
            share();
        }
        if (chain.back().hasPending())
            descend(chain.size() - 1);
    }
}

// Opens the next pending subfolder of chain[parent] and lists it.
template <typename Counter>
void SubtreeWalker<Counter>::descend(size_t parent)
{
    const FolderHandle parentFolder = reopen(parent);
    if (parentFolder == FolderHandle::None) {
        // Gone since it was listed (its subfolders were counted and cannot
        // be listed), or the walk stops.
        betweenFolders();
        return;
    }
    std::string name = chain[parent].takeName();
    FolderStatus status;
    const OpenedFolder child = enter(parentFolder, chain[parent].device, name, status, parent);
    const FolderIdentity identity = status.identity;
    if (child.folder == FolderHandle::None) {
        if (child.error != 0) {
            sinks.unreadable.add(pathOf(parent) + name, child.error);
            sinks.unlistedFolder(name, chain[parent].record, FolderFlag::ReadError, identity);
        } else if (context.isKernelMount(identity.device, chain[parent].device)) {
            sinks.unlistedFolder(name, chain[parent].record, FolderFlag::KernelMount, identity);
        }
        betweenFolders();
        return;
    }
    path.resize(chain[parent].pathLength);
    path += name;
    path += '/';
    chain.push_back({child.folder, identity.device, std::move(name), {}, 0});
    chain.back().pathLength = path.size();
    chain.back().inode = identity.inode;
    chain.back().ownSize = status.size;
    chain.back().ownAllocated = status.allocated;
    chain.back().details = status.details;
    keepWithinBudget(chain.size() - 1);
    list(chain.back());
    betweenFolders();
}

// Subfolder `name` of chain[parent], opened to be listed, with its identity;
// None when it cannot be opened (with the reason) or is a kernel
// filesystem's mount point (counted by its parent, not entered; no reason),
// or when the walk stops for lack of descriptors.
template <typename Counter>
OpenedFolder SubtreeWalker<Counter>::enter(FolderHandle parentFolder, uint64_t parentDevice, const std::string& name,
                                           FolderStatus& status, size_t parent)
{
    FolderSource& source = context.source;
    const OpenedFolder child = openHeld([&] { return source.openSubfolder(parentFolder, name.c_str()); }, parent);
    if (child.folder == FolderHandle::None)
        return child;
    status = source.status(child.folder);
    if (context.isKernelMount(status.identity.device, parentDevice)) {
        closeHeld(child.folder);
        return {};
    }
    return child;
}

// Opens a folder with `open` as one of this worker's descriptors. When the
// walk or the system has none to spare, closes the open folders of the chain
// above `keep` (they can be opened again) and, when none is left to close,
// waits for the rest of the walk or the program to give some back. An
// interrupted open is asked again. None with the reason when the folder
// itself cannot be opened; None without one when the walk stops.
template <typename Counter>
template <typename Open>
OpenedFolder SubtreeWalker<Counter>::openHeld(const Open& open, size_t keep)
{
    Clock::time_point waitingSince{};
    int interruptions = 0;
    for (;;) {
        const bool extra = held >= kEssentialDescriptors;
        if (extra && !extraPromise.grow()) {
            if (closeOne(keep))
                continue;
            // Nothing left to close: promised past the budget all the same,
            // so that closing it later gives back what was taken.
            extraPromise.growAnyway();
        }
        const OpenedFolder opened = open();
        if (opened.folder != FolderHandle::None) {
            ++held;
            return opened;
        }
        if (extra)
            extraPromise.giveBack(1);
        if (isInterrupted(opened.error) && ++interruptions < kMostInterruptions)
            continue;
        if (!isOutOfDescriptors(opened.error))
            return opened;
        // The system has none: something outside the walk holds them.
        if (closeOne(keep))
            continue;
        if (context.pool.stop.load(std::memory_order_relaxed))
            return {};   // stopped while waiting: no failure of the walk's own
        const Clock::time_point now = Clock::now();
        if (waitingSince == Clock::time_point{})
            waitingSince = now;
        if (now - waitingSince > kDescriptorPatience) {
            context.pool.fail(errorText(opened.error));
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

template <typename Counter>
void SubtreeWalker<Counter>::closeHeld(FolderHandle folder)
{
    context.source.close(folder);
    if (held-- > kEssentialDescriptors)
        extraPromise.giveBack(1);
}

// Closes the open folder nearest the top of the chain above index `keep`
// (never the top itself, which nothing could open again); false when there
// is none.
template <typename Counter>
bool SubtreeWalker<Counter>::closeOne(size_t keep)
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
template <typename Counter>
void SubtreeWalker<Counter>::betweenFolders()
{
    const MeasureOptions& options = context.options;
    if (context.pool.onCallingThread() && options.shouldStop && options.shouldStop())
        context.pool.stop = true;
}

// The open handle of chain[index], opening it and the closed ones above it
// again from the nearest open one; None when that fails (the folder that
// failed is reported and its pending subfolders dropped) or the walk stops.
template <typename Counter>
FolderHandle SubtreeWalker<Counter>::reopen(size_t index)
{
    if (chain[index].folder != FolderHandle::None)
        return chain[index].folder;
    size_t from = index;
    while (from > 0 && chain[from].folder == FolderHandle::None)
        --from;
    if (chain[from].folder == FolderHandle::None)
        return FolderHandle::None;
    for (size_t k = from + 1; k <= index; ++k) {
        FolderSource& source = context.source;
        const OpenedFolder opened =
            openHeld([&] { return source.openSubfolder(chain[k - 1].folder, chain[k].name.c_str()); }, k - 1);
        if (opened.folder == FolderHandle::None) {
            if (opened.error != 0)
                sinks.unreadable.add(pathOf(k), opened.error);
            for (size_t gone = k; gone <= index; ++gone)
                chain[gone].dropPending();
            return FolderHandle::None;
        }
        chain[k].folder = opened.folder;
        firstHeld = std::min(firstHeld, k);
    }
    keepWithinBudget(index);
    return chain[index].folder;
}

// Closes the open folders nearest the top (never the top itself, nor
// chain[keep] or any below it) until at most `budget` are open.
template <typename Counter>
void SubtreeWalker<Counter>::keepWithinBudget(size_t keep)
{
    while (held > budget && closeOne(keep)) { }
}

// Another worker is idle and nothing is queued: hands over half the
// subfolders not yet visited of the folder nearest the top that has any (the
// ones most likely to hold the most work; a folder of thousands of small
// subfolders is shared as a whole, not one at a time), with a second handle
// on that folder, when the walk can promise the new task its descriptors.
template <typename Counter>
void SubtreeWalker<Counter>::share()
{
    if (context.pool.hasTask())
        return;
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
        // The last subfolder of the folder being listed stays: the worker
        // would only go idle itself.
        if (i == chain.size() - 1 && starts.size() == 1)
            return;
        std::optional<DescriptorBudget::Promise> promise = context.budget.promise(kEssentialDescriptors);
        if (!promise)
            return;
        const FolderHandle folder = reopen(i);
        if (folder == FolderHandle::None)
            return;
        const OpenedFolder second = context.source.duplicate(folder);
        if (second.folder == FolderHandle::None)
            return;   // no descriptor to spare: the names stay here
        const size_t split = starts[starts.size() - std::max<size_t>(starts.size() / 2, 1)];
        context.pool.offer({second.folder, frame.device, pathOf(i), frame.record, true, frame.pending.substr(split),
                            std::move(*promise)});
        frame.pending.resize(split);
        return;
    }
}

// A frame's name; a subtree's top has only its path: its last name.
template <typename Counter>
std::string SubtreeWalker<Counter>::folderName(const Frame& frame) const
{
    if (&frame != &chain.front())
        return frame.name;
    const std::string_view topPath(top.data(), top.size() - 1);   // without its last '/'
    return std::string(topPath.substr(topPath.rfind('/') + 1));
}

// The path of chain[index], ending with '/': a prefix of `path`, so a deep
// chain costs one copy, not a name at a time.
template <typename Counter>
std::string SubtreeWalker<Counter>::pathOf(size_t index) const
{
    return path.substr(0, chain[std::min(index, chain.size() - 1)].pathLength);
}

template class SubtreeWalker<SizeCounter<1>>;
template class SubtreeWalker<SizeCounter<6>>;
