// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/QtProfileStore.h"

#include "core/settings/IniProfile.h"

#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
std::string key(const std::string& section, const std::string& name)
{
    return section + '/' + name;
}

void warn(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "brimvale: the settings file %s %s\n", path.c_str(), what.c_str());
}

// Another instance saving holds the lock for a moment; a lock left by a
// process that hangs, or one touched over and over, is waited on no longer
// than this before saving anyway (the rename keeps the file whole).
constexpr int kLockWait = 2000;   // ms
}   // namespace

QtProfileStore::QtProfileStore() : QtProfileStore(usersProfilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")))
{
}

QtProfileStore::QtProfileStore(const QString& fileName) : QtProfileStore(QFile::encodeName(fileName).toStdString())
{
}

QtProfileStore::QtProfileStore(const std::string& fileBytes) : path(fileBytes)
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
    // Run as root for another user's home, the file is reached only by
    // descriptors, no link followed, and only as that user's.
    heir = otherUserOnTheWay(path);
    if (heir) {
        std::string text, why;
        switch (readOwnedFile(path, *heir, kSettingsFileLimit, text, why)) {
        case OwnedFile::Done:
            values = IniProfile::parse(text);
            break;
        case OwnedFile::Missing:
            break;
        case OwnedFile::Refused:
        case OwnedFile::Failed:
            warn(path, why + ": the settings are neither read nor saved");
            refusalReported = true;
            ownedRefused = true;
            break;
        }
        return;
    }
    access = inspectFile(path);
    if (access.exists && access.size > kSettingsFileLimit) {
        access.readable = false;
        const std::string& target = access.target;
        std::remove((target + ".bad").c_str());
        if (std::rename(target.c_str(), (target + ".bad").c_str()) == 0) {
            std::fprintf(stderr,
                         "brimvale: the settings file %s is over 1 MiB, which this program never writes: "
                         "moved to %s.bad, starting with the defaults\n",
                         target.c_str(), target.c_str());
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
    if (std::optional<std::string> read = readFile())
        values = IniProfile::parse(*read);
}

std::optional<std::string> QtProfileStore::readFile() const
{
    return readProfileText(access.target);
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
    // The same number as stored (however it is written there) is no change:
    // its line keeps its bytes.
    const auto found = values.find(key(section, name));
    if (found != values.end() && parseProfileInt(found->second) == value) {
        asked.insert(key(section, name));
        return;
    }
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
    asked.insert(key(section, name));
    const auto found = values.find(key(section, name));
    if (found != values.end() && found->second == value)
        return;
    values[key(section, name)] = value;
    written.insert(key(section, name));
    changed = true;
}

void QtProfileStore::flush()
{
    if (!changed)
        return;
    changed = false;
    std::map<std::string, std::string> changes;
    for (const std::string& name : written)
        changes[name] = values[name];
    written.clear();
    if (heir)
        flushOwned(changes);
    else
        flushOwn(changes);
}

void QtProfileStore::flushOwned(const std::map<std::string, std::string>& changes)
{
    if (ownedRefused)
        return;
    std::string text, why;
    const OwnedFile read = readOwnedFile(path, *heir, kSettingsFileLimit, text, why);
    OwnedFile saved = read;
    if (read == OwnedFile::Done || read == OwnedFile::Missing) {
        text = IniProfile::update(text, changes);
        values = IniProfile::parse(text);
        saved = replaceOwnedFile(path, *heir, text, why);
    }
    if (saved != OwnedFile::Done) {
        warn(path, why + ": the settings are not saved");
        ownedRefused = true;
    }
}

void QtProfileStore::flushOwn(const std::map<std::string, std::string>& changes)
{
    if (!access.writable) {
        if (!refusalReported)
            warn(path, access.problem.empty() ? "cannot be written" : access.problem);
        refusalReported = true;
        return;
    }
    const std::string& target = access.target;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, std::max<size_t>(slash, 1));
    std::error_code madeNot;
    std::filesystem::create_directories(folder, madeNot);
    if (madeNot) {
        warn(target, "cannot be written: its folder cannot be made");
        return;
    }
    // Waited for once: a lock that was not let go then is not waited for
    // again at the next save (the exit saves more than once). A path that
    // Qt cannot name (a home that is not UTF-8) goes without.
    const QString lockName = QFile::decodeName(QByteArray::fromStdString(target + ".lock"));
    const bool nameable = QFile::encodeName(lockName).toStdString() == target + ".lock";
    QLockFile lock(lockName);
    const bool locked = nameable && lock.tryLock(lockGaveUp ? 0 : kLockWait);
    lockGaveUp = lockGaveUp || (nameable && !locked);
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
    // read it), with what this store changed put in: every other line
    // keeps its bytes.
    const FileAccess now = inspectFile(path);
    std::string text;
    if (now.exists && now.readable && now.size <= kSettingsFileLimit) {
        if (std::optional<std::string> onDisk = readFile())
            text = std::move(*onDisk);
    } else {
        text = IniProfile::format(values);
    }
    text = IniProfile::update(text, changes);
    values = IniProfile::parse(text);
    // Keys of no use to the program (a file of junk read as settings) that
    // would grow the file past what is read at the next start are dropped.
    if (text.size() > kSettingsFileLimit) {
        std::map<std::string, std::string> own;
        for (const std::string& name : asked)
            if (const auto found = values.find(name); found != values.end())
                own.insert(*found);
        text = IniProfile::format(own);
    }
    // The old file's permissions and owner, or a new file's.
    if (!writeFileWhole(target, now, text)) {
        warn(target, "cannot be written");
        return;
    }
    access.exists = true;
}
