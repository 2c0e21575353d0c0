#pragma once
// Folders as the OS gives them: opening a walk's root, opening a subfolder
// relative to its open parent (never through a link), and reading one open
// folder's entries one at a time: name, whether it is a folder, and size.
// Declared here, implemented in platform/linux; one listing object is reused
// for every folder a walker lists, so a walk allocates nothing per file.

#include <cstdint>
#include <memory>
#include <string>

struct FolderEntry {
    const char* name = nullptr;   // valid until the next call to next()
    bool isFolder = false;
    bool isDots = false;   // "." or ".."
    uint64_t size = 0;   // bytes; a link's own size, never its target's; 0 when unreadable
    uint64_t allocated = 0;   // bytes the filesystem allocated for it (st_blocks × 512)
    // The file's own identity, from its status: the listing's inode number
    // is not it on FUSE (one number for every name) nor on an overlay (the
    // layers are different filesystems). Set only with links > 1.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t links = 1;   // hard links; more than one: the same file may be met again
};

// A descriptor of an open folder; -1 for none.
using FolderHandle = int;

// The walk's root, a path of any length as the OS takes it (links in it are
// followed: the user named it). -1 when it cannot be opened as a folder.
FolderHandle openRootFolder(const std::string& path);
// Subfolder `name` of the open folder `parent`; -1 when it cannot be opened,
// is no longer a folder, or has become a link since it was listed. errno
// tells why; see isOutOfDescriptors().
FolderHandle openSubfolder(FolderHandle parent, const char* name);
// Whether the last open failed for lack of descriptors (of the process or of
// the system) rather than for anything about the folder itself.
bool isOutOfDescriptors(int error);
// What an errno means, as one short phrase ("Permission denied").
std::string errorText(int error);
void closeFolder(FolderHandle folder);
// The filesystem an open folder is on (its device number); 0 when unknown.
uint64_t folderDevice(FolderHandle folder);
// Why `path` cannot be measured as a folder ("No such file or directory",
// "Not a directory", "Permission denied"), or empty when it can be opened.
std::string folderProblem(const std::string& path);
// How many descriptors this process may hold open at once, and how many more
// it may open now (the limit less those already open).
size_t openFolderLimit();
size_t freeDescriptors();

class FolderListing {
public:
    FolderListing() = default;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Begins listing the open folder `folder`, which stays the caller's.
    void start(FolderHandle folder);
    // Moves to the next entry; false when there is none. A folder is known
    // from the listing itself where the filesystem says so and is never asked
    // for its size. An entry whose size cannot be read (a folder that can be
    // listed but not searched) is a file of 0 bytes; one that has gone since
    // the listing was read is skipped.
    bool next(FolderEntry& entry);

private:
    bool fill();

    int fd = -1;
    // Raw directory entries as the kernel hands them out, many per call.
    std::unique_ptr<char[]> buffer;
    size_t filled = 0;
    size_t offset = 0;
};
