// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/QtProfileStore.h"

#include "core/settings/IniProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>

namespace {
std::string key(const std::string& section, const std::string& name)
{
    return section + '/' + name;
}

QFileDevice::Permissions unixPermissions(unsigned mode)
{
    QFileDevice::Permissions permissions;
    const std::pair<unsigned, QFileDevice::Permission> bits[] = {{0400, QFile::ReadOwner}, {0200, QFile::WriteOwner},
                                                                 {0040, QFile::ReadGroup}, {0020, QFile::WriteGroup},
                                                                 {0004, QFile::ReadOther}, {0002, QFile::WriteOther}};
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

QString usersSettingsFile()
{
    return QFile::decodeName(usersProfilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")).c_str());
}

void warn(const QString& path, const std::string& what)
{
    std::fprintf(stderr, "brimvale: the settings file %s %s\n", qPrintable(path), what.c_str());
}

// A settings file this program wrote is a few hundred bytes; one over this
// is something else, and is neither read nor kept in its place.
constexpr uint64_t kSettingsFileLimit = 1024 * 1024;

// Another instance saving holds the lock for a moment; a lock left by a
// process that hangs, or one touched over and over, is waited on no longer
// than this before saving anyway (the rename keeps the file whole).
constexpr int kLockWait = 2000;   // ms
}   // namespace

QtProfileStore::QtProfileStore() : QtProfileStore(usersSettingsFile())
{
}

QtProfileStore::QtProfileStore(const QString& fileName) : path(fileName)
{
    load();
}

QtProfileStore::~QtProfileStore()
{
    if (changed)
        flush();
}

void QtProfileStore::load()
{
    access = inspectFile(QFile::encodeName(path).toStdString());
    if (access.exists && access.size > kSettingsFileLimit) {
        access.readable = false;
        const QString target = fileName();
        QFile::remove(target + ".bad");
        if (QFile::rename(target, target + ".bad")) {
            std::fprintf(stderr,
                         "brimvale: the settings file %s is over 1 MiB, which this program never writes: "
                         "moved to %s.bad, starting with the defaults\n",
                         qPrintable(target), qPrintable(target));
            access.exists = false;
        } else {
            access.writable = false;
            warn(target, "is over 1 MiB and cannot be moved aside: it is neither read nor written");
        }
    } else if (!access.problem.empty()) {
        warn(path, access.problem + (access.writable ? "" : ": the settings are not saved"));
        refusalReported = true;
    }
    if (!access.readable || !access.exists)
        return;
    if (std::optional<std::map<std::string, std::string>> read = readFile())
        values = std::move(*read);
}

std::optional<std::map<std::string, std::string>> QtProfileStore::readFile() const
{
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return IniProfile::parse(file.read(kSettingsFileLimit).toStdString());
}

int32_t QtProfileStore::readInt(const std::string& section, const std::string& name, int32_t defaultValue)
{
    asked.insert(key(section, name));
    const auto found = values.find(key(section, name));
    if (found == values.end())
        return defaultValue;
    return parseProfileInt(found->second).value_or(defaultValue);
}

void QtProfileStore::writeInt(const std::string& section, const std::string& name, int32_t value)
{
    writeString(section, name, std::to_string(value));
}

std::string QtProfileStore::readString(const std::string& section, const std::string& name,
                                       const std::string& defaultValue)
{
    asked.insert(key(section, name));
    const auto found = values.find(key(section, name));
    return found == values.end() ? defaultValue : found->second;
}

void QtProfileStore::writeString(const std::string& section, const std::string& name, const std::string& value)
{
    values[key(section, name)] = value;
    asked.insert(key(section, name));
    written.insert(key(section, name));
    changed = true;
}

void QtProfileStore::flush()
{
    if (!changed)
        return;
    changed = false;
    if (!access.writable) {
        if (!refusalReported)
            warn(path, access.problem.empty() ? "cannot be written" : access.problem);
        refusalReported = true;
        return;
    }
    const QString target = fileName();
    const QFileInfo info(target);
    // Run as root for a user, what is made here is the user's: the folders
    // mkpath makes, and a new file (an existing one keeps its owner).
    const std::optional<FileOwner> heir = ownerForNewFiles(QFile::encodeName(target).toStdString());
    QStringList madeFolders;
    for (QDir folder(info.absolutePath()); !folder.exists() && !folder.isRoot();
         folder.setPath(folder.absolutePath() + "/.."))
        madeFolders.prepend(QDir::cleanPath(folder.absolutePath()));
    if (!QDir().mkpath(info.absolutePath())) {
        warn(target, "cannot be written: its folder cannot be made");
        return;
    }
    if (heir)
        for (const QString& folder : madeFolders)
            giveTo(QFile::encodeName(folder).toStdString(), *heir);
    // Waited for once: a lock that was not let go then is not waited for
    // again at the next save (the exit saves more than once).
    QLockFile lock(target + ".lock");
    const bool locked = lock.tryLock(lockGaveUp ? 0 : kLockWait);
    lockGaveUp = lockGaveUp || !locked;
    struct Unlock {
        QLockFile& lock;
        bool locked;
        ~Unlock()
        {
            if (locked)
                lock.unlock();
        }
    } unlock{lock, locked};

    // What is on disk now (another window may have saved since this one
    // read it), with what this store changed over it.
    const FileAccess now = inspectFile(QFile::encodeName(target).toStdString());
    if (now.exists && now.readable && now.size <= kSettingsFileLimit) {
        if (std::optional<std::map<std::string, std::string>> onDisk = readFile()) {
            for (const std::string& name : written)
                (*onDisk)[name] = values[name];
            values = std::move(*onDisk);
        }
    }
    written.clear();

    // Written whole beside the target, then renamed over it.
    QTemporaryFile temporary(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    temporary.setAutoRemove(true);
    if (!temporary.open()) {
        warn(target, "cannot be written: no new file can be made beside it");
        return;
    }
    std::string text = IniProfile::format(values);
    // Keys of no use to the program (a file of junk read as settings) that
    // would grow the file past what is read at the next start are dropped.
    if (text.size() > kSettingsFileLimit) {
        std::map<std::string, std::string> own;
        for (const std::string& name : asked)
            if (const auto found = values.find(name); found != values.end())
                own.insert(*found);
        text = IniProfile::format(own);
    }
    const bool saved =
        temporary.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        temporary.flush();
    temporary.close();
    if (!saved) {
        warn(target, "cannot be written");
        return;
    }
    // The old file's permissions and owner, or a new file's.
    if (!access.exists)
        access.mode = newFileMode();
    QFile::setPermissions(temporary.fileName(), unixPermissions(access.mode));
    if (heir)
        giveTo(QFile::encodeName(temporary.fileName()).toStdString(),
               now.exists ? FileOwner{now.owner, now.group} : *heir);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        warn(target, "cannot be replaced");
        return;
    }
    temporary.setAutoRemove(false);
    access.exists = true;
}
