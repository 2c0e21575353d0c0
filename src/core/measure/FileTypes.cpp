// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/FileTypes.h"

#include <algorithm>
#include <map>

namespace {
// Places files by name and adds their sizes up by type, by extension and by folder. A name is
// looked up in two fixed tables, and assignFileTypes() stores the answer in each file of the tree.
// The tables of figures read that stored type and never work it out again, so types must be
// assigned before they are built. Each entry pairs a key with its type; in the table of whole
// names, `extension` holds the full file name.
struct Known {
    std::string_view extension;
    FileType type;
};
// Sorted by extension, for a binary search; one to a line, to read down.
// clang-format off
constexpr Known kExtensions[] = {
    {"3gp", FileType::Video},
    {"7z", FileType::Archives},
    {"a", FileType::Programs},
    {"aac", FileType::Audio},
    {"aiff", FileType::Audio},
    {"apk", FileType::Packages},
    {"appimage", FileType::Programs},
    {"arw", FileType::Pictures},
    {"avi", FileType::Video},
    {"avif", FileType::Pictures},
    {"bin", FileType::Programs},
    {"bmp", FileType::Pictures},
    {"bz2", FileType::Archives},
    {"c", FileType::Code},
    {"cab", FileType::Archives},
    {"cache", FileType::Packages},
    {"cc", FileType::Code},
    {"class", FileType::Packages},
    {"cpp", FileType::Code},
    {"cr2", FileType::Pictures},
    {"cr3", FileType::Pictures},
    {"cs", FileType::Code},
    {"css", FileType::Code},
    {"csv", FileType::Documents},
    {"cxx", FileType::Code},
    {"d", FileType::Packages},
    {"deb", FileType::Packages},
    {"dll", FileType::Programs},
    {"dmg", FileType::Archives},
    {"dng", FileType::Pictures},
    {"doc", FileType::Documents},
    {"docx", FileType::Documents},
    {"elc", FileType::Packages},
    {"epub", FileType::Documents},
    {"exe", FileType::Programs},
    {"flac", FileType::Audio},
    {"flv", FileType::Video},
    {"gem", FileType::Packages},
    {"gif", FileType::Pictures},
    {"go", FileType::Code},
    {"gz", FileType::Archives},
    {"h", FileType::Code},
    {"heic", FileType::Pictures},
    {"hpp", FileType::Code},
    {"htm", FileType::Documents},
    {"html", FileType::Documents},
    {"ico", FileType::Pictures},
    {"img", FileType::Archives},
    {"iso", FileType::Archives},
    {"jar", FileType::Packages},
    {"java", FileType::Code},
    {"jpeg", FileType::Pictures},
    {"jpg", FileType::Pictures},
    {"js", FileType::Code},
    {"json", FileType::Code},
    {"ko", FileType::Programs},
    {"lz", FileType::Archives},
    {"lz4", FileType::Archives},
    {"lzma", FileType::Archives},
    {"m4a", FileType::Audio},
    {"m4v", FileType::Video},
    {"md", FileType::Documents},
    {"mid", FileType::Audio},
    {"mkv", FileType::Video},
    {"mov", FileType::Video},
    {"mp3", FileType::Audio},
    {"mp4", FileType::Video},
    {"mpeg", FileType::Video},
    {"mpg", FileType::Video},
    {"nef", FileType::Pictures},
    {"nrw", FileType::Pictures},
    {"o", FileType::Packages},
    {"obj", FileType::Packages},
    {"odp", FileType::Documents},
    {"ods", FileType::Documents},
    {"odt", FileType::Documents},
    {"oga", FileType::Audio},
    {"ogg", FileType::Audio},
    {"ogv", FileType::Video},
    {"opus", FileType::Audio},
    {"orf", FileType::Pictures},
    {"pack", FileType::Packages},
    {"pdf", FileType::Documents},
    {"pef", FileType::Pictures},
    {"php", FileType::Code},
    {"pl", FileType::Code},
    {"png", FileType::Pictures},
    {"ppt", FileType::Documents},
    {"pptx", FileType::Documents},
    {"psd", FileType::Pictures},
    {"py", FileType::Code},
    {"pyc", FileType::Packages},
    {"qcow2", FileType::Archives},
    {"raf", FileType::Pictures},
    {"rar", FileType::Archives},
    {"raw", FileType::Pictures},
    {"rb", FileType::Code},
    {"rlib", FileType::Packages},
    {"rpm", FileType::Packages},
    {"rs", FileType::Code},
    {"rtf", FileType::Documents},
    {"rw2", FileType::Pictures},
    {"sh", FileType::Code},
    {"snap", FileType::Packages},
    {"so", FileType::Programs},
    {"sql", FileType::Code},
    {"sqlite", FileType::Documents},
    {"srw", FileType::Pictures},
    {"svg", FileType::Pictures},
    {"tar", FileType::Archives},
    {"tex", FileType::Documents},
    {"tgz", FileType::Archives},
    {"tif", FileType::Pictures},
    {"tiff", FileType::Pictures},
    {"ts", FileType::Code},
    {"txt", FileType::Documents},
    {"vdi", FileType::Archives},
    {"vmdk", FileType::Archives},
    {"wav", FileType::Audio},
    {"webm", FileType::Video},
    {"webp", FileType::Pictures},
    {"whl", FileType::Packages},
    {"wma", FileType::Audio},
    {"wmv", FileType::Video},
    {"x3f", FileType::Pictures},
    {"xls", FileType::Documents},
    {"xlsx", FileType::Documents},
    {"xml", FileType::Code},
    {"xz", FileType::Archives},
    {"yaml", FileType::Code},
    {"yml", FileType::Code},
    {"zip", FileType::Archives},
    {"zst", FileType::Archives},
};
// clang-format on

// Whole names that tell without an extension.
constexpr Known kNames[] = {
    {"CMakeLists.txt", FileType::Code},
    {"Dockerfile", FileType::Code},
    {"Makefile", FileType::Code},
    {"core", FileType::Packages},
};
}   // namespace

