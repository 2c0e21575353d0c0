// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform's one way of writing a file whole: a new file beside the
// target (a short hidden name of its own, so any name the folder allows can
// be the target's), renamed over the target only once all of it is
// written, and over an existing target only once all of it is on the disk
// (a new name waits for no disk: there is nothing to lose). A failure, or an end before commit(), removes
// the new file and leaves an existing target as it was. Implemented in
// ReplaceFile.cpp.

#include "platform/FileAccess.h"

#include <optional>
#include <string>

class FileBeside {
public:
    FileBeside() = default;
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // Makes the new file beside `target` (a path with no link left in its
    // last part), with the permission bits `mode` and, when given, the
    // owner. False with errno when it cannot be made.
    bool open(const std::string& target, unsigned mode, const std::optional<FileOwner>& owner);
    // Beside `target`, in place of the file `before` describes (what
    // inspectFile saw there): its permission bits and, when root writes it,
    // its owner; a new file's when there was none.
    bool openReplacing(const std::string& target, const FileAccess& before);
    // The same for the file `name` in the folder held by `folder`, which
    // the caller keeps open until commit(): nothing on the way is looked up
    // again, and a link at `name` is replaced, never followed.
    bool openIn(int folder, const std::string& name, unsigned mode, const std::optional<FileOwner>& owner);
    int fd() const { return descriptor; }
    // Closes and renames the new file over the target, flushed to the disk
    // first when a file stands there. False with
    // errno when any of it failed (the new file is gone then).
    bool commit();

private:
    void abandon();
    void forget();
    int descriptor = -1;
    int folder = -1;
    bool ownsFolder = false;
    std::string temporary, target;   // names in `folder`
    std::string registered;   // the new file's path, for the signal watcher
};

// The new files not committed yet, removed by the command line's signal
// watcher before it ends the process (a kill part-way leaves nothing).
void removeUncommittedFiles();
