// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile store: the user's settings file, read and written as text by
// the one INI reader and writer the command line shares (IniProfile), so
// both take a hand-edited file alike and a save keeps every value's bytes.
// The file is read when the store is made; the values live here until flush(), which,
// under a lock, reads the file again, puts what this store changed over it
// (two windows each keep their own changes), and writes the whole to a new
// file beside the old one that is renamed into place: whole or not at all.
// A save rewrites only the lines of the values this program changed: every
// other line keeps its bytes (IniProfile::update), and a value written back
// as it was read is no change. The path is bytes, as the system gives it (a
// home that is not UTF-8 included).
//
// What is read and written is decided first (inspectFile): a link is
// followed only to a file of the user's own, nothing but a regular file is
// read, and a file over 1 MiB, which this program did not write, is moved
// aside to "<name>.bad" and the defaults are used. Run as root for another
// user's home (sudo -E, su without -), no link is followed at all, the file
// and every folder on the way must be that user's, and what is made is
// given to them (otherUserOnTheWay); else nothing is read or saved, said once.

#include "core/settings/Settings.h"
#include "platform/FileAccess.h"

#include <QFile>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>

class QtProfileStore : public ProfileStore {
public:
    // The user's own file (usersProfilePath, as the command line finds it);
    // nothing is borrowed from the organisation's file or from the
    // system-wide folders ($XDG_CONFIG_DIRS).
    QtProfileStore();
    // A store on one settings file (tests).
    explicit QtProfileStore(const QString& fileName);
    explicit QtProfileStore(const std::string& fileBytes);
    // Writes what was changed and not yet flushed.
    ~QtProfileStore() override;

    int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) override;
    void writeInt(const std::string& section, const std::string& name, int32_t value) override;
    std::string readString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    void writeString(const std::string& section, const std::string& name, const std::string& value) override;

    void flush() override;

    // The file that is read and written (where a link leads).
    QString fileName() const { return QFile::decodeName(QByteArray::fromStdString(heir ? path : access.target)); }

private:
    void load();
    // Saves `changes` over what is on disk: a file below another user's home
    // as root (by descriptors, no link followed), or the user's own.
    void flushOwned(const std::map<std::string, std::string>& changes);
    void flushOwn(const std::map<std::string, std::string>& changes);
    // The settings file's text as it is now; none when it cannot be read.
    std::optional<std::string> readFile() const;

    std::string path;
    FileAccess access;
    std::optional<FileOwner> heir;   // run as root for this user's home
    bool ownedRefused = false;   // then: not to be read or written
    std::map<std::string, std::string> values;   // "section/key" to its text
    // Keys written since the last save, and every key the program has asked
    // for: a save writes the former over what is on disk by then (another
    // window may have saved meanwhile), and keeps only the latter when the
    // file would otherwise grow past the limit.
    std::set<std::string> written;
    std::set<std::string> asked;
    bool changed = false;
    bool refusalReported = false;
    bool lockGaveUp = false;   // a held lock was waited for in vain once
};
