// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where one worker's listings go: every entry is handed to the counters, and
// as the walk's options ask, to the hard-link list, the largest files, the
// target prediction and, once a folder is listed, the folder tree's records.
// Each worker has its own; the walk adds them up when it ends.

#include "core/measure/FolderSource.h"
#include "core/measure/FolderTree.h"
#include "core/measure/Measurement.h"
#include "core/measure/SizeCounter.h"
#include "core/measure/TargetModel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A worker's list of folders it could not list (or of files it could not
// examine), and how many there were; each named without a '/' at its end,
// as the user would write it.
struct UnreadableList {
    uint64_t count = 0;
    std::vector<MeasureReport::Unreadable> kept;

    void add(std::string path, FolderError error)
    {
        ++count;
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (kept.size() < MeasureReport::kMaxUnreadableKept)
            kept.push_back({std::move(path), errorText(error)});
    }
};

template <typename Counter>
class WalkSinks {
public:
    WalkSinks(const MeasureOptions& walkOptions, Counter empty, uint32_t recordLot)
        : counter(empty), options(walkOptions), target(walkOptions.target ? &*walkOptions.target : nullptr),
          lot(recordLot)
    {
    }

    Counter counter;
    std::vector<LinkedFile> linked;   // files with more than one hard link, as met
    UnreadableList unreadable;
    UnreadableList unexamined;   // files
    // With a tree wanted: each listed folder's record (in chunks that
    // never move), and this worker's largest files (a heap, the
    // smallest of them in front).
    RecordLot records;
    std::vector<LargeFile> largest;
    FileLot files;   // with files kept: every file this worker listed

    bool keepsTree() const { return options.tree != nullptr; }

