// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program may do with a file of the user's before it reads or
// replaces it (the settings file, an export file). Users keep such files as
// links into a dotfiles folder, so a link is followed, but only to a regular
// file the user owns, or to a new file in a folder the user owns: a save must
// never replace someone else's file or a system file, even when the program
// runs as root. A FIFO, device or folder in the file's place is neither read
// (the open would block) nor written. Declared here, implemented per platform
// (linux/FileAccess.cpp).

#include <cstdint>
#include <optional>
#include <string>

struct FileAccess {
    bool exists = false;   // the target is there (and is a regular file)
    bool readable = false;   // may be read: a regular file
    bool writable = false;   // may be created, or replaced: the user's own and writable to the user
    bool danglingLink = false;   // a link to a file not made yet (in a folder of the user's)
    uint64_t size = 0;   // with exists
    unsigned mode = 0;   // permission bits, with exists
    unsigned owner = 0, group = 0;
    std::string target;   // the file itself, or where its link leads
    std::string problem;   // why something is refused, for one line on stderr
};

FileAccess inspectFile(const std::string& path);

enum class ReplaceResult { Written, CannotCreate, CannotWrite };

// Creates or replaces `path` with `bytes`, all or nothing: the bytes go to a
// new file beside the target, which replaces it only once all of it is on
// the disk, so a failure leaves an existing file as it was and no partial
// file behind. Only what inspectFile allows is written (never a file the
// user could not write in place, nor one a dangling link would make
// elsewhere); anything else is CannotCreate, without waiting on it.
ReplaceResult replaceFileWhole(const std::string& path, const std::string& bytes);

struct FileOwner {
    unsigned user = 0, group = 0;
};

// Writes `bytes` to `target` (where inspectFile said a path leads) all or
// nothing, as replaceFileWhole does: the file it replaces, as `before`
// saw it, keeps its permission bits (and, when root writes it, its owner);
// a new file gets newFileMode(). False when any of it failed (the old file
// stays).
bool writeFileWhole(const std::string& target, const FileAccess& before, const std::string& bytes);

// Run as root where the folders on the way to `path` belong to another user
// (sudo -E or su without -, with that user's home): that user, whose file it
// is. Below the nearest folder of root's above `path`, such a file is then
// reached only by readOwnedFile and replaceOwnedFile. None when not root, or
// when every folder on the way that exists is root's.
std::optional<FileOwner> otherUserOnTheWay(const std::string& path);

enum class OwnedFile {
    Done,
    Missing,   // no such file (or folder on the way) yet
    Refused,   // a link, or a file or folder not the owner's, on the way: `why`
    Failed,   // the system refused: `why`
};
// Reads at most `limit` bytes of `path`, or replaces it whole, opening every
// name below the nearest folder of root's one at a time without following a
// link, and requiring each folder and the file to be `owner`'s; what is made
// (folders missing, a new file) is given to `owner`. A file over `limit` is
// Refused.
OwnedFile readOwnedFile(const std::string& path, const FileOwner& owner, uint64_t limit, std::string& bytes,
                        std::string& why);
OwnedFile replaceOwnedFile(const std::string& path, const FileOwner& owner, const std::string& bytes, std::string& why);

// The permission bits a new file of the user's gets: 0666 less the umask.
// Files written by renaming a temporary into place take these when there was
// no file before.
unsigned newFileMode();
