// SPDX-License-Identifier: GPL-3.0-or-later
// How a walker lists one folder: each entry to its sinks, a large folder's
// statuses read by idle workers too, and a listing the system breaks off
// part-way reported as an unreadable folder.
#include "core/measure/SubtreeWalker.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
// A listing shares its names with idle workers once it has this many entries.
constexpr uint64_t kLargeListing = 4096;
}   // namespace

// The next name of the folder being listed; an interrupted read is asked
// again. False at the end or when the listing failed (reader->error()).
template <typename Counter>
bool SubtreeWalker<Counter>::nextName(ListedName& listed)
{
    for (int interruptions = 0; !reader->nextName(listed); ++interruptions)
        if (!isInterrupted(reader->error()) || interruptions == kMostInterruptions)
            return false;
    return true;
}

// As du matches --exclude: a pattern without '/' against the name; one
// with '/' against the path and each tail of it that starts after a '/'
// ("share/doc" leaves out /usr/share/doc).
template <typename Counter>
bool SubtreeWalker<Counter>::isExcluded(const char* name, std::string_view folderPath) const
{
    std::string full;
    for (const std::string& pattern : context.options.excludedNames) {
        if (pattern.find('/') == std::string::npos) {
            if (nameMatchesPattern(pattern, name))
                return true;
            continue;
        }
        if (full.empty())
            (full = folderPath) += name;
        if (nameMatchesPattern(pattern, full.c_str()))
            return true;
        for (size_t slash = full.find('/'); slash != std::string::npos; slash = full.find('/', slash + 1))
            if (slash + 1 < full.size() && full[slash + 1] != '/' &&
                nameMatchesPattern(pattern, full.c_str() + slash + 1))
                return true;
    }
    return false;
}

template <typename Counter>
void SubtreeWalker<Counter>::list(Frame& frame)
{
    const MeasureOptions& options = context.options;
    FolderSource& source = context.source;
    WorkPool& pool = context.pool;
    reader->start(frame.folder);
    sinks.beginFolder();
    // A prefix of the running path, which does not change while it lists.
    const std::string_view folderPath(path.data(), frame.pathLength);
    uint64_t folders = 0, files = 0, bytes = 0, entries = 0;
    const bool subfolders = options.includeSubfolders;
    const auto count = [&](const FolderEntry& listed) {
        if (listed.isFolder) {
            if (!subfolders || listed.isDots)
                return;
            // Another filesystem's mount point (0: its device could not be read).
            if (options.oneFileSystem && listed.device != 0 && listed.device != frame.device) {
                sinks.leftOut(listed.name, LeftOut::OtherFilesystem);
                return;
            }
            ++folders;
            const size_t nameLength = std::strlen(listed.name);
            frame.pending.append(listed.name, nameLength + 1);
            sinks.folder(std::string_view(listed.name, nameLength));
        } else {
            ++files;
            bytes += listed.size;
            if (listed.statusError != 0)
                sinks.unexamined.add(std::string(folderPath) + listed.name, listed.statusError);
            sinks.file(listed, folderPath);
        }
    };
    // A large listing's statuses are read by idle workers too, when the
    // order of its names does not matter (a prediction numbers them).
    const bool mayShare = pool.size() > 1 && !options.target;
    const auto shareNow = [&] {
        return mayShare && entries >= kLargeListing && pool.idleWorkers.load(std::memory_order_relaxed) > 0;
    };
    ListedName listed;
    FolderEntry entry;
    while (!shareNow() && nextName(listed)) {
        // A huge folder still stops promptly; what it had counted no
        // longer matters then.
        if ((++entries & 4095) == 0) {
            betweenFolders();
            if (pool.stop.load(std::memory_order_relaxed))
                return;
        }
        if (!options.excludedNames.empty() && !listed.isDots && isExcluded(listed.name, folderPath)) {
            sinks.leftOut(listed.name, LeftOut::Pattern);
            continue;
        }
        if (source.readEntry(frame.folder, listed, options.oneFileSystem, entry))
            count(entry);
    }
    if (shareNow() && !listShared(frame, entries, count))
        return;
    // The system broke the listing off: what was read counts, the rest is
    // unknown, and the user is told.
    if (reader->error() != 0) {
        sinks.unreadable.add(std::string(folderPath), reader->error());
        sinks.listingFailed();
    }
    entriesInTask += entries;
    frame.record = sinks.endFolder(
        [&] { return folderName(frame); }, &frame == &chain.front() ? topParent : chain[chain.size() - 2].record,
        FolderStatus{{frame.device, frame.inode}, frame.ownSize, frame.ownAllocated, frame.details});
    if (MeasureProgress* progress = options.progress) {
        progress->folders.fetch_add(folders, std::memory_order_relaxed);
        progress->files.fetch_add(files, std::memory_order_relaxed);
        progress->totalBytes.fetch_add(bytes, std::memory_order_relaxed);
        const Clock::time_point now = Clock::now();
        if (now - lastPublished > std::chrono::milliseconds(50)) {
            lastPublished = now;
            progress->setCurrentFolder(std::string(folderPath));
        }
    }
}

