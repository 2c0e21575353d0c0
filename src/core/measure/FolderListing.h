#pragma once
// One folder's entries, read one at a time: name, whether it is a folder, and
// size. The only place that talks to the OS about folders; one object is
// reused for every folder of a walk, so a walk allocates nothing per file.

#include <cstdint>
#include <memory>
#include <string>

struct FolderEntry {
    const char* name = nullptr;    // valid until the next call to Next
    bool isFolder = false;
    bool isDots = false;           // "." or ".."
    uint64_t size = 0;             // bytes; a link's own size, never its target's
};

class FolderListing {
public:
    FolderListing() = default;
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Begins listing the folder at `path` (any length). False when it cannot
    // be listed: missing, not a folder, no access.
    bool open(const std::string& path);
    // Moves to the next entry; false when there is none. Folders are known
    // from the listing itself where the filesystem says so, and are never
    // asked for their size.
    bool next(FolderEntry& entry);
    void close();

private:
    bool fill();

    int fd = -1;
    // The folder listed last, still open, and its path.
    int parentFd = -1;
    std::string parentPath;
    // Raw directory entries as the kernel hands them out, many per call.
    std::unique_ptr<char[]> buffer;
    size_t filled = 0;
    size_t offset = 0;
};
