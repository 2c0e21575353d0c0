// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/MimeFileTypes.h"

#include <QMimeDatabase>

// Sorts a file extension into one of the program's file types through Qt's MIME database. It
// gathers the names of the MIME type and its ancestors, then tries groups of name fragments in a
// fixed order, and the first group that matches decides. An extension the database cannot place
// comes out as Other.
FileType typeOfExtensionByMime(const std::string& extension)
{
    const QMimeDatabase database;
    // Only the name is looked at, so "x." plus the extension will do and no file need exist.
    const QMimeType mime =
        database.mimeTypeForFile("x." + QString::fromStdString(extension), QMimeDatabase::MatchExtension);
    // The default type is the database's answer for "unknown".
    if (!mime.isValid() || mime.isDefault())
        return FileType::Other;
    QStringList names = mime.allAncestors();
    names.prepend(mime.name());
    const auto any = [&names](std::initializer_list<const char*> parts) {
        for (const QString& name : names)
            for (const char* part : parts)
                if (name.contains(QLatin1String(part)))
                    return true;
        return false;
    };
    if (any({"image/"}))
        return FileType::Pictures;
    if (any({"video/"}))
        return FileType::Video;
    if (any({"audio/"}))
        return FileType::Audio;
    // Ahead of the archives, since "java-archive" also contains "archive".
    if (any({"x-deb", "x-rpm", "java-archive", "x-python-bytecode", "x-object"}))
        return FileType::Packages;
    // Office documents are zip files inside: told before the archives.
    if (any({"opendocument", "officedocument", "msword", "ms-excel", "ms-powerpoint", "pdf", "epub"}))
        return FileType::Documents;
    if (any({"zip", "tar", "compressed", "archive", "disk-image", "iso9660", "x-7z", "x-rar", "cpio", "x-xz", "x-bzip",
             "x-lz", "zstd"}))
        return FileType::Archives;
    if (any({"executable", "sharedlib", "x-sharedlib"}))
        return FileType::Programs;
    // Source code: text/x-<language> (text/x-csrc, text/x-haskell), scripts
    // and the structured formats programs read.
    if (mime.name().startsWith(QLatin1String("text/x-")) ||
        any({"x-sh", "x-python", "x-script", "javascript", "json", "/xml", "x-java", "x-rust", "x-go", "x-makefile"}))
        return FileType::Code;
    // After the code test: source types usually descend from text/plain, so "text/" would claim
    // them.
    if (any({"document", "spreadsheet", "presentation", "text/"}))
        return FileType::Documents;
    return FileType::Other;
}