// The type's number is the index, so the keys must stay in the order of the enum, and a new type
// needs its key at the same place. The value is not checked against the range.
std::string_view fileTypeKey(FileType type)
{
    static constexpr std::string_view keys[kFileTypeCount] = {
        "pictures", "video", "audio", "archives", "documents", "code", "programs", "packages", "other"};
    return keys[static_cast<size_t>(type)];
}

// Works on the last dot only, and on bytes rather than characters. "photo.JPG" has its dot at 5
// and gives "jpg".
std::string extensionOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // A name ending in a dot has no extension either. The length is counted without the dot: a
    // tail of 12 bytes passes, 13 gives none.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot - 1 > 12)
        return {};
    std::string extension(name.substr(dot + 1));
    // Only ASCII capitals are changed, whatever the locale; other bytes, such as those of UTF-8
    // letters, stay as they are.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// Tries the whole names first, then the versioned libraries, then the extension table; the first
// that matches decides. Whole names are compared with their case, so "Makefile" matches and
// "makefile" does not, while extensions match in either case.
FileType typeOfName(std::string_view name)
{
    for (const Known& known : kNames)
        if (name == known.extension)
            return known.type;
    // Shared libraries carry their version after the extension: libc.so.6.
    if (name.find(".so.") != std::string_view::npos)
        return FileType::Programs;
    // The library test has to come before this: for "libc.so.6" the extension is "6", which the
    // table does not hold.
    const std::string extension = extensionOf(name);
    if (extension.empty())
        return FileType::Other;
    // The search relies on the table being in byte order, digits before letters; an entry out of
    // place could be missed without any error.
    const auto* found =
        std::lower_bound(std::begin(kExtensions), std::end(kExtensions), std::string_view(extension),
                         [](const Known& known, std::string_view key) { return known.extension < key; });
    // The search gives the first entry not less than the key, which may be another extension:
    // "jpe" lands on "jpeg". Only an exact match counts.
    return found != std::end(kExtensions) && found->extension == extension ? found->type : FileType::Other;
}

void assignFileTypes(FolderTree& tree)
{
    // The refining function answers Other for every extension, so a file the name tables cannot
    // place stays Other.
    assignFileTypes(tree, [](const std::string&) { return FileType::Other; });
}

