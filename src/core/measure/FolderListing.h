// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders as the OS gives them: opening a walk's root, opening a subfolder
// relative to its open parent (never through a link), and reading one open
// folder's entries one at a time: name, whether it is a folder, and size.
// Declared here, implemented in platform/linux; one listing object is reused
// for every folder a walker lists, so a walk allocates nothing per file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct FolderEntry {
    const char* name = nullptr;   // valid until the next call to next()
    bool isFolder = false;
    bool isDots = false;   // "." or ".."
    uint64_t size = 0;   // bytes; a link's own size, never its target's; 0 when unreadable
    uint64_t allocated = 0;   // bytes the filesystem allocated for it (st_blocks × 512)
    // The file's own identity, from its status: the listing's inode number
    // is not it on FUSE (one number for every name) nor on an overlay (the
    // layers are different filesystems). Set only with links > 1, and for a
    // folder's device when the listing was asked for folders' devices.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t links = 1;   // hard links; more than one: the same file may be met again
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
// process's descriptors (see freeDescriptors()).
enum class FolderHandle : int { None = -1 };

// Why an open failed: the system's error number, 0 for none.
using FolderError = int;

struct OpenedFolder {
    FolderHandle folder = FolderHandle::None;
    FolderError error = 0;   // set when folder is None
};

// The walk's root, a path of any length as the OS takes it (links in it are
// followed: the user named it). None when it cannot be opened as a folder.
FolderHandle openRootFolder(const std::string& path);
// Subfolder `name` of the open folder `parent`; None when it cannot be
// opened, is no longer a folder, or has become a link since it was listed,
// with the reason (see isOutOfDescriptors()).
OpenedFolder openSubfolder(FolderHandle parent, const char* name);
// Whether an open failed for lack of descriptors (of the process or of the
// system) rather than for anything about the folder itself.
bool isOutOfDescriptors(FolderError error);
// Whether `name` matches the shell pattern `pattern` (`*`, `?`, `[...]`,
// `\\` quoting; a leading dot is matched like any other character).
bool nameMatchesPattern(const std::string& pattern, const char* name);
// What an error means, as one short phrase ("Permission denied").
std::string errorText(FolderError error);
void closeFolder(FolderHandle folder);
// The folder at `relative` (names joined by '/', empty for `top` itself)
// below the open folder `top`, reached through folders only: a link met on
// the way fails the open, as openSubfolder() does for one name. How a
// worker with descriptors of its own opens a folder another worker found.
OpenedFolder openFolderBelow(FolderHandle top, std::string_view relative);
// Gives the calling thread a table of descriptors of its own, holding only
// the standard streams and `keep`: descriptor calls then skip the locking
// and counting a table shared by several threads costs on every call (5 to
// 10% of a warm walk, which makes several per folder). Its descriptors are
// its own: no other thread can use them, and they are closed when it ends.
// For threads a walk starts and ends, never one the program keeps. False
// when the system refuses; the thread then shares the program's, as before.
bool useOwnDescriptors(FolderHandle keep);
// The entry `listed` of the open folder `folder`, as FolderListing::next()
// gives it: a name listed as a folder is one without asking (unless its
// device is wanted), anything else has its status read. False when it has
// gone since it was listed. A large listing's names are read by other
// workers too, each in the folder opened with its own descriptors.
bool readEntry(FolderHandle folder, const ListedName& listed, bool folderDevices, FolderEntry& entry);
// The filesystem an open folder is on (its device number); 0 when unknown.
uint64_t folderDevice(FolderHandle folder);
// Why `path` cannot be measured as a folder ("No such file or directory",
// "Not a directory", "Permission denied"), or empty when it can be opened.
std::string folderProblem(const std::string& path);
// How many descriptors this process may hold open at once, and how many more
// it may open now (the limit less those already open).
size_t openFolderLimit();
size_t freeDescriptors();
// The CPU time every thread of this process has used so far, in seconds:
// what tells a walk waiting on the disk from one busy listing.
double processCpuSeconds();

class FolderListing {
public:
    FolderListing();
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Begins listing the open folder `folder`, which stays the caller's.
    // With `folderDevices`, a folder's device is read as well (one more call
    // per folder): a walk that stays on one filesystem needs it.
    void start(FolderHandle folder, bool folderDevices = false);
    // Moves to the next entry; false when there is none. A folder is known
    // from the listing itself where the filesystem says so and is never asked
    // for its size. An entry whose size cannot be read (a folder that can be
    // listed but not searched) is a file of 0 bytes; one that has gone since
    // the listing was read is skipped.
    bool next(FolderEntry& entry);
    // Moves to the next name without reading its status (readEntry() reads
    // it); false when there is none.
    bool nextName(ListedName& listed);

private:
    struct State;   // the platform's: entries as the OS hands them out, many per call
    std::unique_ptr<State> state;
};
