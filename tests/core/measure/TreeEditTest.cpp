// SPDX-License-Identifier: GPL-3.0-or-later
// A tree edited after an action against a fresh walk of the folder as the
// action left it: every folder's figures, files and largest files.

#include "core/measure/TreeEdit.h"
#include "core/measure/Measurement.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// The trees before and after an edit and the one that replaces a folder all come from here, so
// they keep files and want three largest files alike; with other settings the comparison would
// fail for reasons that have nothing to do with the edit.
std::shared_ptr<FolderTree> walk(const std::string& root)
{
    auto tree = std::make_shared<FolderTree>();
    tree->keepsFiles = true;
    tree->largestFilesWanted = 3;
    MeasureOptions options;
    options.tree = tree.get();
    EXPECT_TRUE(measureFolderAllSizes(root, options));
    return tree;
}

// Every folder by path: its subtree figures and its files' names.
struct Seen {
    FolderFigures figures;
    // In the order of the folder's file slots, so comparing two of these also compares that order.
    std::vector<std::string> files;
    FolderIdentity identity;
};
// Keys the folders by path, as an edited tree and a fresh one need not number their nodes alike.
// On the way it checks the tree against itself: lookups, parents and the order of children.
std::map<std::string, Seen> flatten(const FolderTree& tree)
{
    std::map<std::string, Seen> all;
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        Seen& seen = all[tree.pathOf(i)];
        EXPECT_EQ(tree.folderAt(tree.pathOf(i)), i);
        seen.figures = tree.nodes[i].subtree;
        seen.identity = tree.nodes[i].identity;
        const FolderNode& node = tree.nodes[i];
        // A folder's files are one unbroken run: with firstFile 4 and fileCount 3 they are files
        // 4, 5 and 6.
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f) {
            seen.files.emplace_back(tree.fileName(tree.files[f]));
            EXPECT_EQ(tree.fileAt(tree.filePath(f)), f);
            EXPECT_EQ(tree.files[f].parent, i);
        }
        // Each child is compared with the one before it, hence the start at 1. The strict
        // comparison also rules out two children of the same name.
        for (uint32_t k = 1; k < node.childCount; ++k)
            EXPECT_LT(tree.nodes[tree.childAt(node, k - 1)].name, tree.nodes[tree.childAt(node, k)].name);
    }
    return all;
}

void expectSameTree(const FolderTree& edited, const FolderTree& fresh)
{
    const std::map<std::string, Seen> a = flatten(edited), b = flatten(fresh);
    // Must come before the loop, which tests only i against its end: with fewer folders in b, j
    // would run past the last one.
    ASSERT_EQ(a.size(), b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        ASSERT_EQ(i->first, j->first);
        // An absent name below a folder that exists must give kNotFound, not the folder itself or
        // a neighbour.
        EXPECT_EQ(edited.folderAt(i->first + "/nothing here"), FolderTree::kNotFound);
        const FolderFigures &x = i->second.figures, &y = j->second.figures;
        EXPECT_EQ(x.folders, y.folders) << i->first;
        EXPECT_EQ(x.files, y.files) << i->first;
        EXPECT_EQ(x.totalBytes, y.totalBytes) << i->first;
        EXPECT_EQ(x.allocatedBytes, y.allocatedBytes) << i->first;
        EXPECT_EQ(x.diskUse, y.diskUse) << i->first;
        EXPECT_EQ(x.freedBytes, y.freedBytes) << i->first;
        EXPECT_EQ(i->second.files, j->second.files) << i->first;
        EXPECT_EQ(i->second.identity, j->second.identity) << i->first;
    }
    ASSERT_EQ(edited.largestFiles.size(), fresh.largestFiles.size());
    for (size_t k = 0; k < edited.largestFiles.size(); ++k)
        EXPECT_EQ(edited.largestFiles[k].path, fresh.largestFiles[k].path);
}

uint32_t nodeAt(const FolderTree& tree, const std::string& path)
{
    const uint32_t node = tree.folderAt(path);
    EXPECT_NE(node, FolderTree::kNotFound) << path;
    return node;
}

uint32_t fileAt(const FolderTree& tree, const std::string& path)
{
    const uint32_t file = tree.fileAt(path);
    EXPECT_NE(file, FolderTree::kNotFound) << path;
    return file;
}
}   // namespace

// Each case makes the same change twice, once on disk and once in a TreeEdit, then compares the
// edited old tree with a new walk of the disk.
TEST_F(TempTree, EditedTreeIsWhatAFreshWalkGives)
{
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::vector<std::string> folders, files;   // removed, relative
        std::string walkedAgain;   // relative; "." for the root
    } cases[] = {
        {"a deep file", {}, {"a/b/z"}, ""},
        {"a folder and everything below", {"a/b"}, {}, ""},
        {"a file and a folder beside it", {"c"}, {"top"}, ""},
        {"a file below a folder that goes too", {"a"}, {"a/x"}, ""},
        {"a folder walked again", {}, {}, "a"},
        {"the measured folder walked again", {}, {}, "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has changed the disk, so each one starts from the same files again.
        fs::remove_all(root);
        fs::create_directory(root);
        folder("a/b/deeper");
        folder("c");
        file("a/x", 5000);
        file("a/y", 100);
        file("a/b/z", 9000);
        file("a/b/deeper/q", 70000);
        file("c/w", 1);
        file("top", 123456);
        // Walked before anything is removed, as the numbers put into the edit are positions in
        // this tree.
        const std::shared_ptr<FolderTree> before = walk(root);

        TreeEdit edit;
        for (const std::string& f : c.folders) {
            edit.removedFolders.push_back(nodeAt(*before, root + "/" + f));
            fs::remove_all(root + "/" + f);
        }
        for (const std::string& f : c.files) {
            edit.removedFiles.push_back(fileAt(*before, root + "/" + f));
            // In the case that removes a and a/x, the file has already gone with its folder. Its
            // number still comes from the old tree, and remove_all takes a missing path without an
            // error.
            fs::remove_all(root + "/" + f);
        }
        if (!c.walkedAgain.empty()) {
            // What changed there since: a file gone, one new, one grown, a folder new.
            const std::string at = c.walkedAgain == "." ? root : root + "/" + c.walkedAgain;
            // These changes come before walk(at) below, so the replacement tree holds them while
            // the old tree does not.
            fs::remove(root + "/a/y");
            file("a/new", 300000);
            file("a/b/z", 12000);
            folder("a/fresh");
            edit.replaced.push_back({at == root ? 0 : nodeAt(*before, at), walk(at)});
        }
        const FolderTree edited = editedTree(*before, edit);
        expectSameTree(edited, *walk(root));
    }
}