    void beginFolder()
    {
        if (keepsTree()) {
            before = counter;
            firstFile = files.files.size();
            firstLinked = linked.size();
            ownFreed = 0;
            ownNewest = 0;
            listingBroken = false;
            pendingLeftOut.clear();
        }
        if (target)
            names = {};
    }
    // A subfolder counted in the folder being listed.
    void folder(std::string_view name)
    {
        counter.folder();
        if (target)
            names.add(name);
    }
    // An entry of the folder being listed that the walk leaves out (an
    // excluded name, another filesystem's mount point): kept with the
    // files, for a scan to say so.
    void leftOut(const char* name, LeftOut why)
    {
        if (keepsTree() && options.tree->keepsFiles)
            pendingLeftOut.push_back({0, name, why});
    }
    // A subfolder counted but not listed (it could not be opened, or is a
    // kernel filesystem's mount point), under the record `parentRecord`.
    void unlistedFolder(const std::string& name, uint64_t parentRecord, FolderFlag why, FolderIdentity identity)
    {
        if (!keepsTree() || parentRecord == kNoParent)
            return;
        FolderRecord record;
        record.name = name;
        record.parent = parentRecord;
        record.firstFile = files.files.size();
        record.identity = identity;
        record.flag = why;
        records.push_back(std::move(record));
    }
    // The listing of the folder being listed was broken off.
    void listingFailed() { listingBroken = true; }
    // A file (anything but a folder) of the folder at `folderPath`.
    void file(const FolderEntry& entry, const std::string_view folderPath)
    {
        counter.file(entry.size, entry.allocated);
        if (entry.links > 1)
            linked.push_back({entry.device, entry.inode, entry.size, entry.links, entry.allocated});
        if (keepsTree()) {
            // What its folder's record says of its files beyond the counts.
            if (entry.links <= 1)
                ownFreed += entry.allocated;
            ownNewest = std::max(ownNewest, entry.mtime);
            offerLargeFile(entry, folderPath);
            if (options.tree->keepsFiles)
                keepFile(entry);
        }
        if (target) {
            counter.extras.targetBytes += predictFile(*target, entry.size, names.add(entry.name));
            if (entry.size > largestFile(target->kind))
                ++counter.extras.targetTooLarge;
        }
    }
    // The folder listed since beginFolder(), whose name in its parent
    // `nameOf()` gives (asked only when a sink wants it; the measured
    // folder's record has none, the tree names it itself); gives its record
    // (kNoParent without a tree).
    template <typename NameOf>
    uint64_t endFolder(const NameOf& nameOf, uint64_t parentRecord, const FolderStatus& status)
    {
        if (!target && !keepsTree())
            return kNoParent;
        const std::string name = nameOf();
        if (target)
            counter.extras.targetBytes += predictFolder(*target, names, utf16Length(name));
        if (!keepsTree())
            return kNoParent;
        FolderFigures own;
        own.folders = counter.folders - before.folders;
        own.files = counter.files - before.files;
        own.totalBytes = narrowed(counter.totalBytes - before.totalBytes);
        own.allocatedBytes = narrowed(counter.allocatedBytes - before.allocatedBytes);
        for (size_t i = 0; i < counter.diskUse.size(); ++i)
            own.diskUse[i] = narrowed(counter.diskUse[i] - before.diskUse[i]);
        own.freedBytes = narrowed(ownFreed);
        const uint64_t id = recordId(lot, records.size());
        for (size_t i = firstLinked; i < linked.size(); ++i)
            linked[i].folder = id;
        records.push_back({parentRecord == kNoParent ? std::string() : name, parentRecord, own, firstFile,
                           static_cast<uint32_t>(files.files.size() - firstFile), status.identity,
                           listingBroken ? FolderFlag::ReadError : FolderFlag::None, status.size, status.allocated,
                           status.details, ownNewest});
        for (LeftOutEntry& entry : pendingLeftOut) {
            entry.parent = id;
            files.leftOut.push_back(std::move(entry));
        }
        pendingLeftOut.clear();
        return id;
    }

private:
    // Records a file of the folder being listed.
    void keepFile(const FolderEntry& entry)
    {
        const size_t length = std::min<size_t>(std::strlen(entry.name), UINT16_MAX);
        FileNode& file = files.files.emplace_back();
        file.size = entry.size;
        file.allocated = entry.allocated;
        file.setName(files.names.size(), length);
        file.inode = entry.inode;
        file.setTime(entry.mtime);
        file.owner = files.owners.placeOf({entry.uid, entry.gid});
        file.mode = entry.mode;
        file.kind = entry.statusError != 0 ? FileKind::Unknown : entry.kind;
        files.names.insert(files.names.end(), entry.name, entry.name + length);
    }

    // Keeps the file among this worker's largest when it is one of them.
    void offerLargeFile(const FolderEntry& entry, std::string_view folderPath)
    {
        const FolderTree& tree = *options.tree;
        const size_t wanted = tree.largestFilesWanted;
        const FileOrder order{tree.fileRank, tree.fileFigure};
        // Most files lose to the last kept on their key alone: no path built.
        if (wanted == 0 ||
            (largest.size() == wanted &&
             fileKey(order.rank, order.figure, entry.size, entry.allocated, counter.rounded(entry.size, 0)) <
                 fileKey(order.rank, order.figure, largest.front().size, largest.front().allocatedBytes,
                         largest.front().diskUse[0])))
            return;
        LargeFile file{std::string(folderPath) + entry.name, entry.size, entry.allocated, {}};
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

    const MeasureOptions& options;
    const TargetFs* target;
    const uint32_t lot;   // this worker's records' lot
    Counter before{};   // the counter when the folder being listed began
    size_t firstFile = 0;   // in `files`, of the folder being listed
    size_t firstLinked = 0;   // in `linked`, of the folder being listed
    WideBytes ownFreed = 0;   // the blocks of its files of one name
    int64_t ownNewest = 0;   // its files' newest mtime
    FolderEntries names;   // the folder's names, for the target prediction
    bool listingBroken = false;   // of the folder being listed
    std::vector<LeftOutEntry> pendingLeftOut;   // of the folder being listed
};
