// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/TreeDiff.h"

#include <algorithm>
#include <string_view>

namespace {
// Pairs the folders and files of two trees by merging their name-ordered lists, and records a
// Change for each pair or unpaired item. compareTrees runs that walk from both roots and sorts the
// result by growth. compareForDisplay builds on the sorted list: it looks up the newer tree's
// changed items to mark them, then cuts the list to the rows shown. kNone stands for the side
// where an item is absent, and both trees are only read.
constexpr uint32_t kNone = UINT32_MAX;

struct Walk {
    const FolderTree& older;
    const FolderTree& newer;
    Figure figure;
    bool withFiles;
    size_t sizeIndex;
    std::vector<Change>& out;

    // An absent side counts as 0, so a new folder grows by its whole subtree and a gone one
    // shrinks by it.
    uint64_t folderFigure(const FolderTree& tree, uint32_t node) const
    {
        return node == kNone ? 0 : FolderTree::amount(tree.nodes[node].subtree, sizeIndex, figure);
    }
    uint64_t fileFigure(const FolderTree& tree, uint32_t file) const
    {
        return file == kNone ? 0 : FolderTree::amount(tree.fileFigures(tree.files[file]), sizeIndex, figure);
    }

    // The folders `a` (older) and `b` (newer) at `path`, either of them
    // kNone; their children matched by name (both in name order).
    void folder(uint32_t a, uint32_t b, const std::string& path, int levels)
    {
        // Recorded before the level check: a folder at the last level still gets its row, with
        // everything below in its figure, but neither its child folders nor its files are listed.
        out.push_back({path, true, a != kNone, b != kNone, folderFigure(older, a), folderFigure(newer, b)});
        if (levels == 0)
            return;
        const std::string prefix = path.empty() ? std::string() : path + "/";
        const FolderNode* na = a == kNone ? nullptr : &older.nodes[a];
        const FolderNode* nb = b == kNone ? nullptr : &newer.nodes[b];
        const uint32_t ca = na ? na->childCount : 0, cb = nb ? nb->childCount : 0;
        // A merge of two sorted lists, which relies on both being in byte order of name. Older a,
        // c against newer b, c: a is gone, b is new, c is paired.
        for (uint32_t i = 0, j = 0; i < ca || j < cb;) {
            const std::string_view x = i < ca ? std::string_view(older.nodes[older.childAt(*na, i)].name) : "";
            const std::string_view y = j < cb ? std::string_view(newer.nodes[newer.childAt(*nb, j)].name) : "";
            // The end-of-list tests must come before the name comparison: a finished side yields
            // "", which would otherwise sort ahead of every real name. The side given as kNone
            // stays so all the way down, so each folder below a gone one is listed as gone too.
            if (j >= cb || (i < ca && x < y)) {
                folder(older.childAt(*na, i++), kNone, prefix + std::string(x), levels - 1);
            } else if (i >= ca || y < x) {
                folder(kNone, newer.childAt(*nb, j++), prefix + std::string(y), levels - 1);
            } else {
                folder(older.childAt(*na, i++), newer.childAt(*nb, j++), prefix + std::string(x), levels - 1);
            }
        }
        if (!withFiles)
            return;
        const uint32_t fa = na ? na->fileCount : 0, fb = nb ? nb->fileCount : 0;
        for (uint32_t i = 0, j = 0; i < fa || j < fb;) {
            // A folder's files lie together in the tree's file list, from firstFile on, so a
            // position in the merge turns into an index by adding.
            const uint32_t ia = i < fa ? na->firstFile + i : kNone, ib = j < fb ? nb->firstFile + j : kNone;
            const std::string_view x = ia != kNone ? older.fileName(older.files[ia]) : "";
            const std::string_view y = ib != kNone ? newer.fileName(newer.files[ib]) : "";
            uint32_t takeOld = kNone, takeNew = kNone;
            if (ib == kNone || (ia != kNone && x < y)) {
                takeOld = ia;
                ++i;
            } else if (ia == kNone || y < x) {
                takeNew = ib;
                ++j;
            } else {
                takeOld = ia;
                takeNew = ib;
                ++i;
                ++j;
            }
            const std::string_view name = takeOld != kNone ? x : y;
            out.push_back({prefix + std::string(name), false, takeOld != kNone, takeNew != kNone,
                           fileFigure(older, takeOld), fileFigure(newer, takeNew)});
        }
    }
};
}   // namespace

