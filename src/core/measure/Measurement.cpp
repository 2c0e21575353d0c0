// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement: the walk's parts put together. The pool (WorkPool) runs
// the workers, each a SubtreeWalker feeding its own WalkSinks, within one
// DescriptorBudget, all reaching the OS through a FolderSource; here the
// parts are made, and the workers' figures added up when the walk ends.
#include "core/measure/Measurement.h"

#include "core/measure/FolderSource.h"
#include "core/measure/SizeCounter.h"
#include "core/measure/SubtreeWalker.h"
#include "core/volume/MountTable.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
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

// Descriptors left for the rest of the program while a walk runs.
constexpr size_t kDescriptorsForOthers = 2;
// The most workers a default pool grows to while they wait on the disk.
constexpr size_t kMostWorkers = 16;

// The workers' lists as one, sorted by path whatever the thread count.
void gather(uint64_t& count, std::vector<MeasureReport::Unreadable>& all, std::vector<UnreadableList>& lists)
{
    count = 0;
    all.clear();
    for (UnreadableList& list : lists) {
        count += list.count;
        for (auto& item : list.kept)
            all.push_back(std::move(item));
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    if (all.size() > MeasureReport::kMaxUnreadableKept)
        all.resize(MeasureReport::kMaxUnreadableKept);
}

void fillReport(MeasureReport* report, std::vector<UnreadableList>& unreadable, std::vector<UnreadableList>& unexamined,
                const std::string& failure)
{
    if (report == nullptr)
        return;
    report->failure = failure;
    report->rootProblem.clear();
    gather(report->unreadableFolders, report->unreadable, unreadable);
    gather(report->unexaminedFiles, report->unexamined, unexamined);
}

// What the workers counted, added up once the walk has ended: the report
// filled, hard links counted once, the folder tree built. nullopt when the
// walk was stopped or memory ran out.
template <typename Counter>
std::optional<Counter> addUp(std::vector<std::unique_ptr<SubtreeWalker<Counter>>>& walkers, const Counter& empty,
                             const std::string& root, const MeasureOptions& options, WorkPool& pool)
{
    std::vector<UnreadableList> unreadable, unexamined;
    Counter total = empty;
    std::vector<LinkedFile> linked;
    std::vector<RecordLot> lots;
    std::vector<LargeFile> largest;
    std::vector<FileLot> files;
    for (const auto& walker : walkers) {
        WalkSinks<Counter>& sinks = walker->sinks;
        total.add(sinks.counter);
        linked.insert(linked.end(), sinks.linked.begin(), sinks.linked.end());
        unreadable.push_back(std::move(sinks.unreadable));
        unexamined.push_back(std::move(sinks.unexamined));
        lots.push_back(std::move(sinks.records));   // the lot keeps the worker's place
        std::move(sinks.largest.begin(), sinks.largest.end(), std::back_inserter(largest));
        files.push_back(std::move(sinks.files));
    }
    fillReport(options.report, unreadable, unexamined, pool.failure());
    if (options.report != nullptr)
        options.report->workers = pool.size();
    if (pool.stop)
        return std::nullopt;
    try {
        total.countLinksOnce(repeatedSizes(linked));
        if (FolderTree* tree = options.tree) {
            tree->clusterSizes.assign(empty.clusterSizes.begin(), empty.clusterSizes.end());
            buildFolderTree(*tree, std::move(lots), root, std::move(largest), std::move(files), std::move(linked));
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return total;
}

// The walk behind both measurements. nullopt when it was stopped, ran out
// of memory or of descriptors (all set the stop flag); a root that cannot be
// opened measures as empty.
template <typename Counter>
std::optional<Counter> measure(const std::string& root, Counter empty, const MeasureOptions& options)
{
    std::vector<UnreadableList> none;
    // The table holds what the walk may open before its threads share it;
    // the walk keeps within it, so that it never grows while they do.
    const size_t reserved = reserveDescriptorTable();
    const size_t free = freeDescriptors();
    size_t capacity = free > kDescriptorsForOthers ? free - kDescriptorsForOthers : 0;
    if (const size_t opened = openFolderLimit() - std::min(free, openFolderLimit()); reserved > opened)
        capacity = std::min(capacity,
                            reserved - opened > kDescriptorsForOthers ? reserved - opened - kDescriptorsForOthers : 0);
    if (capacity < kEssentialDescriptors) {
        fillReport(options.report, none, none,
                   "too few file descriptors (" + std::to_string(free) + " free of " +
                       std::to_string(openFolderLimit()) + "; raise ulimit -n)");
        return std::nullopt;
    }
    FolderSource& source = options.source != nullptr ? *options.source : systemFolders();
    const OpenedFolder rootFolder = source.openRoot(root);
    if (rootFolder.folder == FolderHandle::None) {
        if (options.shouldStop && options.shouldStop())
            return std::nullopt;
        fillReport(options.report, none, none, {});
        if (options.report != nullptr)
            options.report->rootProblem = errorText(rootFolder.error);
        empty.countLinksOnce({});
        return empty;
    }
    std::string rootPath = root;
    if (rootPath.back() != '/')
        rootPath += '/';
    if (options.progress != nullptr)
        options.progress->setCurrentFolder(rootPath);

    // More workers than the descriptors can keep busy would only wait; only
    // a pool of the default size grows (a thread count asked for is kept).
    const size_t affordable = capacity / kEssentialDescriptors;
    const unsigned asked = options.threads != 0 ? options.threads : usableProcessors();
    const auto workers = static_cast<unsigned>(std::min<size_t>(asked, affordable));
    const auto mostWorkers =
        std::max(workers, options.threads == 0 ? static_cast<unsigned>(std::min(kMostWorkers, affordable)) : workers);
    DescriptorBudget budget(capacity);
    WorkPool pool(source, workers);
    WalkContext context{options, source,
                        options.includeSubfolders ? listKernelFilesystemDevices() : std::vector<uint64_t>{}, budget,
                        pool};
    // Every worker may keep this many folders open when descriptors allow.
    const size_t openBudget = std::clamp<size_t>(capacity / (2 * workers + 1), kEssentialDescriptors, 256);
    const FolderStatus rootStatus = source.status(rootFolder.folder);
    const FolderIdentity rootIdentity = rootStatus.identity;
    Task rootTask{rootFolder.folder, rootIdentity.device, rootPath};
    rootTask.inode = rootIdentity.inode;
    rootTask.ownSize = rootStatus.size;
    rootTask.ownAllocated = rootStatus.allocated;
    rootTask.details = rootStatus.details;
    rootTask.promise = std::move(*budget.promise(kEssentialDescriptors));

    std::vector<std::unique_ptr<SubtreeWalker<Counter>>> walkers;
    // Each walker's place is its records' lot.
    const auto newWalker = [&]() -> WorkPool::Walker {
        const auto lot = static_cast<uint32_t>(walkers.size());
        walkers.push_back(std::make_unique<SubtreeWalker<Counter>>(context, empty, openBudget, lot));
        return [walker = walkers.back().get()](Task task) { walker->walk(std::move(task)); };
    };
    if (!pool.run(std::move(rootTask), mostWorkers, options.shouldStop, newWalker)) {
        // Not one thread could be started: walk on this one.
        MeasureOptions alone = options;
        alone.threads = 1;
        return measure(root, empty, alone);
    }

    return addUp(walkers, empty, root, options, pool);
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
    return c->use();
}

std::optional<FolderUse> measureFolderAllSizes(const std::string& root, const MeasureOptions& options)
{
    SizeCounter<6> empty;
    std::copy(std::begin(kTableClusterSizes), std::end(kTableClusterSizes), empty.clusterSizes.begin());
    const std::optional<SizeCounter<6>> c = measure(root, empty, options);
    if (!c)
        return std::nullopt;
    return c->use();
}
