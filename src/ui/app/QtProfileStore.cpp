// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/QtProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace {
QString key(const std::string& section, const std::string& name)
{
    return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

// The text of a stored value. The INI reader splits an unquoted value at its
// commas, so a hand-written "," comes back as a list: join it again.
std::optional<std::string> storedText(const QVariant& value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(',').toStdString();
    if (!value.canConvert<QString>())
        return std::nullopt;
    return value.toString().toStdString();
}

// The INI text with each value that starts with '@' (Qt's mark for a typed
// value: @Variant, @ByteArray, ...) marked as a literal: "@@" reads as "@".
QByteArray plainTextValues(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const bool header = line.trimmed().startsWith('[');
        qsizetype value = equals + 1;
        while (value < line.size() && (line[value] == ' ' || line[value] == '\t'))
            ++value;
        const bool typed = equals >= 0 && !header && value < line.size() && line[value] == '@' &&
            !(value + 1 < line.size() && line[value + 1] == '@');
        out += typed ? line.left(value) + '@' + line.mid(value) : line;
        out += '\n';
    }
    out.chop(1);
    return out;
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
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
        QCoreApplication::organizationName() + '/' + QCoreApplication::applicationName() + ".conf";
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
    if (std::optional<QMap<QString, QVariant>> read = readFile())
        values = std::move(*read);
}

std::optional<QMap<QString, QVariant>> QtProfileStore::readFile() const
{
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read through a copy in which every value is plain text: Qt's INI reader
    // would otherwise decode "@Variant(...)" values, whose stated lengths it
    // believes (gigabytes for a hand-made one).
    QTemporaryFile plain;
    if (!plain.open() || plain.write(plainTextValues(file.read(kSettingsFileLimit))) < 0 || !plain.flush())
        return std::nullopt;
    QSettings settings(plain.fileName(), QSettings::IniFormat);
    settings.setFallbacksEnabled(false);
    QMap<QString, QVariant> read;
    for (const QString& name : settings.allKeys())
        read.insert(name, settings.value(name));
    return read;
}

int32_t QtProfileStore::readInt(const std::string& section, const std::string& name, int32_t defaultValue)
{
    asked.insert(key(section, name));
    const std::optional<std::string> text = storedText(values.value(key(section, name)));
    if (!text)
        return defaultValue;
    return parseProfileInt(*text).value_or(defaultValue);
}

void QtProfileStore::writeInt(const std::string& section, const std::string& name, int32_t value)
{
    values.insert(key(section, name), value);
    asked.insert(key(section, name));
    written.insert(key(section, name));
    changed = true;
}

std::string QtProfileStore::readString(const std::string& section, const std::string& name,
                                       const std::string& defaultValue)
{
    asked.insert(key(section, name));
    return storedText(values.value(key(section, name))).value_or(defaultValue);
}

void QtProfileStore::writeString(const std::string& section, const std::string& name, const std::string& value)
{
    values.insert(key(section, name), QString::fromStdString(value));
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
        if (std::optional<QMap<QString, QVariant>> onDisk = readFile()) {
            for (const QString& name : written)
                onDisk->insert(name, values.value(name));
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
    temporary.close();
    const auto writeOut = [&](bool ownKeysOnly) {
        QSettings out(temporary.fileName(), QSettings::IniFormat);
        out.setFallbacksEnabled(false);
        out.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!ownKeysOnly || asked.contains(it.key()))
                out.setValue(it.key(), it.value());
        out.sync();
        return out.status() == QSettings::NoError;
    };
    bool saved = writeOut(false);
    // Keys of no use to the program (a file of junk read as settings) that
    // would grow the file past what is read at the next start are dropped.
    if (saved && QFileInfo(temporary.fileName()).size() > qint64(kSettingsFileLimit))
        saved = writeOut(true);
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
