// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/FileTypes.h"

#include <gtest/gtest.h>

namespace {
// A kept file of `parent`, as a walk would record it.
void addFile(FolderTree& tree, const std::string& name, uint64_t size, uint64_t allocated, uint32_t parent)
{
    FileNode& file = tree.files.emplace_back();
    file.size = size;
    file.allocated = allocated;
    file.setName(tree.fileNames.size(), name.size());
    file.parent = parent;
    tree.fileNames.insert(tree.fileNames.end(), name.begin(), name.end());
}
}   // namespace

TEST(FileTypes, NamesTellTheirType)
{
    const struct {
        const char* name;
        FileType type;
        const char* extension;
    } cases[] = {
        {"holiday.JPG", FileType::Pictures, "jpg"},
        {"IMG_0042.CR2", FileType::Pictures, "cr2"},   // a camera's raw picture
        {"DSC_0007.nef", FileType::Pictures, "nef"},
        {"film.mkv", FileType::Video, "mkv"},
        {"song.flac", FileType::Audio, "flac"},
        {"backup.tar.gz", FileType::Archives, "gz"},
        {"disk.qcow2", FileType::Archives, "qcow2"},
        {"report.pdf", FileType::Documents, "pdf"},
        {"main.cpp", FileType::Code, "cpp"},
        {"Makefile", FileType::Code, ""},
        {"libc.so.6", FileType::Programs, "6"},
        {"libfoo.so", FileType::Programs, "so"},
        {"vim_9.0_amd64.deb", FileType::Packages, "deb"},
        {"main.o", FileType::Packages, "o"},
        {".bashrc", FileType::Other, ""},   // a leading dot is no extension
        {"README", FileType::Other, ""},
        {"trailing.", FileType::Other, ""},
        {"x.averyveryverylongext", FileType::Other, ""},
        {"name.unknownext", FileType::Other, "unknownext"},
        {"caf\xc3\xa9.Png", FileType::Pictures, "png"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(typeOfName(one.name), one.type) << one.name;
        EXPECT_EQ(extensionOf(one.name), one.extension) << one.name;
    }
}

// The table adds up every file once, per type and per extension, largest
// first by the figure chosen; a refinement is asked once per extension the
// names leave open.
TEST(FileTypes, TableAddsUpEachTypeAndExtension)
{
    FolderTree tree;
    tree.clusterSizes = {4096};
    tree.nodes.push_back({"/r", 0, 0, 0, {}, 0, 0});
    const auto add = [&tree](const std::string& name, uint64_t size, uint64_t allocated) {
        addFile(tree, name, size, allocated, 0);
    };
    add("a.mp4", 10000, 12288);
    add("b.MP4", 1, 4096);
    add("c.webm", 5000, 0);
    add("d.xyz", 100, 4096);
    add("e.xyz", 100, 4096);
    add("f.abc", 1, 0);
    add("notes", 3, 4096);
    int asked = 0;
    assignFileTypes(tree, [&asked](const std::string& extension) {
        ++asked;
        return extension == "xyz" ? FileType::Documents : FileType::Other;
    });
    EXPECT_EQ(asked, 2);   // "xyz" and "abc", once each

    const std::vector<TypeRow> bySize = typeTable(tree, 0, Figure::Size, 1);
    ASSERT_EQ(bySize.size(), 3u);
    EXPECT_EQ(bySize[0].type, FileType::Video);
    EXPECT_EQ(bySize[0].figures.files, 3u);
    EXPECT_EQ(bySize[0].figures.totalBytes, 15001u);
    EXPECT_EQ(bySize[0].figures.diskUse[0], 12288u + 4096u + 8192u);
    ASSERT_EQ(bySize[0].extensions.size(), 1u);   // the top one only
    EXPECT_EQ(bySize[0].extensions[0].extension, "mp4");
    EXPECT_EQ(bySize[0].extensions[0].figures.files, 2u);
    EXPECT_EQ(bySize[1].type, FileType::Documents);
    EXPECT_EQ(bySize[2].type, FileType::Other);
    EXPECT_EQ(bySize[2].figures.files, 2u);

    // By allocated: video 16 KB, documents 8 KB, other 4 KB.
    const std::vector<TypeRow> byAllocated = typeTable(tree, 0, Figure::Allocated, 5);
    EXPECT_EQ(byAllocated[0].type, FileType::Video);
    EXPECT_EQ(byAllocated[0].figures.allocatedBytes, 16384u);
    EXPECT_EQ(byAllocated[1].type, FileType::Documents);
    EXPECT_EQ(byAllocated[2].figures.allocatedBytes, 4096u);
}

// Each folder's subtree by type, and the type that holds at least half of
// it: a folder of one big video is a video folder; an even mix is none.
TEST(FileTypes, FoldersByTheTypeThatFillsThem)
{
    FolderTree tree;
    tree.clusterSizes = {4096};
    tree.nodes.push_back({"/r", 0, 0, 2, {}, 0, 0});
    tree.nodes.push_back({"films", 0, 0, 0, {}, 0, 0});
    tree.nodes.push_back({"mixed", 0, 0, 0, {}, 0, 0});
    const auto add = [&tree](const std::string& name, uint64_t size, uint32_t parent) {
        addFile(tree, name, size, 0, parent);
    };
    add("a.mkv", 900000, 1);
    add("notes.txt", 1000, 1);
    add("b.png", 5000, 2);
    add("c.pdf", 5000, 2);
    add("top.txt", 100, 0);
    assignFileTypes(tree);
    const std::vector<TypeAmounts> amounts = typeAmountsByFolder(tree, 0, Figure::Size);
    EXPECT_EQ(amounts[1][static_cast<size_t>(FileType::Video)], 900000u);
    EXPECT_EQ(amounts[0][static_cast<size_t>(FileType::Documents)], 1000u + 5000u + 100u);
    EXPECT_EQ(amounts[0][static_cast<size_t>(FileType::Pictures)], 5000u);
    EXPECT_EQ(mainType(amounts[1]), FileType::Video);
    EXPECT_EQ(mainType(amounts[0]), FileType::Video);   // the films fill the whole
    EXPECT_EQ(mainType(amounts[2]), FileType::Pictures);   // half and half: the first to reach half
    const TypeAmounts even{1, 1, 1};
    EXPECT_EQ(mainType(even), std::nullopt);
}
