// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A depth-first walk over one subtree at a time, as one worker of a pool
// does it. It holds the chain of folders from the subtree's top to the one
// it lists, with at most `budget` of them open (fewer when descriptors run
// short); a closed one is opened again from the nearest open one above it
// when the walk comes back to it, so any tree costs about one open per
// folder and the walk never follows a path through a link. Every entry it
// lists goes to its sinks; to an idle worker it hands over half the
// subfolders not yet visited of the folder nearest the top, open.

#include "core/measure/DescriptorBudget.h"
#include "core/measure/FolderSource.h"
#include "core/measure/Measurement.h"
#include "core/measure/WalkSinks.h"
#include "core/measure/WorkPool.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What every worker of one walk shares.
struct WalkContext {
    const MeasureOptions& options;
    FolderSource& source;
    // Kernel filesystems (proc, sysfs, ...), sorted: a folder on one mounted
    // below the root is counted but not entered. The filesystem tells, not the path.
    std::vector<uint64_t> kernelDevices;
    DescriptorBudget& budget;
    WorkPool& pool;

    bool isKernelMount(uint64_t device, uint64_t parentDevice) const;
};

// Descriptors: a running worker may always hold three (its subtree's top,
// the folder it lists and the subfolder it opens), and a queued task is
// promised three for when a worker takes it. Whatever a worker keeps open
// beyond three to spare itself reopening is promised one at a time. So no
// worker ever waits for a descriptor that another worker holds while
// waiting itself.
inline constexpr size_t kEssentialDescriptors = 3;
// How often an interrupted call (an open, a listing) is asked again before
// its folder counts as unreadable.
inline constexpr int kMostInterruptions = 100;

template <typename Counter>
class SubtreeWalker {
public:
    SubtreeWalker(WalkContext& context, Counter empty, size_t openBudget, uint32_t lot);

    // Walks the task's subtree; the task's folder and promise end with it.
    void walk(Task task);

    WalkSinks<Counter> sinks;

private:
    // One folder on the path from the subtree's top to the folder being
    // listed: its open handle (or None while closed to save descriptors)
    // and the names of its subfolders not yet visited.
    struct Frame {
        FolderHandle folder = FolderHandle::None;
        uint64_t device = 0;
        std::string name;   // in its parent; empty for the subtree's top
        std::string pending;   // names, each ending in '\0'
        size_t next = 0;
        uint64_t record = kNoParent;   // with a tree wanted, once listed
        size_t pathLength = 0;   // its path's length in the walker's `path`, with its '/'
        uint64_t inode = 0;   // its folder's, once entered
        uint64_t ownSize = 0;   // its folder's own size and allocated bytes, likewise
        uint64_t ownAllocated = 0;
        ItemDetails details;

        bool hasPending() const { return next < pending.size(); }
        std::string takeName();
        void dropPending();
    };
    using Clock = std::chrono::steady_clock;

    void walkTree(Task& task);
    void descend(size_t parent);
    OpenedFolder enter(FolderHandle parentFolder, uint64_t parentDevice, const std::string& name, FolderStatus& status,
                       size_t parent);
    template <typename Open>
    OpenedFolder openHeld(const Open& open, size_t keep);
    void closeHeld(FolderHandle folder);
    bool closeOne(size_t keep);
    FolderHandle reopen(size_t index);
    void keepWithinBudget(size_t keep);
    void share();
    void betweenFolders();

    // The listing of the folder at the chain's end (SubtreeListing.cpp).
    void list(Frame& frame);
    template <typename Count>
    bool listShared(Frame& frame, uint64_t& entries, const Count& count);
    bool nextName(ListedName& listed);
    bool isExcluded(const char* name, std::string_view folderPath) const;
    std::string folderName(const Frame& frame) const;
    std::string pathOf(size_t index) const;

    WalkContext& context;
    const size_t budget;
    std::unique_ptr<FolderReader> reader;
    std::vector<Frame> chain;
    size_t held = 0;   // open descriptors in the chain
    DescriptorBudget::Promise taskPromise;   // the three every running task may hold
    DescriptorBudget::Promise extraPromise;   // those held beyond three
    size_t firstHeld = 1;   // no open one above this index but the top
    std::string top;   // the subtree's path
    std::string path;   // the path of the folder last entered; every frame's is a prefix of it
    uint64_t entriesInTask = 0;   // listed since the task began
    uint32_t sinceOffered = 0;   // folders entered since the last offer to an idle worker
    size_t firstPending = 0;   // no frame above this index has subfolders left to hand over
    uint64_t topParent = kNoParent;   // the record of the folder holding it
    Clock::time_point lastPublished{};
};