// The rest of a large listing: its names in batches, each read by an idle
// worker when there is one (here otherwise), then counted here in any order,
// since sums do not depend on it. False when the walk stops.
template <typename Counter>
template <typename Count>
bool SubtreeWalker<Counter>::listShared(Frame& frame, uint64_t& entries, const Count& count)
{
    const MeasureOptions& options = context.options;
    const std::string_view folderPath(path.data(), frame.pathLength);
    FolderSource& source = context.source;
    WorkPool& pool = context.pool;
    std::vector<std::unique_ptr<StatBatch>> handedOut;
    // However this ends, no batch is left with a worker that still reads the
    // folder: the queued ones are taken back, the taken ones awaited.
    struct Collect {
        WorkPool& pool;
        std::vector<std::unique_ptr<StatBatch>>& batches;
        ~Collect()
        {
            for (auto& batch : batches)
                pool.settle(*batch);
        }
    } collect{pool, handedOut};
    const auto fresh = [&] {
        auto made = std::make_unique<StatBatch>();
        made->folder = frame.folder;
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
    while (nextName(listed)) {
        if ((++entries & 4095) == 0) {
            betweenFolders();
            if (pool.stop.load(std::memory_order_relaxed))
                return false;
        }
        if (!options.excludedNames.empty() && !listed.isDots && isExcluded(listed.name, folderPath)) {
            sinks.leftOut(listed.name, LeftOut::Pattern);
            continue;
        }
        if (listed.kind != ListedName::Other) {
            // Folders (and names of no known kind) keep their place here.
            if (source.readEntry(frame.folder, listed, options.oneFileSystem, entry))
                count(entry);
            continue;
        }
        batch->names.append(listed.name, std::strlen(listed.name) + 1);
        if (++inBatch < StatBatch::kNames)
            continue;
        if (pool.idleWorkers.load(std::memory_order_relaxed) == 0) {
            batch->read(source, pool.stop);   // nobody to take it
            countRead(*batch);
        } else {
            pool.handOut(*batch);
            handedOut.push_back(std::move(batch));
        }
        batch = fresh();
        inBatch = 0;
    }
    batch->read(source, pool.stop);
    countRead(*batch);
    for (auto& out : handedOut) {
        pool.settle(*out);
        if (!out->isRead)
            out->read(source, pool.stop);
        countRead(*out);
    }
    return !pool.stop.load(std::memory_order_relaxed);
}

// The rest of the walker is instantiated in SubtreeWalker.cpp.
template void SubtreeWalker<SizeCounter<1>>::list(Frame& frame);
template void SubtreeWalker<SizeCounter<6>>::list(Frame& frame);
