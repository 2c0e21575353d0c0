// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile store: the user's settings file in Qt's INI format, below the
// organisation and application names that the start-up sets. The file is
// read once, when the store is made; the values live here until flush()
// writes them all to a new file beside the old one and renames it into
// place, so a save is whole or not at all.
//
// What is read and written is decided first (inspectFile): a link is
// followed only to a file of the user's own, nothing but a regular file is
// read, and a file over 1 MiB, which this program did not write, is moved
// aside to "<name>.bad" and the defaults are used.

#include "core/settings/Settings.h"
#include "platform/FileAccess.h"

#include <QMap>
#include <QString>
#include <QVariant>

class QtProfileStore : public ProfileStore {
public:
    // ReadOnly: the command line's use; never writes, never moves a file.
    enum class Mode { ReadWrite, ReadOnly };

    // The user's own file; nothing is borrowed from the organisation's file
    // or from the system-wide folders ($XDG_CONFIG_DIRS).
    explicit QtProfileStore(Mode mode = Mode::ReadWrite);
    // A store on one settings file (tests).
    explicit QtProfileStore(const QString& fileName, Mode mode = Mode::ReadWrite);
    // Writes what was changed and not yet flushed.
    ~QtProfileStore() override;

    int32_t readInt(const std::string& section, const std::string& name, int32_t defaultValue) override;
    void writeInt(const std::string& section, const std::string& name, int32_t value) override;
    std::string readString(const std::string& section, const std::string& name,
                           const std::string& defaultValue) override;
    void writeString(const std::string& section, const std::string& name, const std::string& value) override;

    void flush() override;

    // The file that is read and written (where a link leads).
    QString fileName() const { return QString::fromStdString(access.target); }

private:
    void load();

    QString path;
    Mode mode;
    FileAccess access;
    QMap<QString, QVariant> values;
    bool changed = false;
    bool refusalReported = false;
    bool lockGaveUp = false;   // a held lock was waited for in vain once
};