std::vector<Change> compareTrees(const FolderTree& older, const FolderTree& newer, int depth, Figure figure,
                                 bool withFiles, size_t sizeIndex)
{
    std::vector<Change> changes;
    if (older.nodes.empty() || newer.nodes.empty())
        return changes;
    // Both trees must be measured at the same index, so one that either of them lacks falls back
    // to the first for both.
    if (sizeIndex >= older.clusterSizes.size() || sizeIndex >= newer.clusterSizes.size())
        sizeIndex = 0;
    Walk walk{older, newer, figure, withFiles, sizeIndex, changes};
    // Levels are counted down to exactly 0, so a negative depth is raised to 0 and gives the root
    // alone.
    walk.folder(0, 0, "", std::max(depth, 0));
    // Growth descending, then path. A file and a folder may share a path; if their growth is equal
    // too, the stable sort keeps them in the order walked.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) {
        return x.growth() != y.growth() ? x.growth() > y.growth() : x.path < y.path;
    });
    return changes;
}

DisplayedChanges compareForDisplay(const FolderTree& older, const FolderTree& newer, Figure figure, size_t sizeIndex,
                                   size_t mostRows)
{
    DisplayedChanges shown;
    if (older.nodes.empty() || newer.nodes.empty())
        return shown;
    std::vector<Change> all = compareTrees(older, newer, 1000, figure, true, sizeIndex);
    const std::string& root = newer.nodes[0].name;
    // Change paths are relative, while the lookups below take them with the root's name in front:
    // "/data" gives "/data/", and "/" stays as it is.
    const std::string prefix = root.back() == '/' ? root : root + "/";
    std::vector<size_t> changed;
    for (size_t i = 0; i < all.size(); ++i) {
        const Change& change = all[i];
        // An empty file that came or went has growth 0 but still counts as changed. The root is
        // left out of the rows, though it can be marked. The indexes keep the order of growth.
        if ((change.growth() != 0 || !change.before || !change.after) && !change.path.empty())
            changed.push_back(i);
        // Each item of the newer tree that grew, shrank or came.
        if (!change.after || (change.growth() == 0 && change.before))
            continue;
        DisplayedChanges::Mark mark{FolderTree::kNotFound, FolderTree::kNotFound, change.growth(), !change.before};
        const std::string path = change.path.empty() ? root : prefix + change.path;
        if (change.folder)
            mark.folder = newer.folderAt(path);
        else
            mark.file = newer.fileAt(path);
        if (mark.folder != FolderTree::kNotFound || mark.file != FolderTree::kNotFound)
            shown.marks.push_back(mark);
    }
    shown.changedItems = changed.size();
    // Three quarters of the rows from the top (most grown), the rest from
    // the end (most shrunk): a list a person reads, not every file of a disk.
    const size_t rows = std::min(changed.size(), mostRows);
    // With mostRows 10 and 100 changes, 7 come from the top and 3 from the end (97 to 99); with 5
    // changes, all come from the top. The two ranges never overlap, so no row is moved from twice.
    const size_t fromTop = std::min(rows, mostRows * 3 / 4);
    for (size_t k = 0; k < fromTop; ++k)
        shown.rows.push_back(std::move(all[changed[k]]));
    for (size_t k = changed.size() - (rows - fromTop); k < changed.size(); ++k)
        shown.rows.push_back(std::move(all[changed[k]]));
    shown.after = FolderTree::amount(newer.nodes[0].subtree, sizeIndex, figure);
    shown.before =
        FolderTree::amount(older.nodes[0].subtree, std::min(sizeIndex, older.clusterSizes.size() - 1), figure);
    return shown;
}
