// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which kind of file takes the space: a small fixed set of types, told from
// a file's name (its extension, and a few whole names). The window refines
// the files this cannot place by their MIME type; the command line keeps
// this table's answer. The "Types" view and `measure --by-type` add the
// figures up per type and per extension.

#include "core/measure/FolderTree.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum class FileType : uint8_t {
    Pictures,
    Video,
    Audio,
    Archives,   // and disk images
    Documents,
    Code,
    Programs,   // and libraries
    Packages,   // and caches, build output
    Other,
};
inline constexpr size_t kFileTypeCount = 9;

// The type's name as the command line and JSON give it ("pictures").
std::string_view fileTypeKey(FileType type);
// The name's extension, lower case, without its dot ("tar.gz" counts as
// "gz"); empty for none, a leading dot alone (".bashrc") or one longer than
// 12 bytes.
std::string extensionOf(std::string_view name);
// What the name tells; Other when it tells nothing.
FileType typeOfName(std::string_view name);

// Each kept file's type, from its name; `refine`, when given, is asked for
// each extension the name table leaves as Other (once per extension) and
// may place it.
template <typename Refine>
void assignFileTypes(FolderTree& tree, const Refine& refine);
void assignFileTypes(FolderTree& tree);

struct ExtensionRow {
    std::string extension;   // empty: no extension
    FolderFigures figures;
};
struct TypeRow {
    FileType type = FileType::Other;
    FolderFigures figures;
    std::vector<ExtensionRow> extensions;   // the largest by the figure chosen, largest first
};
// Every type with files, the largest by `figure` first (equal ones in
// type order), each with its `topExtensions` largest extensions.
std::vector<TypeRow> typeTable(const FolderTree& tree, size_t sizeIndex, Figure figure, size_t topExtensions);

// Each folder's subtree by type: the figure chosen added up per type of
// its files at every depth, by node.
using TypeAmounts = std::array<uint64_t, kFileTypeCount>;
std::vector<TypeAmounts> typeAmountsByFolder(const FolderTree& tree, size_t sizeIndex, Figure figure);
// The type that holds at least half of `amounts`, if one does.
std::optional<FileType> mainType(const TypeAmounts& amounts);

template <typename Refine>
void assignFileTypes(FolderTree& tree, const Refine& refine)
{
    std::unordered_map<std::string, FileType> asked;
    for (FileNode& file : tree.files) {
        const std::string_view name = tree.fileName(file);
        FileType type = typeOfName(name);
        if (type == FileType::Other) {
            std::string extension = extensionOf(name);
            if (!extension.empty()) {
                auto found = asked.find(extension);
                if (found == asked.end()) {
                    const FileType refined = refine(extension);
                    found = asked.emplace(std::move(extension), refined).first;
                }
                type = found->second;
            }
        }
        file.type = static_cast<uint8_t>(type);
    }
}