// Gathers each file twice in one pass, under its type and under its extension within that type.
// The same extension can appear under two types, as "txt" does when CMakeLists.txt is Code and
// notes.txt is a document.
std::vector<TypeRow> typeTable(const FolderTree& tree, size_t sizeIndex, Figure figure, size_t topExtensions)
{
    std::array<FolderFigures, kFileTypeCount> byType{};
    std::array<std::map<std::string, FolderFigures>, kFileTypeCount> byExtension;
    for (const FileNode& file : tree.files) {
        const FolderFigures one = tree.fileFigures(file);
        // The stored type is a plain byte; a value past the last type is counted as Other instead
        // of indexing outside the arrays.
        const size_t type = std::min<size_t>(file.type, kFileTypeCount - 1);
        byType[type].add(one);
        byExtension[type][extensionOf(tree.fileName(file))].add(one);
    }
    std::vector<TypeRow> rows;
    for (size_t type = 0; type < kFileTypeCount; ++type) {
        if (byType[type].files == 0)
            continue;
        TypeRow row{static_cast<FileType>(type), byType[type], {}};
        // The map gives extensions in alphabetical order, and the stable sort below keeps that
        // order among equal amounts.
        for (auto& [extension, figures] : byExtension[type])
            row.extensions.push_back({extension, figures});
        std::stable_sort(row.extensions.begin(), row.extensions.end(), [&](const auto& a, const auto& b) {
            return FolderTree::amount(a.figures, sizeIndex, figure) > FolderTree::amount(b.figures, sizeIndex, figure);
        });
        // Cut only after sorting, so the largest remain. The type's own figures still cover every
        // extension, so the rows listed may add up to less than the type.
        if (row.extensions.size() > topExtensions)
            row.extensions.resize(topExtensions);
        rows.push_back(std::move(row));
    }
    // Rows were added in type order, which the stable sort keeps for equal amounts.
    std::stable_sort(rows.begin(), rows.end(), [&](const TypeRow& a, const TypeRow& b) {
        return FolderTree::amount(a.figures, sizeIndex, figure) > FolderTree::amount(b.figures, sizeIndex, figure);
    });
    return rows;
}

// First puts each file's amount into its own folder, then carries the sums upward. With folder 2
// inside 1 and 1 inside 0, folder 2 is added to 1 before 1 is added to 0, so the root receives
// both. The upward loop ends at index 1, since the root has no parent to add to; an empty tree
// gives an empty result.
std::vector<TypeAmounts> typeAmountsByFolder(const FolderTree& tree, size_t sizeIndex, Figure figure)
{
    // One entry per node, all zero, so a folder without files still has its place and the result
    // can be indexed by node.
    std::vector<TypeAmounts> amounts(tree.nodes.size(), TypeAmounts{});
    for (const FileNode& file : tree.files)
        if (file.parent < amounts.size())
            amounts[file.parent][std::min<size_t>(file.type, kFileTypeCount - 1)] +=
                FolderTree::amount(tree.fileFigures(file), sizeIndex, figure);
    // Descendants come after their folder: summing from the end adds each
    // whole subtree into its parent.
    for (size_t i = tree.nodes.size(); i-- > 1;)
        for (size_t type = 0; type < kFileTypeCount; ++type)
            amounts[tree.nodes[i].parent][type] += amounts[i][type];
    return amounts;
}

// Compares a type with the sum of all the others, which is the same as asking for half but needs
// no doubling that could overflow. With amounts of 60 and 40, 60 >= 40 holds and the first type is
// given.
std::optional<FileType> mainType(const TypeAmounts& amounts)
{
    uint64_t whole = 0;
    for (uint64_t amount : amounts)
        whole += amount;
    // Two types with exactly half each both pass, and the one earlier in the enum wins. When
    // everything is zero no type is given, though 0 >= 0 would hold.
    for (size_t type = 0; type < kFileTypeCount; ++type)
        if (whole > 0 && amounts[type] >= whole - amounts[type])
            return static_cast<FileType>(type);
    return std::nullopt;
}
