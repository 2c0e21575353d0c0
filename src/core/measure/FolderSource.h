// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders as the OS gives them, behind the one interface the walk reaches
// the OS through: opening a walk's root, a subfolder relative to its open
// parent (never through a link), a second handle on an open folder for
// another worker, and reading one open folder's names and each name's
// status. The system's is implemented in platform/linux; a test puts its own
// in its place (MeasureOptions::source) to make the OS fail where it wants.

#include "core/measure/ItemIdentity.h"

#include <cstdint>
#include <memory>
#include <string>

struct FolderEntry {
    const char* name = nullptr;   // valid until the next name is read
    bool isFolder = false;
    bool isDots = false;   // "." or ".."
    uint64_t size = 0;   // bytes; a link's own size, never its target's; 0 when unreadable
    uint64_t allocated = 0;   // bytes the filesystem allocated for it (st_blocks × 512)
    // The file's own identity, from its status: the listing's inode number
    // is not it on FUSE (one number for every name) nor on an overlay (the
    // layers are different filesystems). Set for every entry whose status
    // was read (a folder's only when the listing was asked for folders'
    // devices).
    uint64_t device = 0;
    uint64_t inode = 0;
    FileKind kind = FileKind::Regular;   // of a file
    uint32_t links = 1;   // hard links; more than one: the same file may be met again
    int64_t mtime = 0;   // seconds since 1970
    uint32_t uid = 0;
    uint32_t gid = 0;
    uint16_t mode = 0;   // st_mode; 0 when unknown
    // Why its status could not be read (a folder that can be listed but not
    // searched): it counts as a file of 0 bytes and is named as not
    // measured. 0 when it was read.
    int statusError = 0;
};

// A name as the listing gives it, before its status is read: whether the
// listing says it is a folder, something else, or does not say.
struct ListedName {
    enum Kind { Folder, Other, Unknown };
    const char* name = nullptr;   // valid until the next call
    bool isDots = false;
    Kind kind = Unknown;
};

// An open folder, as the platform keeps it; each one takes one of the
// process's descriptors (see freeDescriptors()). Any thread may use it: the
// walk's workers hand folders to each other open.
enum class FolderHandle : int { None = -1 };

// Why a call failed: the system's error number, 0 for none.
using FolderError = int;

struct OpenedFolder {
    FolderHandle folder = FolderHandle::None;
    FolderError error = 0;   // set when folder is None
};

// One open folder's names, one at a time; a walker keeps one and reuses it
// for every folder it lists, so a walk allocates nothing per file.
class FolderReader {
public:
    virtual ~FolderReader() = default;
    // Begins listing the open folder `folder`, which stays the caller's.
    virtual void start(FolderHandle folder) = 0;
    // The next name, its status not read (FolderSource::readEntry reads
    // it); false at the end or when the system failed (error() says which).
    // After an interrupted call (isInterrupted) it may be asked again and
    // goes on where it was.
    virtual bool nextName(ListedName& listed) = 0;
    // Why the last nextName() gave false: 0 at the end of the folder.
    virtual FolderError error() const = 0;
};

class FolderSource {
public:
    virtual ~FolderSource() = default;
    // The walk's root, a path of any length as the OS takes it (links in it
    // are followed: the user named it).
    virtual OpenedFolder openRoot(const std::string& path) = 0;
    // Subfolder `name` of the open folder `parent`; None when it cannot be
    // opened, is no longer a folder, or has become a link since it was
    // listed, with the reason.
    virtual OpenedFolder openSubfolder(FolderHandle parent, const char* name) = 0;
    // A second handle on the open folder `folder`, for another worker: it
    // follows the folder wherever it moves, whatever its depth.
    virtual OpenedFolder duplicate(FolderHandle folder) = 0;
    virtual void close(FolderHandle folder) = 0;
    // The filesystem an open folder is on (its device number) and its
    // inode; zeros when unknown.
    virtual FolderIdentity identity(FolderHandle folder) = 0;
    // Its identity and its own size and allocated bytes (what a listing
    // takes, which ncdu counts and a scan carries), from one status.
    virtual FolderStatus status(FolderHandle folder) { return {identity(folder)}; }
    virtual std::unique_ptr<FolderReader> reader() = 0;
    // The entry `listed` of the open folder `folder`: a name listed as a
    // folder is one without asking (unless `folderDevices`: its device is
    // wanted), anything else has its status read. An entry whose status
    // cannot be read (a folder that can be listed but not searched) is a
    // file of 0 bytes with statusError set. False when it has gone since it
    // was listed. Several threads may
    // read entries of one folder at once.
    virtual bool readEntry(FolderHandle folder, const ListedName& listed, bool folderDevices, FolderEntry& entry) = 0;
};

// The running system's folders.
FolderSource& systemFolders();

// Whether a call failed for lack of descriptors (of the process or of the
// system) rather than for anything about the folder itself.
bool isOutOfDescriptors(FolderError error);
// Whether a call was interrupted before it did anything (a signal met a
// FUSE or network filesystem's wait): asking again is the answer.
bool isInterrupted(FolderError error);
// Whether `name` matches the shell pattern `pattern` (`*`, `?`, `[...]`,
// `\\` quoting; a leading dot is matched like any other character).
bool nameMatchesPattern(const std::string& pattern, const char* name);
// What an error means, as one short phrase ("Permission denied").
std::string errorText(FolderError error);
// Why `path` cannot be measured as a folder ("No such file or directory",
// "Not a directory", "Permission denied"), or empty when it can be opened.
std::string folderProblem(const std::string& path);
// How many descriptors this process may hold open at once, and how many more
// it may open now (the limit less those already open).
size_t openFolderLimit();
size_t freeDescriptors();
// Grows the process's descriptor table at once to what a walk may open
// (65,536 descriptors, or the limit when lower), before a thread starts: a
// table that grows while threads share it waits out a kernel grace period
// each time (tens of milliseconds on a deep tree, seconds on a loaded
// machine). Best effort; the programs call it first thing, the walk again
// before its pool starts and keeps within what it gives: how many
// descriptors the table holds now (0: not known).
size_t reserveDescriptorTable();
// How many CPUs this process may run on: its affinity, and the cgroup's CPU
// quota where one is set; at least 1.
unsigned usableProcessors();
// The CPU time every thread of this process has used so far, in seconds:
// what tells a walk waiting on the disk from one busy listing.
double processCpuSeconds();
// The time every thread of this process has spent runnable but waiting
// for a CPU, in seconds (the scheduler's own count; 0 where it keeps
// none): what tells a walk held back by other programs on its CPUs from
// one waiting on a filesystem.
double processWaitToRunSeconds();
